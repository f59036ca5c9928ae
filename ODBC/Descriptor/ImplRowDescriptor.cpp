// The IRD of a statement: the current result's columns as the data store reports them.
#include "ODBC/Descriptor/ImplRowDescriptor.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Describes the columns of a statement's current result to the application. PopulateRecords takes
// a borrowed column list and its count, and Reset lets go of it. In between, GetField and
// GetRecord turn a record number into a column and leave the translation into ODBC values to
// GetRecordField. Column answers are not cached but read from the column at each query, so the
// list must stay alive until Reset or the next PopulateRecords. m_isPopulated tells a statement
// that is not prepared from one whose result has no columns. The entry points that read or change
// this state take the lock first.
[[noreturn]] void ThrowRowDescValue(const char* in_field, int in_value)
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("DescFieldValueNotSupported"),
                               std::vector<tolva_wstring>{tolva_wstring(in_field),
                                                          tolva_wstring(std::to_string(in_value))},
                               -1, -1));
}

void WriteRowDescString(IWarningListener* in_warnings, const tolva_wstring& in_text, SQLPOINTER out_value,
                        SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength, bool in_lengthsInChars)
{
    DescriptorHelper::ExtractStringData(in_warnings, in_text, out_value, in_bufferLength, out_stringLength,
                                        in_lengthsInChars);
}

} // namespace

// Uses the statement's own critical section, so work on the statement and on its descriptor
// exclude each other. The statement is held by reference and must outlive the descriptor.
ImplRowDescriptor::ImplRowDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log,
                                     Statement& in_statement)
    : Descriptor(in_messageSource, in_log, in_statement.GetCriticalSection(), in_statement.GetParentConnection()),
      m_columns(nullptr), m_isPopulated(false), m_statement(in_statement)
{
}

bool ImplRowDescriptor::IsSupportedHeaderField(SQLSMALLINT in_field) const
{
    return DescriptorHelper::IsSupportedHeaderField(DESC_KIND_IRD, in_field);
}

// Two header fields stay writable in an IRD, because they are pointers to the application's own
// buffers. SetField does not repeat this test; it asks only whether the field is a supported
// header field.
void ImplRowDescriptor::RejectReadOnlyField(SQLSMALLINT in_field) const
{
    if ((SQL_DESC_ARRAY_STATUS_PTR != in_field) && (SQL_DESC_ROWS_PROCESSED_PTR != in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_CANT_MODIFY_ROW_DSCPTR, "CannotModImpRowDesc");
    }
}

// The record number and buffer length are ignored, since only header fields can be set here.
void ImplRowDescriptor::SetField(SQLSMALLINT, SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER)
{
    CriticalSectionLock lock(GetCriticalSection());
    if (!IsSupportedHeaderField(in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "DescFieldNotSupported");
    }
    m_header.SetField(in_field, in_value);
}

// An IRD can be the source of a copy but not its target, so the argument is not even looked at.
void ImplRowDescriptor::CopyDesc(const Descriptor&)
{
    DescriptorHelper::ThrowDescKey(DIAG_CANT_MODIFY_ROW_DSCPTR, "CannotModImpRowDesc");
}

void ImplRowDescriptor::SetRecord(SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLLEN, SQLSMALLINT, SQLSMALLINT, SQLPOINTER,
                                  SQLLEN*, SQLLEN*)
{
    DescriptorHelper::ThrowDescKey(DIAG_CANT_MODIFY_ROW_DSCPTR, "CannotModImpRowDesc");
}

// A null list means a result without columns. The count becomes 0 but the descriptor still counts
// as populated, so asking for the count then ends in no data and not in the error for an
// unprepared statement.
void ImplRowDescriptor::PopulateRecords(const DSI::IColumns* in_columns)
{
    CriticalSectionLock lock(GetCriticalSection());
    m_columns = in_columns;
    m_header.m_count = (nullptr == in_columns) ? 0 : static_cast<SQLSMALLINT>(in_columns->GetColumnCount());
    m_isPopulated = true;
}

