// What the descriptor kinds share.
#include "ODBC/Descriptor/DescriptorHelper.h"

#include "DSI/ODBCSemantics.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TypeMetadata.h"

#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Answers questions about descriptor fields from one static table and converts between concise
// types, verbose types and datetime or interval codes. The field queries look an identifier up in
// the table and read its value kind, its header flag or the access column of a descriptor kind; an
// identifier without a row gets a neutral answer rather than an error. GetFieldType alone goes on
// to the custom metadata fields of the type utilities. The write functions all end in WriteValue,
// which copies the bytes and reports the width. Nothing here keeps state between calls.
const DescFieldAccess DH_NO = DESC_ACCESS_NONE;
const DescFieldAccess DH_R = DESC_ACCESS_READ;
const DescFieldAccess DH_RW = DESC_ACCESS_READ_WRITE;
// Used in one cell only, the IPD column of SQL_DESC_DATA_PTR.
const DescFieldAccess DH_SET = DESC_ACCESS_SET_ONLY;

// One row of the field table. The order of the members is the order of the initializers below, so
// a member added in the middle shifts every row.
struct DescHelperField
{
    SQLSMALLINT m_id;
    const char* m_name;
    // Splits the table into header and record fields; the two support queries each refuse the
    // other half.
    bool m_isHeader;
    DescFieldType m_type;
    // By DescriptorKind: application descriptors, IPD, IRD.
    DescFieldAccess m_access[3];
    // Named in log lines.
    bool m_logged;
};

