// How a table's columns are shown to the SQL engine.
#include "DataStore/Sampling/MDResultSetMetadata.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "DataStore/Sampling/MDSourcePath.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Turns a table's visible columns into the type and description pairs that the SQL engine sees.
// PresentedSqlType first maps the stored type to the one shown under the connection's settings,
// with ResultSetTextType choosing among the four ODBC text codes. BuildColumns then fills in
// lengths, precision, nullability and updatability, and passes each pair to a sink that takes
// ownership. Create and Describe differ only in their sink and container, so both present the same
// columns in the same order.
tolva_int16 ResultSetTextType(bool in_wide, bool in_long)
{
    if (in_long)
    {
        return in_wide ? -10 : -1;
    }
    return in_wide ? -9 : 12;
}

} // namespace

// The first matching rule returns, so the order matters: the ODBC version rules come before the
// general text rules. A type that no rule names is returned unchanged.
tolva_int16 MDResultSetMetadata::PresentedSqlType(tolva_int16 in_dsiiType, tolva_uint32 in_columnLength,
                                                  const MDSettings& in_settings)
{
    const bool wide = in_settings.m_useSqlWVarchar;
    const bool promote = in_settings.m_promoteVarcharToLongVarchar;
    const bool odbc3 = in_settings.m_isOdbc3Application;
    if (16 == in_dsiiType)
    {
        return -7;
    }
    // An application that is not ODBC 3 gets SQL_GUID (-11) as text, long only when promotion is
    // on and the column is longer than 8000.
    if (!odbc3 && (-11 == in_dsiiType))
    {
        return ResultSetTextType(wide, promote && (in_columnLength > 8000));
    }
    // 93 is the ODBC 3 timestamp code and 11 its ODBC 2 counterpart.
    if (!odbc3 && (93 == in_dsiiType))
    {
        return 11;
    }
    // Handles wide text as well, so the next rule is reached for type 12 only when promotion is
    // off. A length of 8000 stays 12 or -9; 8001 becomes -1 or -10.
    if (promote && (12 == in_dsiiType))
    {
        return ResultSetTextType(wide, in_columnLength > 8000);
    }
    if (wide && (12 == in_dsiiType))
    {
        return -9;
    }
    if (wide && (-1 == in_dsiiType))
    {
        return -10;
    }
    if (-3 == in_dsiiType)
    {
        return in_settings.m_useSqlLongVarbinary ? -4 : -3;
    }
    return in_dsiiType;
}