// The list is borrowed, so it is dropped and not deleted. This has to happen before its owner
// destroys it, or GetColumn would follow a dangling pointer.
void ImplRowDescriptor::Reset()
{
    CriticalSectionLock lock(GetCriticalSection());
    m_isPopulated = false;
    m_columns = nullptr;
    m_header.m_count = 0;
}

// Valid numbers run from 1 to the count: with three columns, 0, 4 and negative numbers are
// refused. After Reset the count is 0, so no number passes.
bool ImplRowDescriptor::HasRecord(SQLSMALLINT in_recNumber) const
{
    return (0 < in_recNumber) && (in_recNumber <= m_header.m_count);
}

// Takes no lock itself; GetField and GetRecord call it with the lock held.
DSI::IColumn& ImplRowDescriptor::GetColumn(SQLSMALLINT in_recNumber) const
{
    if (!HasRecord(in_recNumber) || (nullptr == m_columns))
    {
        // A number past the last column ends as no data, which lets an application walk the
        // records until it meets that result.
        TOLVA_THROW(NoDataException(tolva_wstring("DescRecNotFound")));
    }
    // Records count from 1 and columns from 0, so record 1 is column 0. HasRecord has ruled out 0,
    // so the subtraction cannot go negative.
    return *m_columns->GetColumn(static_cast<tolva_uint16>(in_recNumber - 1));
}

// The order of the tests decides which error is seen. Header fields are answered first, whatever
// the record number; fields outside the IRD table are then tried as custom fields; only after that
// do the populated state and record 0 matter.
void ImplRowDescriptor::GetField(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLSMALLINT in_field,
                                 SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                                 bool in_lengthsInChars) const
{
    CriticalSectionLock lock(GetCriticalSection());
    if (IsSupportedHeaderField(in_field))
    {
        // The count gets extra tests because it depends on the result. The other header fields can
        // be read before the statement is prepared.
        if (SQL_DESC_COUNT == in_field)
        {
            if (!m_isPopulated)
            {
                DescriptorHelper::ThrowDescKey(DIAG_STMT_NOT_PREPARED, "StmtNotPrep");
            }
            // A result without columns raises no data here; a count of 0 is not written to the
            // caller.
            if (0 == m_header.m_count)
            {
                TOLVA_THROW(NoDataException(tolva_wstring("InvalidDescCount")));
            }
        }
        m_header.GetField(in_field, out_value, out_stringLength);
        return;
    }
    if (!DescriptorHelper::IsSupportedRecordField(DESC_KIND_IRD, in_field))
    {
        // Record 0 has no column whose custom fields could know the field.
        if (DescriptorHelper::IsHeaderField(in_field) || (0 == in_recNumber))
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        SqlTypeMetadata* metadata = GetColumn(in_recNumber).GetMetadata();
        const auto& custom = metadata->GetCustomFields();
        // The custom fields are those the column's own metadata lists. They are refused when
        // lengths are asked for in characters, as the extraction call below has no argument for
        // that unit.
        if ((custom.end() == custom.find(in_field)) || in_lengthsInChars)
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        Attributes::ExtractAttrData(in_warnings, metadata->GetField(in_field), in_bufferLength, out_value,
                                    out_stringLength);
        return;
    }
    if (!m_isPopulated)
    {
        DescriptorHelper::ThrowDescKey(DIAG_STMT_NOT_PREPARED, "StmtNotPrep");
    }
    // Record 0 is the bookmark column and is refused either way. The attribute only selects the
    // error: with bookmarks on it is an unsupported feature, with them off or unset it is an
    // invalid index.
    if (0 == in_recNumber)
    {
        const AttributeData* bookmarks = m_statement.GetAttributes()->GetAttribute(SQL_ATTR_USE_BOOKMARKS);
        if ((nullptr != bookmarks) && (SQL_UB_OFF != bookmarks->GetUIntNativeValue()))
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("BookmarkColumnNotSupported")));
        }
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported");
    }
    GetRecordField(in_warnings, GetColumn(in_recNumber), in_field, out_value, in_bufferLength, out_stringLength,
                   in_lengthsInChars);
}

