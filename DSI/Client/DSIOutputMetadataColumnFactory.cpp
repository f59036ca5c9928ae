// Builds the ordered output columns of a catalog call, named for the application's ODBC version, OLE DB or JDBC.
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"

#include "DSI/Client/DSICatalogColumnDefinitions.h"
#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIEnvironmentValue.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Client/DSIOutputColumnRules.h"
#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "DSI/IStatement.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

namespace {

// Turns a table's list of column definitions into column objects in two passes. The first pass
// takes each definition's tag to its rule, picks the name for the calling application, asks the
// catalog helper for sizes and collations, and appends the column to the caller's vector. The
// second pass runs only when a metadata source is given and has overrides, and swaps those into
// the finished columns by tag. Finding the position of a tag reads the same definitions and builds
// nothing.
const tolva_int32 JDBC_DATA_ACCESS_API = 1;

// The setting is read from the environment above the statement's connection; a value other than 1
// counts as not JDBC.
bool IsJdbcEnvironment(IStatement& in_statement)
{
    return JDBC_DATA_ACCESS_API == DSIEnvironmentValue::GetInt32(
                                       *in_statement.GetParentConnection()->GetParentEnvironment(),
                                       DSI_ENV_DATA_ACCESS_API, 0);
}

// Fills in what the output columns have in common: label equal to name, read-only, not usable in a
// search condition. The holder frees the object if a string conversion throws; after Detach the
// caller must take ownership.
DSIColumnMetadata* NewOutputColumnMetadata(SharedPtr<ICollation> in_collation, const char* in_name,
                                           bool in_isNullable)
{
    AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata(in_collation));
    metadata->m_label = tolva_wstring(in_name);
    metadata->m_name = tolva_wstring(in_name);
    metadata->m_autoUnique = false;
    metadata->m_caseSensitive = false;
    metadata->m_unnamed = false;
    metadata->m_searchable = DSI_PRED_NONE;
    metadata->m_updatable = DSI_READ_ONLY;
    metadata->m_nullable = in_isNullable ? DSI_NULLABLE : DSI_NO_NULLS;
    return metadata.Detach();
}

// The length goes into both the SQL type and the column metadata, so the two agree: with 128, the
// type's length and m_charOrBinarySize are both 128. Both possible types are wide-character ones.
DSIOutputMetadataColumn* CreateStringColumn(SqlTypeMetadataFactory& in_metadataFactory,
                                            DSIOutputMetadataColumnTag in_outputColumnTag,
                                            DSIDerivedMetadataColumnID in_derivedColumnID, tolva_uint32 in_maxLength,
                                            const char* in_columnName, SharedPtr<ICollation> in_collation,
                                            bool in_isNullable, bool in_isVarLen)
{
    AutoPtr<SqlTypeMetadata> type(in_metadataFactory.CreateNewSqlTypeMetadata(
        in_isVarLen ? SQL_WVARCHAR : SQL_WCHAR, false, TDW_BUFFER_OWNED));
    type->SetLengthOrIntervalPrecision(in_maxLength);
    AutoPtr<DSIColumnMetadata> metadata(NewOutputColumnMetadata(in_collation, in_columnName, in_isNullable));
    metadata->m_charOrBinarySize = in_maxLength;
    return new DSIOutputMetadataColumn(type.Detach(), metadata.Detach(), in_outputColumnTag, in_derivedColumnID);
}

DSIOutputMetadataColumn* CreateDSIMetadataColumn(IStatement& in_statement, DSIMetadataTableID in_metadataTableID,
                                                 DSIOutputMetadataColumnTag in_outputColumnTag,
                                                 DSIDerivedMetadataColumnID in_derivedColumnID,
                                                 const DSIDataEngine::CatalogFunctionHelper& in_catalogFunctionHelper,
                                                 bool in_isOledb, bool in_isJDBC, bool in_isOdbc3)
{
    const DSIOutputColumnRules::Rule* rule = DSIOutputColumnRules::GetRule(in_outputColumnTag);
    // Must come before the rule is dereferenced below. Tag 51, for example, has no rule and ends
    // here.
    if (nullptr == rule)
    {
        DSIClientErrors::ThrowInvalidColumnTag(in_outputColumnTag);
    }
    const DSIOutputColumnRules::NameContext context = {in_metadataTableID, in_isOledb, in_isOdbc3, in_isJDBC};
    const char* name = DSIOutputColumnRules::GetName(*rule, context);
    // Only the finished column carries the created tag. The rule and the helper are still asked
    // with the requested one, so for 119 the size is looked up under 119 while the column reports
    // 15.
    const DSIOutputMetadataColumnTag tag = DSIOutputColumnRules::GetCreatedTag(in_outputColumnTag);
    SqlTypeMetadataFactory& factory = in_statement.GetParentConnection()->GetSqlTypeMetadataFactory();
    // Character columns leave here, because their length and collation come from the helper. The
    // rest use the default collation and the signedness in the rule.
    if (rule->m_isCharacter)
    {
        return CreateStringColumn(factory, tag, in_derivedColumnID,
                                  in_catalogFunctionHelper.GetColumnSize(in_outputColumnTag, in_metadataTableID), name,
                                  in_catalogFunctionHelper.GetStringCollation(in_outputColumnTag, in_metadataTableID),
                                  rule->m_isNullable, SQL_WVARCHAR == rule->m_sqlType);
    }
    AutoPtr<SqlTypeMetadata> type(factory.CreateNewSqlTypeMetadata(rule->m_sqlType, rule->m_isUnsigned,
                                                                   TDW_BUFFER_OWNED));
    AutoPtr<DSIColumnMetadata> metadata(
        NewOutputColumnMetadata(DSIColumnMetadata::GetDefaultCollation(), name, rule->m_isNullable));
    // These two columns also need a size from the helper when their rule is not a character one.
    // It is set on the column metadata only; the type is left as the factory made it.
    if ((DSI_CHAR_MAX_LENGTH == in_outputColumnTag) || (DSI_IS_NULL_COLUMN_TAG == in_outputColumnTag))
    {
        metadata->m_charOrBinarySize = in_catalogFunctionHelper.GetColumnSize(in_outputColumnTag, in_metadataTableID);
    }
    return new DSIOutputMetadataColumn(type.Detach(), metadata.Detach(), tag, in_derivedColumnID);
}

} // namespace