void MDResultSetMetadata::BuildColumns(const std::string& in_catalogName, const MDTableMetadata& in_table,
                                       const MDSettings& in_settings, const ColumnSink& in_sink)
{
    Support::SqlTypeMetadataFactory* factory = Support::SingletonWrapperT<Support::SqlTypeMetadataFactory>::GetInstance();
    Support::SqlDataTypeUtilities* utilities = Support::SingletonWrapperT<Support::SqlDataTypeUtilities>::GetInstance();
    // How deep in nested arrays the table's rows lie; it is compared with each index column's
    // level below.
    const tolva_uint32 tableLevel = in_table.IsVirtual() ? MDSourcePath::ArrayLevel(in_table.m_sourceField) : 0;
    const tolva_wstring catalogName = tolva_wstring::CreateFromUTF8(in_catalogName);
    const tolva_wstring tableName = tolva_wstring::CreateFromUTF8(in_table.m_dsiiName);
    const Support::SharedPtr<DSI::ICollation> collation = DSI::DSIColumnMetadata::GetDefaultCollation();
    for (const MDColumnMetadata& column : in_table.m_columns)
    {
        if (column.m_hidden)
        {
            // Skipped columns take no number, so the n-th pair given to the sink corresponds to
            // the n-th position from MDTableMetadata::MapColumns.
            continue;
        }
        const tolva_int16 sqlType = PresentedSqlType(column.m_dsiiType, column.m_columnLength, in_settings);
        Support::AutoPtr<Support::SqlTypeMetadata> type(factory->CreateNewSqlTypeMetadata(sqlType));
        Support::AutoPtr<DSI::DSIColumnMetadata> description(new DSI::DSIColumnMetadata(collation));
        if (utilities->IsCharacterOrBinaryType(sqlType))
        {
            // Later choices override earlier ones: the binary default or the column's own length
            // is the start, then the whole-document column or a document or array source replaces
            // it, even for a binary type.
            tolva_uint32 length = utilities->IsBinaryType(sqlType) ? in_settings.m_defaultBinaryColumnLength
                                                                   : column.m_columnLength;
            if (column.m_sourceName == MD_JSON_COLUMN_SOURCE)
            {
                length = in_settings.m_jsonColumnSize;
            }
            else if ((MD_SOURCE_DOCUMENT == column.m_sourceType) || (MD_SOURCE_ARRAY == column.m_sourceType))
            {
                length = static_cast<tolva_uint32>(in_settings.m_defaultContainerColumnLength);
            }
            type->SetLengthOrIntervalPrecision(length);
            // The length is held in both the type and the description, and the two must agree.
            description->m_charOrBinarySize = length;
        }
        if (utilities->IsExactNumericType(sqlType))
        {
            // A precision above 38, such as 40, is not applied and the type keeps the one it was
            // created with; the scale is set either way.
            if (column.m_precision <= 38)
            {
                type->SetPrecision(column.m_precision);
            }
            type->SetScale(column.m_scale);
        }
        if (utilities->IsTimeType(sqlType))
        {
            type->SetPrecision(in_settings.m_ignoreTimestampPrecisionFromSchemaMap
                                   ? static_cast<tolva_int16>(in_settings.m_defaultTimestampPrecision)
                                   : column.m_precision);
        }
        description->m_name = tolva_wstring::CreateFromUTF8(column.m_dsiiName);
        description->m_label = description->m_name;
        description->m_catalogName = catalogName;
        description->m_tableName = tableName;
        description->m_unnamed = false;
        // Any key role, index columns included, makes the column non-nullable.
        description->m_nullable = (KeyType::KEY_NONE == column.m_keyType) ? DSI::DSI_NULLABLE : DSI::DSI_NO_NULLS;
        // An index at the table's own array level or deeper is read-only, while one of an
        // enclosing array stays writable: in a table at level 2, a level 1 index can be written
        // and a level 2 index cannot.
        const bool readOnlyIndex =
            (KeyType::KEY_INDEX == column.m_keyType) && (MDSourcePath::ArrayLevel(column.m_sourceName) >= tableLevel);
        description->m_updatable = readOnlyIndex ? DSI::DSI_READ_ONLY : DSI::DSI_WRITE;
        // The sink may detach both pointers, so neither may be used after this call. Whatever it
        // leaves behind is freed at the end of the iteration.
        in_sink(type, description);
    }
}

Support::AutoPtr<DSI::DSIResultSetColumns> MDResultSetMetadata::Create(const std::string& in_catalogName,
                                                                       const MDTableMetadata& in_table,
                                                                       const MDSettings& in_settings)
{
    Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    BuildColumns(in_catalogName, in_table, in_settings,
                 [&](Support::AutoPtr<Support::SqlTypeMetadata>& io_type,
                     Support::AutoPtr<DSI::DSIColumnMetadata>& io_description) {
                     // Detaching hands both objects to the new column; without it the AutoPtrs
                     // would free them while the column still pointed to them.
                     columns->AddColumn(new DSI::DSIResultSetColumn(io_type.Detach(), io_description.Detach()));
                 });
    return columns;
}

// The table must not be null, as it is dereferenced at once. The result shares ownership of it, so
// the table lives at least as long as its description.
std::shared_ptr<const MDTableDescription> MDResultSetMetadata::Describe(std::shared_ptr<const MDTableMetadata> in_table,
                                                                       const MDSettings& in_settings)
{
    std::vector<MDTableDescription::Column> columns;
    BuildColumns(in_table->m_catalogName, *in_table, in_settings,
                 [&](Support::AutoPtr<Support::SqlTypeMetadata>& io_type,
                     Support::AutoPtr<DSI::DSIColumnMetadata>& io_description) {
                     MDTableDescription::Column column;
                     column.m_type.reset(io_type.Detach());
                     column.m_description.reset(io_description.Detach());
                     columns.push_back(std::move(column));
                 });
    // The table pointer is moved only now that BuildColumns has finished reading through it; moved
    // earlier, it would be null there.
    return std::make_shared<const MDTableDescription>(std::move(in_table), std::move(columns));
}

} // namespace DocODBC
} // namespace Tolva
