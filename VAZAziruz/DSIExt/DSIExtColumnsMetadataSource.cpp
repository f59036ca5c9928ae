// SQLColumns: opens each table the helper lists and gives one row per column of its result columns.
#include "VAZAziruz/DSIExt/DSIExtColumnsMetadataSource.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/DSIExt/DSIExtColumnDescription.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Produces the rows of a column listing by walking two levels: the tables given by the base class
// and, within each, its select columns. Move advances the column index and calls OpenNextTable
// when the current table has no more columns; GetMetadata then answers one output column at a time
// for the row Move stopped at. Both share the open table, its column list and the index, where -1
// means before the first column. Move must have returned true before GetMetadata is called.
const char* const s_columnsSourceClass = "DSIExtColumnsMetadataSource";

// Picks the digits by type family: 0 for integers, the precision for time and interval types, the
// scale for exact numerics, null for the rest. A DECIMAL(10,2) column therefore gives 2. Integers
// are tested first, so they give 0 whatever scale their metadata holds.
bool ColumnDecimalDigits(const SqlTypeMetadata& in_type, SqlData* io_data)
{
    if (in_type.IsIntegerType())
    {
        return DSIExtMetadataOutput::Int16(0, io_data);
    }
    if (in_type.IsTimeType() || in_type.IsIntervalType())
    {
        return DSIExtMetadataOutput::Int16(in_type.GetPrecision(), io_data);
    }
    if (in_type.IsExactNumericType())
    {
        return DSIExtMetadataOutput::Int16(in_type.GetScale(), io_data);
    }
    return DSIExtMetadataOutput::Null(io_data);
}

} // namespace

// The engine is dereferenced already in the call to the base constructor, so it must not be null.
// No table is opened here; the first Move does that.
DSIExtColumnsMetadataSource::DSIExtColumnsMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                         AutoPtr<DSIExtMetadataHelper> in_helper,
                                                         DSIExtSqlDataEngine* in_dataEngine)
    : DSIExtPartiallyFilteredMetadataSource(in_restrictions, in_helper, DSI_TABLE_NAME_COLUMN_TAG,
                                            !in_dataEngine->IsODBCVersion3()),
      m_columns(nullptr), m_currentColumn(-1), m_dataEngine(in_dataEngine)
{
}

DSIExtColumnsMetadataSource::~DSIExtColumnsMetadataSource()
{
}

void DSIExtColumnsMetadataSource::CloseCursor()
{
    // The column list was obtained from the table, so its pointer is dropped together with the
    // share that backs it.
    m_table.Reset();
    m_columns = nullptr;
    m_currentColumn = -1;
}

bool DSIExtColumnsMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    // With a table of two columns the index goes 0, 1 and then 2, which fails the test and opens
    // the next table. A table without columns fails at index 0 and is passed over without a row.
    // The loop ends with false once the listing has no more tables.
    for (;;)
    {
        ++m_currentColumn;
        if (!m_table.IsNull() && (nullptr != m_columns) && (m_currentColumn < m_columns->GetColumnCount()))
        {
            return true;
        }
        if (!OpenNextTable())
        {
            return false;
        }
    }
}

// Goes through the listed names until one opens, and answers false when the list is used up. A
// table that cannot be found is reported and skipped, while an exception from opening ends the
// whole walk.
bool DSIExtColumnsMetadataSource::OpenNextTable()
{
    while (GetNextProcedureOrTable())
    {
        const _Identifier& table = GetIdentifier();
        SharedPtr<DSIExtResultSet> opened;
        try
        {
            opened = m_dataEngine->OpenTable(table.m_catalog, table.m_schema, table.m_name, TABLE_OPEN_READ_ONLY);
        }
        catch (...)
        {
            // The call fails with the table's own error rather than leave its columns out.
            DSIExtMetadataOutput::LogFailedListedObject(*m_dataEngine, s_columnsSourceClass, false, table);
            throw;
        }
        if (opened.IsNull())
        {
            // The previous table is released here as well, so its columns cannot be taken for
            // those of the table that was not found.
            m_table.Reset();
            m_columns = nullptr;
            DSIExtMetadataOutput::ReportUnopenedListedObject(*m_dataEngine, s_columnsSourceClass, false, table);
            continue;
        }
        m_table = opened;
        m_columns = m_table->GetSelectColumns();
        // Move adds one before it tests the index, so -1 makes it land on column 0 of the new
        // table.
        m_currentColumn = -1;
        return true;
    }
    return false;
}