// Fetches several fields of one column through GetRecordField, so its values agree with those of
// GetField. A null output pointer means that the value is not wanted. Record 0 is tested before
// the populated state, so it gives the index error even on an unprepared statement.
void ImplRowDescriptor::GetRecord(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLWCHAR* out_name,
                                  SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type,
                                  SQLSMALLINT* out_subType, SQLLEN* out_length, SQLSMALLINT* out_precision,
                                  SQLSMALLINT* out_scale, SQLSMALLINT* out_nullable) const
{
    CriticalSectionLock lock(GetCriticalSection());
    if (0 == in_recNumber)
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported");
    }
    if (!m_isPopulated)
    {
        DescriptorHelper::ThrowDescKey(DIAG_STMT_NOT_PREPARED, "StmtNotPrep");
    }
    DSI::IColumn& column = GetColumn(in_recNumber);
    // Also entered when only the length is wanted, so that a caller can ask for the size of the
    // name without a buffer.
    if ((nullptr != out_name) || (nullptr != out_stringLength))
    {
        SQLINTEGER nameLength = 0;
        // The buffer length counts characters here, hence the true. The length goes through a
        // 32-bit local because the caller's variable has only 16 bits.
        GetRecordField(in_warnings, column, SQL_DESC_NAME, out_name, in_bufferLength, &nameLength, true);
        if (nullptr != out_stringLength)
        {
            *out_stringLength = static_cast<SQLSMALLINT>(nameLength);
        }
    }
    // Pairs each field with its output. The pointer loses its type here, so the width
    // GetRecordField writes for a field must match the parameter: OCTET_LENGTH fills a SQLLEN, the
    // others 16 bits.
    const struct
    {
        SQLSMALLINT m_field;
        SQLPOINTER m_out;
    } outputs[] = {{SQL_DESC_TYPE, out_type},         {SQL_DESC_DATETIME_INTERVAL_CODE, out_subType},
                   {SQL_DESC_OCTET_LENGTH, out_length}, {SQL_DESC_PRECISION, out_precision},
                   {SQL_DESC_SCALE, out_scale},       {SQL_DESC_NULLABLE, out_nullable}};
    for (const auto& output : outputs)
    {
        if (nullptr != output.m_out)
        {
            // None of these fields is text, so no buffer length is needed, and the written size is
            // of no interest.
            GetRecordField(in_warnings, column, output.m_field, output.m_out, 0, nullptr, false);
        }
    }
}

// Gives the bytes a value can take at most for character data, the column size for binary data,
// and the metadata's own figure for the remaining types.
tolva_int64 ImplRowDescriptor::GetOctetLength(DSI::IColumn& in_column) const
{
    const SqlTypeMetadata& metadata = *in_column.GetMetadata();
    if (!DescriptorHelper::IsLengthKnown(metadata))
    {
        return SQL_NO_TOTAL;
    }
    // Held in 64 bits so that the multiplication below does not wrap at 32 bits for a large
    // column.
    const tolva_int64 size = in_column.GetColumnSize();
    if (metadata.IsAnyCharacterType())
    {
        // Data that converts to SQL_C_CHAR by default reaches the application in its own character
        // encoding; other character data uses the driver manager's wide encoding.
        const EncodingType encoding = (TDW_C_CHAR == TypeConversionInfo::GetCDefaultType(metadata.GetTDWType()))
                                          ? GetParentConnection()->GetAppCharEncoding()
                                          : tolva_wstring::GetDriverManagerEncoding();
        // Assumes the widest code point throughout: 100 characters at up to 4 bytes each give 400.
        return size * EncodingInfo::GetMaxBytesInCodePoint(encoding);
    }
    if (metadata.IsBinaryType())
    {
        return size;
    }
    return metadata.GetOctetLength();
}

