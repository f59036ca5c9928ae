// What the descriptor kinds share: the table of descriptor fields with their
// value kinds and the kinds of descriptor that support them, the datetime
// and interval code tables, the ODBC 2 type adaptation and the string
// output of a field.
#pragma once

#include "Support/DiagState.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace Support {
class SqlDataTypeUtilities;
class SqlTypeMetadata;
class TypeMetadata;
} // namespace Support

namespace ODBC {

using namespace Tolva::Support;

// The driver's own record fields.
const SQLSMALLINT SQL_DESC_DATA_SOURCE_TYPE = 16385;
const SQLSMALLINT SQL_DESC_ENCODING = 16386;
const SQLSMALLINT SQL_DESC_DATA_TYPE_VERSION = 16387;

// How a field's value crosses the ODBC boundary.
enum DescFieldType
{
    DESC_FIELD_POINTER = 0,
    DESC_FIELD_STRING = 1,
    DESC_FIELD_INT16 = 2,
    DESC_FIELD_UINT16 = 3,
    DESC_FIELD_INT32 = 4,
    DESC_FIELD_UINT32 = 5,
    DESC_FIELD_LEN = 6,
    DESC_FIELD_ULEN = 7,
    DESC_FIELD_NOT_STANDARD = 8
};

// The kinds of descriptor, as the field table has a column for each.
enum DescriptorKind
{
    DESC_KIND_APP = 0,
    DESC_KIND_IPD = 1,
    DESC_KIND_IRD = 2
};

// What one kind of descriptor allows of a field.
enum DescFieldAccess
{
    DESC_ACCESS_NONE = 0,
    DESC_ACCESS_READ = 1,
    DESC_ACCESS_READ_WRITE = 2,
    // Set runs a check and stores nothing; never read.
    DESC_ACCESS_SET_ONLY = 3
};

class DescriptorHelper
{
public:
    // An error of the ODBC component with no parameters.
    [[noreturn]] static void ThrowDescKey(DiagState in_state, const char* in_key);
    // HY091: the descriptor kind lacks the field.
    static bool IsFieldIdentError(const ErrorException& in_error)
    {
        return DIAG_INVALID_DSCPTR_FIELD_IDENT == in_error.GetStateKey();
    }
    // The value of an integer field as a setter receives it.
    template <typename T>
    static T ReadValue(SQLPOINTER in_value)
    {
        return *static_cast<const T*>(in_value);
    }

    // Kind 8 for a field outside the standard table.
    static DescFieldType GetStandardFieldType(SQLSMALLINT in_field);
    // The standard kind, or for other fields the kind of the custom
    // metadata field; HY091 "InvalidDescFieldIdent" when neither knows it.
    static DescFieldType GetFieldType(SQLSMALLINT in_field, SqlDataTypeUtilities& in_sqlTypeUtilities);
    static bool IsStringField(SQLSMALLINT in_field);
    static bool IsHeaderField(SQLSMALLINT in_field);
    static DescFieldAccess GetAccess(DescriptorKind in_kind, SQLSMALLINT in_field);
    // A record field that the kind reads or writes as its own.
    static bool IsSupportedRecordField(DescriptorKind in_kind, SQLSMALLINT in_field);
    static bool IsSupportedHeaderField(DescriptorKind in_kind, SQLSMALLINT in_field);
    // The name for log lines; "Unknown FieldIdentifier" for others.
    static const char* GetFieldName(SQLSMALLINT in_field);

    static bool IsDatetimeCode(SQLSMALLINT in_code) { return (1 <= in_code) && (in_code <= 3); }
    static bool IsIntervalCode(SQLSMALLINT in_code) { return (1 <= in_code) && (in_code <= 13); }
    // HY021 "InvalidDatetimeSubcodeIdent" / "InvalidIntevalSubcodeIdent".
    static SQLSMALLINT GetConciseTypeForDatetimeSubcode(SQLSMALLINT in_code);
    static SQLSMALLINT GetConciseTypeForIntervalSubcode(SQLSMALLINT in_code);
    static SQLSMALLINT GetDescTypeFromConciseType(SQLSMALLINT in_conciseType);
    static SQLSMALLINT GetIntervalCodeFromConciseType(SQLSMALLINT in_conciseType);
    // The datetime codes of ODBC 2 and 3 into each other; HY000 for an
    // unknown version.
    static SQLSMALLINT AdaptConciseTypeWithOdbcVersion(SQLSMALLINT in_conciseType, tolva_uint32 in_odbcVersion);

    // A text field into the application's buffer; a cut text warns.
    static void ExtractStringData(IWarningListener* in_warnings, const tolva_wstring& in_text, SQLPOINTER out_value,
                                  SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength, bool in_lengthsInChars);
    // Writes a value of the given width where the pointer is not null and
    // reports the width.
    static void WriteValue(SQLPOINTER out_value, SQLINTEGER* out_stringLength, const void* in_value,
                           SQLINTEGER in_width);
    // An SQLLEN, SQLULEN or pointer field: as wide as a pointer, 4 bytes in
    // a 32-bit build, where the application's variable has no room for 8.
    static void WriteLen(SQLPOINTER out_value, SQLINTEGER* out_stringLength, tolva_int64 in_value)
    {
        const SQLLEN value = static_cast<SQLLEN>(in_value);
        WriteValue(out_value, out_stringLength, &value, sizeof(value));
    }
    static void WriteULen(SQLPOINTER out_value, SQLINTEGER* out_stringLength, tolva_uint64 in_value)
    {
        const SQLULEN value = static_cast<SQLULEN>(in_value);
        WriteValue(out_value, out_stringLength, &value, sizeof(value));
    }
    static void WritePointer(SQLPOINTER out_value, SQLINTEGER* out_stringLength, const void* in_pointer)
    {
        WriteValue(out_value, out_stringLength, &in_pointer, sizeof(in_pointer));
    }

    // The driver's semantics decide; a missing semantics object is a
    // broken invariant.
    static bool IsLengthKnown(const SqlTypeMetadata& in_metadata);

    // The octet length of a character or binary value of in_length
    // characters or bytes: the code-unit width of the metadata's encoding
    // for text, which is four bytes a character under UTF-32.
    static tolva_unsigned_native GetOctetLengthForLength(const TypeMetadata& in_metadata,
                                                         tolva_unsigned_native in_length);
};

} // namespace ODBC
} // namespace Tolva