// Answers in three stages: the base class takes the tags it can fill from the table's identifier,
// a fixed group of tags is null for every column, and the remaining ones are read from the current
// column and its type. The result is that of the output helper that wrote the value.
bool DSIExtColumnsMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                              tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(m_currentColumn >= 0);
    bool answered = false;
    // Two separate results come back: answered tells whether the base class handled the tag, and
    // more is the return value to pass on if it did. When answered stays false, more has no
    // meaning here.
    const bool more = GetIdentifierData(in_columnTag, io_data, in_offset, in_maxSize, answered);
    if (answered)
    {
        return more;
    }
    switch (in_columnTag)
    {
        // These tags are settled before the column is fetched, as their answer does not depend on
        // it.
        case DSI_REMARKS_COLUMN_TAG:
        case DSI_COLUMN_DEF_COLUMN_TAG:
        case DSI_COLUMN_HASDEFAULT_COLUMN_TAG:
        case DSI_COLUMN_FLAGS_COLUMN_TAG:
        case DSI_NUMERIC_PRECISION_COLUMN_TAG:
        case DSI_NUMERIC_SCALE_COLUMN_TAG:
        case DSI_DATETIME_PRECISION_COLUMN_TAG:
        case DSI_CHAR_SET_CATALOG_COLUMN_TAG:
        case DSI_CHAR_SET_SCHEMA_COLUMN_TAG:
        case DSI_COLLATION_CATALOG_COLUMN_TAG:
        case DSI_COLLATION_SCHEMA_COLUMN_TAG:
        case DSI_COLLATION_NAME_COLUMN_TAG:
        case DSI_DOMAIN_CATALOG_COLUMN_TAG:
        case DSI_DOMAIN_SCHEMA_COLUMN_TAG:
        case DSI_DOMAIN_NAME_COLUMN_TAG:
        case DSI_CHAR_SET_NAME_COLUMN_TAG:
        case DSI_GUID_COLUMN_TAG:
        case DSI_TYPE_GUID_COLUMN_TAG:
        case DSI_PROPID_COLUMN_TAG:
        case DSI_CHAR_MAX_LENGTH: return DSIExtMetadataOutput::Null(io_data);
        default: break;
    }
    // The index is zero-based and below the column count, as Move checked before it returned true.
    IColumn* column = m_columns->GetColumn(static_cast<tolva_uint16>(m_currentColumn));
    const SqlTypeMetadata& type = *column->GetMetadata();
    switch (in_columnTag)
    {
        case DSI_COLUMN_NAME_COLUMN_TAG:
        {
            tolva_wstring name;
            column->GetName(name);
            return DSIExtMetadataOutput::Text(name, io_data, in_offset, in_maxSize);
        }
        case DSI_DATA_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(NormalizeDatetimeType(type.GetSqlType()), io_data);
        case DSI_DATA_TYPE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(type.GetTypeName(), io_data, in_offset, in_maxSize);
        case DSI_COLUMN_SIZE_COLUMN_TAG:
        {
            // For approximate numerics whose radix counts bits, the size is the precision in bits,
            // so a precision of 53 is reported as 53. Other types report the column's own size.
            const bool bits = type.IsApproximateNumericType() && (NUMPREC_BITS == type.GetNumPrecRadix());
            return DSIExtMetadataOutput::Int32(
                bits ? type.GetPrecision() : static_cast<tolva_int32>(column->GetColumnSize()), io_data);
        }
        case DSI_BUFFER_LENGTH_COLUMN_TAG:
            return DSIExtMetadataOutput::Int32(DSIExtColumnDescription::BufferLength(type, column->GetColumnSize()),
                                               io_data);
        case DSI_DECIMAL_DIGITS_COLUMN_TAG: return ColumnDecimalDigits(type, io_data);
        case DSI_NUM_PREC_RADIX_COLUMN_TAG:
            // The radix has a meaning only for numeric types; character, binary and datetime
            // columns give null.
            if (type.IsApproximateNumericType() || type.IsIntegerType() || type.IsExactNumericType())
            {
                return DSIExtMetadataOutput::Int32(type.GetNumPrecRadix(), io_data);
            }
            return DSIExtMetadataOutput::Null(io_data);
        case DSI_NULLABLE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(column->IsNullable(), io_data);
        case DSI_SQL_DATA_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(type.GetVerboseType(), io_data);
        case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
            // An interval code of 0 means the type has no subcode, which is reported as null and
            // not as the number 0.
            return (0 == type.GetIntervalCode()) ? DSIExtMetadataOutput::Null(io_data)
                                                 : DSIExtMetadataOutput::Int16(type.GetIntervalCode(), io_data);
        case DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
        {
            tolva_int32 length = 0;
            // The return value tells whether an octet length applies to the type; length is used
            // only when it does.
            return DSIExtColumnDescription::CharOctetLength(type, column->GetColumnSize(), length)
                       ? DSIExtMetadataOutput::Int32(length, io_data)
                       : DSIExtMetadataOutput::Null(io_data);
        }
        // Ordinal positions count from 1 while the index counts from 0, so the first column
        // reports 1.
        case DSI_ORDINAL_POSITION_COLUMN_TAG: return DSIExtMetadataOutput::Int32(m_currentColumn + 1, io_data);
        case DSI_IS_NULLABLE_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(DSIExtColumnDescription::IsNullableText(column->IsNullable()), io_data,
                                              in_offset, in_maxSize);
        case DSI_USER_DATA_TYPE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(type.GetUserDataType()), io_data);
        case DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
            // Signedness applies to numeric types only. The test goes by SQL type through the
            // engine context's type utilities, and other types give null.
            if (m_dataEngine->GetContext()->GetSqlDataTypeUtilities().IsNumericType(type.GetSqlType()))
            {
                return DSIExtMetadataOutput::Int16(type.IsUnsigned() ? 1 : 0, io_data);
            }
            return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