// ODBC 2 identifiers such as SQL_COLUMN_LENGTH share a case with their ODBC 3 counterparts and get
// the same value. Callers must have checked the record number and the populated state already.
void ImplRowDescriptor::GetRecordField(IWarningListener* in_warnings, DSI::IColumn& in_column, SQLSMALLINT in_field,
                                       SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                       SQLINTEGER* out_stringLength, bool in_lengthsInChars) const
{
    const SqlTypeMetadata& metadata = *in_column.GetMetadata();
    const bool lengthKnown = DescriptorHelper::IsLengthKnown(metadata);
    const tolva_uint32 columnSize = in_column.GetColumnSize();
    // These helpers take their argument by value in the exact type of the field. A wider or
    // narrower expression is converted first, so the bytes copied match the count.
    auto write16 = [&](tolva_int16 in_value) { DescriptorHelper::WriteValue(out_value, out_stringLength, &in_value, 2); };
    auto write32 = [&](tolva_int32 in_value) { DescriptorHelper::WriteValue(out_value, out_stringLength, &in_value, 4); };
    auto write64 = [&](tolva_int64 in_value) { DescriptorHelper::WriteLen(out_value, out_stringLength, in_value); };
    auto writeText = [&](const tolva_wstring& in_text) {
        WriteRowDescString(in_warnings, in_text, out_value, in_bufferLength, out_stringLength, in_lengthsInChars);
    };
    // Stays null until a column getter fills it; the NAME case relies on that.
    tolva_wstring text;
    switch (in_field)
    {
        case SQL_DESC_CONCISE_TYPE:
            // The number depends on the application's ODBC version, since a date is 9 in ODBC 2
            // and 91 in ODBC 3.
            write16(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(metadata.GetSqlType(),
                                                                     m_statement.GetDiagManager().GetODBCVersion()));
            return;
        case SQL_COLUMN_LENGTH:
        case SQL_DESC_OCTET_LENGTH: write64(GetOctetLength(in_column)); return;
        case SQL_COLUMN_PRECISION:
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            // Three meanings share this field: decimal digits for exact numerics, the leading
            // precision for intervals, and the column size for the rest.
            if (metadata.IsExactNumericType())
            {
                write32(metadata.GetPrecision());
            }
            else if (metadata.IsIntervalType())
            {
                write32(static_cast<tolva_int32>(metadata.GetLengthOrIntervalPrecision()));
            }
            else
            {
                write32(static_cast<tolva_int32>(columnSize));
            }
            return;
        case SQL_COLUMN_SCALE:
        case SQL_DESC_SCALE:
            // Time and interval types keep their fractional second digits as precision, so that is
            // what their scale reports.
            write16((metadata.IsTimeType() || metadata.IsIntervalType()) ? metadata.GetPrecision()
                                                                         : metadata.GetScale());
            return;
        case SQL_DESC_DISPLAY_SIZE:
            write64(lengthKnown ? static_cast<tolva_int64>(metadata.GetDisplaySize(columnSize)) : SQL_NO_TOTAL);
            return;
        case SQL_DESC_UNSIGNED: write16(metadata.IsUnsigned() ? SQL_TRUE : SQL_FALSE); return;
        // The store keeps no row-versioning columns.
        case SQL_DESC_ROWVER: write16(SQL_FALSE); return;
        case SQL_DESC_FIXED_PREC_SCALE: write16(metadata.IsFixedPrecScale() ? SQL_TRUE : SQL_FALSE); return;
        case SQL_DESC_UPDATABLE:
        {
            const int value = in_column.GetUpdatable();
            // The column's number is passed on as the ODBC code itself, so it must be one of 0 to
            // 2, SQL_ATTR_READONLY to SQL_ATTR_READWRITE_UNKNOWN. Others raise an error that names
            // the field and the value.
            if ((0 > value) || (2 < value))
            {
                ThrowRowDescValue("SQL_DESC_UPDATABLE", value);
            }
            write16(static_cast<tolva_int16>(value));
            return;
        }
        case SQL_DESC_AUTO_UNIQUE_VALUE: write32(in_column.IsAutoUnique() ? SQL_TRUE : SQL_FALSE); return;
        case SQL_DESC_CASE_SENSITIVE: write32(in_column.IsCaseSensitive() ? SQL_TRUE : SQL_FALSE); return;
        case SQL_DESC_SEARCHABLE:
        {
            const int value = in_column.GetSearchable();
            // Here the codes run from 0 to 3, SQL_PRED_NONE to SQL_SEARCHABLE.
            if ((0 > value) || (3 < value))
            {
                ThrowRowDescValue("SQL_DESC_SEARCHABLE", value);
            }
            write16(static_cast<tolva_int16>(value));
            return;
        }
        case SQL_DESC_TYPE_NAME: writeText(metadata.GetTypeName()); return;
        case SQL_DESC_TABLE_NAME: in_column.GetTableName(text); writeText(text); return;
        case SQL_DESC_SCHEMA_NAME: in_column.GetSchemaName(text); writeText(text); return;
        case SQL_DESC_CATALOG_NAME: in_column.GetCatalogName(text); writeText(text); return;
        case SQL_DESC_LABEL: in_column.GetLabel(text); writeText(text); return;
        case SQL_DESC_BASE_COLUMN_NAME: writeText(in_column.GetBaseName()); return;
        case SQL_DESC_BASE_TABLE_NAME: writeText(in_column.GetBaseTableName()); return;
        case SQL_DESC_LITERAL_PREFIX: writeText(metadata.GetLiteralPrefix()); return;
        case SQL_DESC_LITERAL_SUFFIX: writeText(metadata.GetLiteralSuffix()); return;
        case SQL_DESC_LOCAL_TYPE_NAME: writeText(metadata.GetLocalTypeName()); return;
        case SQL_DESC_NUM_PREC_RADIX: write32(metadata.GetNumPrecRadix()); return;
        // Datetime and interval types collapse to their general type: 93 for a timestamp becomes
        // 9, and DATETIME_INTERVAL_CODE supplies the 3.
        case SQL_DESC_TYPE: write16(DescriptorHelper::GetDescTypeFromConciseType(metadata.GetSqlType())); return;
        case SQL_DESC_LENGTH:
        {
            // An unknown length wins over the other rules and gives 0. A DECIMAL(10,2) gives its
            // precision, 10, and a VARCHAR(50) its column size, 50.
            const tolva_uint64 value = !lengthKnown                     ? 0
                                       : metadata.IsExactNumericType() ? static_cast<tolva_uint64>(metadata.GetPrecision())
                                                                       : columnSize;
            DescriptorHelper::WriteULen(out_value, out_stringLength, value);
            return;
        }
        case SQL_DESC_PRECISION:
            if (metadata.IsApproximateNumericType() || metadata.IsExactNumericType() || metadata.IsIntervalType() ||
                metadata.IsDateTimeType())
            {
                write16(metadata.GetPrecision());
            }
            else
            {
                // A column size above 32767 does not fit the 16-bit field and is reported as 0, as
                // is an unknown length.
                write16((lengthKnown && (columnSize < 32768)) ? static_cast<tolva_int16>(columnSize) : 0);
            }
            return;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            write16(DescriptorHelper::GetIntervalCodeFromConciseType(metadata.GetSqlType()));
            return;
        case SQL_DESC_NULLABLE:
        {
            const int value = in_column.IsNullable();
            // The range 0 to 2 covers SQL_NO_NULLS, SQL_NULLABLE and SQL_NULLABLE_UNKNOWN.
            if ((0 > value) || (2 < value))
            {
                ThrowRowDescValue("SQL_DESC_NULLABLE", value);
            }
            write16(static_cast<tolva_int16>(value));
            return;
        }
        case SQL_DESC_NAME:
            // An unnamed column is not asked for its name, so the text is still null below and is
            // written as the empty string.
            if (!in_column.IsUnnamed())
            {
                in_column.GetName(text);
            }
            writeText(text.IsNull() ? tolva_wstring::Empty() : text);
            return;
        case SQL_DESC_UNNAMED: write16(in_column.IsUnnamed() ? SQL_UNNAMED : SQL_NAMED); return;
        case SQL_DESC_DATA_SOURCE_TYPE: write16(metadata.GetDataSourceType()); return;
        case SQL_DESC_ENCODING: write32(metadata.GetEncoding()); return;
        case SQL_DESC_DATA_TYPE_VERSION: write16(metadata.GetDataTypeVersion()); return;
        default: DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidDescFieldIdent");
    }
}

} // namespace ODBC
} // namespace Tolva