// Columns are appended in definition order, which is the order of the result set. Nothing already
// in the vector is removed.
void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
    IStatement* in_statement, DSIMetadataTableID in_metadataTableID, bool in_isOledb, bool in_isOdbc3,
    std::vector<DSIOutputMetadataColumn*>& out_metadataColumns,
    const DSIDataEngine::CatalogFunctionHelper& in_catalogFunctionHelper, const DSIMetadataSource* in_metadataSource)
{
    TOLVA_ASSERT(in_statement);
    tolva_uint16 count = 0;
    const CatalogColumnDef* definitions =
        DSICatalogColumnDefinitions::GetColumnDefinitions(in_metadataTableID, in_isOledb, count);
    // Checked before the first column is made, so an unknown table leaves the caller's vector
    // unchanged.
    if (nullptr == definitions)
    {
        DSIClientErrors::ThrowInvalidMetadataTableID(in_metadataTableID);
    }
    const bool isJDBC = IsJdbcEnvironment(*in_statement);
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        // The holder keeps the column until the vector has it. Detaching before push_back would
        // leak the column if the vector could not grow.
        AutoPtr<DSIOutputMetadataColumn> column(
            CreateDSIMetadataColumn(*in_statement, in_metadataTableID, definitions[i].ColumnTag,
                                    definitions[i].DerivedColumnID, in_catalogFunctionHelper, in_isOledb, isJDBC,
                                    in_isOdbc3));
        out_metadataColumns.push_back(column.Get());
        column.Detach();
    }
    if (nullptr == in_metadataSource)
    {
        return;
    }
    // The source fills these two maps independently, so a tag may have a new type, new column
    // metadata, or both.
    AutoValueMap<DSIOutputMetadataColumnTag, SqlTypeMetadata> types;
    AutoValueMap<DSIOutputMetadataColumnTag, DSIColumnMetadata> metadata;
    in_metadataSource->GetOverriddenColumnMetadata(types, metadata);
    if (types.empty() && metadata.empty())
    {
        return;
    }
    // The lookup uses the created tag, so an override for a column defined as 119 has to be stored
    // under 15. The loop covers the whole vector, including columns that were in it before the
    // call.
    for (DSIOutputMetadataColumn* column : out_metadataColumns)
    {
        const DSIOutputMetadataColumnTag tag = column->GetOutputMetadataColumnTag();
        AutoPtr<SqlTypeMetadata> type(types.Detach(tag));
        AutoPtr<DSIColumnMetadata> columnMetadata(metadata.Detach(tag));
        // A part is replaced as a whole, not merged: overriding column metadata must bring its own
        // name, label and nullability, since those set from the rule go with the old part. The two
        // holders then free the old parts at the end of each round.
        column->ReplaceMetadata(type, columnMetadata);
    }
}

// The helper lives on the stack for this call only, so it serves while the columns are built and
// is gone afterwards.
void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
    IStatement* in_statement, DSIMetadataTableID in_metadataTableID, bool in_isOledb, bool in_isOdbc3,
    std::vector<DSIOutputMetadataColumn*>& out_metadataColumns, const DSIMetadataSource* in_metadataSource)
{
    TOLVA_ASSERT(in_statement);
    const DSIDataEngine::CatalogFunctionHelper helper(in_statement->GetParentConnection());
    PopulateDSIOutputMetadataColumnList(in_statement, in_metadataTableID, in_isOledb, in_isOdbc3,
                                        out_metadataColumns, helper, in_metadataSource);
}

// Searches the definitions as listed, before GetCreatedTag is applied: a column defined as 119 is
// found by 119, not by 15. The first match wins.
tolva_uint16 DSIOutputMetadataColumnFactory::MapColumnTagToResultIndex(DSIMetadataTableID in_metadataTableID,
                                                                       DSIOutputMetadataColumnTag in_tag)
{
    tolva_uint16 count = 0;
    const CatalogColumnDef* definitions =
        DSICatalogColumnDefinitions::GetColumnDefinitions(in_metadataTableID, false, count);
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        if (in_tag == definitions[i].ColumnTag)
        {
            return i;
        }
    }
    // Cannot be mistaken for a position: count is 16 bits wide, so the highest index the loop can
    // return is 65534.
    return 65535;
}

} // namespace DSI
} // namespace Tolva