// The access columns are indexed by the DescriptorKind value, so {DH_RW, DH_RW, DH_R} means that
// application descriptors and the IPD can set the field while the IRD only reads it. The maximum
// and minimum scale rows have a name for log lines but no standard value kind and no access in any
// column. A row ending in false keeps its name out of GetFieldName.
const DescHelperField DESC_HELPER_FIELDS[] = {
    {SQL_DESC_ALLOC_TYPE, "SQL_DESC_ALLOC_TYPE", true, DESC_FIELD_INT16, {DH_R, DH_R, DH_R}, true},
    {SQL_DESC_ARRAY_SIZE, "SQL_DESC_ARRAY_SIZE", true, DESC_FIELD_ULEN, {DH_RW, DH_NO, DH_NO}, true},
    {SQL_DESC_ARRAY_STATUS_PTR, "SQL_DESC_ARRAY_STATUS_PTR", true, DESC_FIELD_POINTER, {DH_RW, DH_RW, DH_RW}, true},
    {SQL_DESC_BIND_OFFSET_PTR, "SQL_DESC_BIND_OFFSET_PTR", true, DESC_FIELD_POINTER, {DH_RW, DH_NO, DH_NO}, true},
    {SQL_DESC_BIND_TYPE, "SQL_DESC_BIND_TYPE", true, DESC_FIELD_ULEN, {DH_RW, DH_NO, DH_NO}, true},
    {SQL_DESC_COUNT, "SQL_DESC_COUNT", true, DESC_FIELD_INT16, {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_ROWS_PROCESSED_PTR, "SQL_DESC_ROWS_PROCESSED_PTR", true, DESC_FIELD_POINTER, {DH_NO, DH_RW, DH_RW}, true},
    {SQL_DESC_CONCISE_TYPE, "SQL_DESC_CONCISE_TYPE", false, DESC_FIELD_INT16, {DH_RW, DH_RW, DH_R}, true},
    {SQL_COLUMN_LENGTH, "SQL_COLUMN_LENGTH", false, DESC_FIELD_LEN, {DH_NO, DH_NO, DH_R}, true},
    {SQL_COLUMN_PRECISION, "SQL_COLUMN_PRECISION", false, DESC_FIELD_INT32, {DH_NO, DH_NO, DH_R}, true},
    {SQL_COLUMN_SCALE, "SQL_COLUMN_SCALE", false, DESC_FIELD_INT16, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_DISPLAY_SIZE, "SQL_DESC_DISPLAY_SIZE", false, DESC_FIELD_LEN, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_UNSIGNED, "SQL_DESC_UNSIGNED", false, DESC_FIELD_INT16, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_FIXED_PREC_SCALE, "SQL_DESC_FIXED_PREC_SCALE", false, DESC_FIELD_INT16, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_UPDATABLE, "SQL_DESC_UPDATABLE", false, DESC_FIELD_INT16, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_AUTO_UNIQUE_VALUE, "SQL_DESC_AUTO_UNIQUE_VALUE", false, DESC_FIELD_INT32, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_CASE_SENSITIVE, "SQL_DESC_CASE_SENSITIVE", false, DESC_FIELD_INT32, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_SEARCHABLE, "SQL_DESC_SEARCHABLE", false, DESC_FIELD_INT16, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_TYPE_NAME, "SQL_DESC_TYPE_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_TABLE_NAME, "SQL_DESC_TABLE_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_SCHEMA_NAME, "SQL_DESC_SCHEMA_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_CATALOG_NAME, "SQL_DESC_CATALOG_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_LABEL, "SQL_DESC_LABEL", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_BASE_COLUMN_NAME, "SQL_DESC_BASE_COLUMN_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_BASE_TABLE_NAME, "SQL_DESC_BASE_TABLE_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_DATETIME_INTERVAL_PRECISION, "SQL_DESC_DATETIME_INTERVAL_PRECISION", false, DESC_FIELD_INT32,
     {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_LITERAL_PREFIX, "SQL_DESC_LITERAL_PREFIX", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_LITERAL_SUFFIX, "SQL_DESC_LITERAL_SUFFIX", false, DESC_FIELD_STRING, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_LOCAL_TYPE_NAME, "SQL_DESC_LOCAL_TYPE_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_MAXIMUM_SCALE, "SQL_DESC_MAXIMUM_SCALE", false, DESC_FIELD_NOT_STANDARD, {DH_NO, DH_NO, DH_NO}, true},
    {SQL_DESC_MINIMUM_SCALE, "SQL_DESC_MINIMUM_SCALE", false, DESC_FIELD_NOT_STANDARD, {DH_NO, DH_NO, DH_NO}, true},
    {SQL_DESC_NUM_PREC_RADIX, "SQL_DESC_NUM_PREC_RADIX", false, DESC_FIELD_INT32, {DH_R, DH_R, DH_R}, true},
    {SQL_DESC_PARAMETER_TYPE, "SQL_DESC_PARAMETER_TYPE", false, DESC_FIELD_INT16, {DH_NO, DH_RW, DH_NO}, true},
    {SQL_DESC_ROWVER, "SQL_DESC_ROWVER", false, DESC_FIELD_INT16, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_TYPE, "SQL_DESC_TYPE", false, DESC_FIELD_INT16, {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_LENGTH, "SQL_DESC_LENGTH", false, DESC_FIELD_ULEN, {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_OCTET_LENGTH_PTR, "SQL_DESC_OCTET_LENGTH_PTR", false, DESC_FIELD_POINTER, {DH_RW, DH_NO, DH_NO}, true},
    {SQL_DESC_PRECISION, "SQL_DESC_PRECISION", false, DESC_FIELD_INT16, {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_SCALE, "SQL_DESC_SCALE", false, DESC_FIELD_INT16, {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_DATETIME_INTERVAL_CODE, "SQL_DESC_DATETIME_INTERVAL_CODE", false, DESC_FIELD_INT16,
     {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_NULLABLE, "SQL_DESC_NULLABLE", false, DESC_FIELD_INT16, {DH_NO, DH_R, DH_R}, true},
    {SQL_DESC_INDICATOR_PTR, "SQL_DESC_INDICATOR_PTR", false, DESC_FIELD_POINTER, {DH_RW, DH_NO, DH_NO}, true},
    {SQL_DESC_DATA_PTR, "SQL_DESC_DATA_PTR", false, DESC_FIELD_POINTER, {DH_RW, DH_SET, DH_NO}, true},
    {SQL_DESC_NAME, "SQL_DESC_NAME", false, DESC_FIELD_STRING, {DH_NO, DH_RW, DH_R}, true},
    {SQL_DESC_UNNAMED, "SQL_DESC_UNNAMED", false, DESC_FIELD_INT16, {DH_NO, DH_RW, DH_R}, true},
    {SQL_DESC_OCTET_LENGTH, "SQL_DESC_OCTET_LENGTH", false, DESC_FIELD_LEN, {DH_RW, DH_RW, DH_R}, true},
    {SQL_DESC_DATA_SOURCE_TYPE, "SQL_DESC_DATA_SOURCE_TYPE", false, DESC_FIELD_INT16, {DH_NO, DH_NO, DH_R}, true},
    {SQL_DESC_ENCODING, "SQL_DESC_ENCODING", false, DESC_FIELD_INT32, {DH_RW, DH_R, DH_R}, false},
    {SQL_DESC_DATA_TYPE_VERSION, "SQL_DESC_DATA_TYPE_VERSION", false, DESC_FIELD_INT16, {DH_NO, DH_R, DH_R}, false},
};

// A linear search that returns the first match, so an identifier should have one row only. The
// result points into the static table and stays valid; null means the field is not in it, and
// callers test for that before reading the row.
const DescHelperField* FindDescHelperField(SQLSMALLINT in_field)
{
    for (const DescHelperField& field : DESC_HELPER_FIELDS)
    {
        if (in_field == field.m_id)
        {
            return &field;
        }
    }
    return nullptr;
}

// Marked noreturn so that the switches below can end in a call to it without a return value after
// it.
[[noreturn]] void ThrowDescHelperKey(DiagState in_state, const char* in_key)
{
    TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
}

} // namespace

void DescriptorHelper::ThrowDescKey(DiagState in_state, const char* in_key)
{
    TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
}

// Gives the same answer for an identifier without a row and for a row that is itself marked not
// standard, such as SQL_DESC_MAXIMUM_SCALE.
DescFieldType DescriptorHelper::GetStandardFieldType(SQLSMALLINT in_field)
{
    const DescHelperField* field = FindDescHelperField(in_field);
    return (nullptr == field) ? DESC_FIELD_NOT_STANDARD : field->m_type;
}

// The table wins over the custom metadata, so a custom field cannot change the kind of a standard
// one. Rows marked not standard fall through to the custom lookup as well.
DescFieldType DescriptorHelper::GetFieldType(SQLSMALLINT in_field, SqlDataTypeUtilities& in_sqlTypeUtilities)
{
    const DescFieldType standard = GetStandardFieldType(in_field);
    if (DESC_FIELD_NOT_STANDARD != standard)
    {
        return standard;
    }
    // Maps the attribute types to the kinds that cross the ODBC boundary. The native integers
    // become LEN and ULEN, whose width follows the build, while the others keep a fixed width.
    switch (in_sqlTypeUtilities.GetCustomMetadataFieldType(in_field))
    {
        case ATTR_POINTER: return DESC_FIELD_POINTER;
        case ATTR_WSTRING: return DESC_FIELD_STRING;
        case ATTR_INT32: return DESC_FIELD_INT32;
        case ATTR_UINT32: return DESC_FIELD_UINT32;
        case ATTR_INT16: return DESC_FIELD_INT16;
        case ATTR_UINT16: return DESC_FIELD_UINT16;
        case ATTR_INT_NATIVE: return DESC_FIELD_LEN;
        case ATTR_UINT_NATIVE: return DESC_FIELD_ULEN;
        // Also reached by attribute types that have no counterpart among the descriptor field
        // kinds.
        default: ThrowDescHelperKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
}

// Looks at the standard table only: a custom field of type ATTR_WSTRING gives false here although
// GetFieldType reports it as a string.
bool DescriptorHelper::IsStringField(SQLSMALLINT in_field)
{
    return DESC_FIELD_STRING == GetStandardFieldType(in_field);
}

// False covers record fields and unknown identifiers alike, so it does not prove that a field
// belongs to a record.
bool DescriptorHelper::IsHeaderField(SQLSMALLINT in_field)
{
    const DescHelperField* field = FindDescHelperField(in_field);
    return (nullptr != field) && field->m_isHeader;
}

// in_kind is used directly as the array index and must be one of the three enumerators. The answer
// may be DESC_ACCESS_SET_ONLY, so a caller that wants to read has to compare with more than
// DESC_ACCESS_NONE.
DescFieldAccess DescriptorHelper::GetAccess(DescriptorKind in_kind, SQLSMALLINT in_field)
{
    const DescHelperField* field = FindDescHelperField(in_field);
    return (nullptr == field) ? DESC_ACCESS_NONE : field->m_access[in_kind];
}

// Narrower than GetAccess: a field can have access in the table and still give false here, because
// the kinds differ in which fields they leave to separate handling.
bool DescriptorHelper::IsSupportedRecordField(DescriptorKind in_kind, SQLSMALLINT in_field)
{
    const DescHelperField* field = FindDescHelperField(in_field);
    if ((nullptr == field) || field->m_isHeader)
    {
        return false;
    }
    const DescFieldAccess access = field->m_access[in_kind];
    switch (in_kind)
    {
        // The encoding of an application record is the driver's own field,
        // handled beside the standard ones.
        case DESC_KIND_APP: return (DESC_ACCESS_NONE != access) && (SQL_DESC_ENCODING != in_field);
        // Asking for read access leaves out SQL_DESC_DATA_PTR, which is set-only on the IPD. The
        // encoding and the data type version are readable by the table but are excluded by name.
        case DESC_KIND_IPD:
            return ((DESC_ACCESS_READ == access) || (DESC_ACCESS_READ_WRITE == access)) &&
                   (SQL_DESC_ENCODING != in_field) && (SQL_DESC_DATA_TYPE_VERSION != in_field);
        // No exclusions here, so the encoding and the data type version count as supported record
        // fields of an IRD.
        case DESC_KIND_IRD: return DESC_ACCESS_NONE != access;
    }
    return false;
}

// For example SQL_DESC_ARRAY_SIZE is supported for application descriptors but not for the IPD or
// IRD, whose columns hold DH_NO.
bool DescriptorHelper::IsSupportedHeaderField(DescriptorKind in_kind, SQLSMALLINT in_field)
{
    const DescHelperField* field = FindDescHelperField(in_field);
    return (nullptr != field) && field->m_isHeader && (DESC_ACCESS_NONE != field->m_access[in_kind]);
}

// The driver's own encoding and version fields have rows but are not logged by name, so they get
// the same text as an unknown identifier. The result is a string literal and must not be freed.
const char* DescriptorHelper::GetFieldName(SQLSMALLINT in_field)
{
    const DescHelperField* field = FindDescHelperField(in_field);
    return ((nullptr == field) || !field->m_logged) ? "Unknown FieldIdentifier" : field->m_name;
}

// The result is always the ODBC 3 code: 2 gives SQL_TYPE_TIME, not SQL_TIME.
// AdaptConciseTypeWithOdbcVersion turns it into the ODBC 2 form where that is needed.
SQLSMALLINT DescriptorHelper::GetConciseTypeForDatetimeSubcode(SQLSMALLINT in_code)
{
    switch (in_code)
    {
        case SQL_CODE_DATE: return SQL_TYPE_DATE;
        case SQL_CODE_TIME: return SQL_TYPE_TIME;
        case SQL_CODE_TIMESTAMP: return SQL_TYPE_TIMESTAMP;
        default: ThrowDescHelperKey(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidDatetimeSubcodeIdent");
    }
}

// The range check comes first because the sum below would turn any number into a plausible type.
SQLSMALLINT DescriptorHelper::GetConciseTypeForIntervalSubcode(SQLSMALLINT in_code)
{
    if (!IsIntervalCode(in_code))
    {
        ThrowDescHelperKey(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidIntevalSubcodeIdent");
    }
    // ODBC numbers the interval types as 100 plus the code, so code 7, year to month, gives 107.
    // Codes 1 to 13 therefore land on 101 to 113.
    return static_cast<SQLSMALLINT>(100 + in_code);
}

// Expects a concise type. The verbose codes share numbers with the ODBC 2 types: SQL_INTERVAL and
// SQL_TIME are both 10, so passing SQL_INTERVAL would come back as SQL_DATETIME.
SQLSMALLINT DescriptorHelper::GetDescTypeFromConciseType(SQLSMALLINT in_conciseType)
{
    switch (in_conciseType)
    {
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP: return SQL_DATETIME;
        default: break;
    }
    // The interval types are contiguous, 101 to 113, so the two ends are enough for the test.
    if ((SQL_INTERVAL_YEAR <= in_conciseType) && (in_conciseType <= SQL_INTERVAL_MINUTE_TO_SECOND))
    {
        return SQL_INTERVAL;
    }
    // Outside datetime and interval the verbose and concise types are the same number: SQL_INTEGER
    // gives SQL_INTEGER.
    return in_conciseType;
}

// The reverse of the two subcode functions, except that the ODBC 2 and ODBC 3 datetime types share
// a code: SQL_DATE and SQL_TYPE_DATE both give 1.
SQLSMALLINT DescriptorHelper::GetIntervalCodeFromConciseType(SQLSMALLINT in_conciseType)
{
    switch (in_conciseType)
    {
        case SQL_DATE:
        case SQL_TYPE_DATE: return SQL_CODE_DATE;
        case SQL_TIME:
        case SQL_TYPE_TIME: return SQL_CODE_TIME;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: return SQL_CODE_TIMESTAMP;
        default: break;
    }
    if ((SQL_INTERVAL_YEAR <= in_conciseType) && (in_conciseType <= SQL_INTERVAL_MINUTE_TO_SECOND))
    {
        // Undoes the sum in GetConciseTypeForIntervalSubcode: 107 becomes 7.
        return static_cast<SQLSMALLINT>(in_conciseType - 100);
    }
    // Zero lies outside both code ranges, so IsDatetimeCode and IsIntervalCode refuse it and it
    // can stand for a type without a code.
    return 0;
}

// Only the three datetime types change, and a type already in the form of the requested version
// passes through, so adapting twice does no harm. Under ODBC 2, 91 becomes 9; under ODBC 3, 9
// becomes 91.
SQLSMALLINT DescriptorHelper::AdaptConciseTypeWithOdbcVersion(SQLSMALLINT in_conciseType,
                                                              tolva_uint32 in_odbcVersion)
{
    switch (in_odbcVersion)
    {
        case SQL_OV_ODBC2:
            switch (in_conciseType)
            {
                case SQL_TYPE_DATE: return SQL_DATE;
                case SQL_TYPE_TIME: return SQL_TIME;
                case SQL_TYPE_TIMESTAMP: return SQL_TIMESTAMP;
                default: return in_conciseType;
            }
        case SQL_OV_ODBC3:
        case SQL_OV_ODBC3_80:
            switch (in_conciseType)
            {
                case SQL_DATE: return SQL_TYPE_DATE;
                case SQL_TIME: return SQL_TYPE_TIME;
                case SQL_TIMESTAMP: return SQL_TYPE_TIMESTAMP;
                default: return in_conciseType;
            }
        // The version is tested before the type, so an unknown version throws even for a type that
        // needs no change.
        default:
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr1"),
                                       std::vector<tolva_wstring>{tolva_wstring("Invalid ODBC version value.")}, -1,
                                       -1));
    }
}

void DescriptorHelper::ExtractStringData(IWarningListener* in_warnings, const tolva_wstring& in_text,
                                         SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                         SQLINTEGER* out_stringLength, bool in_lengthsInChars)
{
    // The order differs from this function's own: in_lengthsInChars comes second and the listener
    // after the length pointer.
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(in_text, in_lengthsInChars, out_value, in_bufferLength,
                                                         out_stringLength, in_warnings, nullptr);
}

// There is no buffer length, so out_value must have room for in_width bytes and in_value must
// supply as many. With a null out_value the width is still reported, which lets a caller ask for
// the size alone.
void DescriptorHelper::WriteValue(SQLPOINTER out_value, SQLINTEGER* out_stringLength, const void* in_value,
                                  SQLINTEGER in_width)
{
    if (nullptr != out_value)
    {
        // A byte copy, so the application's buffer needs no particular alignment.
        std::memcpy(out_value, in_value, static_cast<size_t>(in_width));
    }
    if (nullptr != out_stringLength)
    {
        *out_stringLength = in_width;
    }
}

bool DescriptorHelper::IsLengthKnown(const SqlTypeMetadata& in_metadata)
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    // Has to hold before the next line, which calls through the pointer.
    TOLVA_ASSERT_AS(nullptr != semantics, "!m_odbcSemantics.IsNull()");
    return semantics->IsLengthKnown(in_metadata);
}

// Ten characters give 20 octets in UTF-16, 40 in UTF-32 and 10 in an encoding that falls to the
// default.
tolva_unsigned_native DescriptorHelper::GetOctetLengthForLength(const TypeMetadata& in_metadata,
                                                                tolva_unsigned_native in_length)
{
    // Binary lengths are already in bytes and other non-character types have no code units, so the
    // encoding is not consulted for them.
    if (in_metadata.IsBinaryType() || !in_metadata.IsAnyCharacterType())
    {
        return in_length;
    }
    switch (in_metadata.GetEncoding())
    {
        case ENC_UTF16_LE:
        case ENC_UTF16_BE: return in_length * 2;
        case ENC_UTF32_LE:
        case ENC_UTF32_BE: return in_length * 4;
        // Counts one octet for each unit of length, as for a single-byte encoding or UTF-8 code
        // units.
        default: return in_length;
    }
}

} // namespace ODBC
} // namespace Tolva
