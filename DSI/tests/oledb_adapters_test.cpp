// The OLE DB schema-rowset adapters over catalog results.
#include "catalog_support.h"

#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/Client/OLEDB/SchemaResultAdapters.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace CatalogTest;

namespace OledbAdapterTests {

// Feeds scripted catalog rows through the schema-rowset adapters and compares the delivered cells
// as text. Rows go into a RowSource, a FilteredMetadataResult lays them out in the OLE DB column
// order of one metadata table, and the adapter takes over that result and converts cells for the
// reader. A derived fixture covers the provider-types adapter, which also reorders rows, filters
// them and rewrites their best-match flag. The last test goes through the catalog engine instead
// and checks when it adapts at all. Rows are scripted by column tag, but read by zero-based
// position in the OLE DB layout.
class OledbAdapters : public ::testing::Test
{
protected:
    // A catalog result in the OLE DB layout of in_table over scripted rows.
    AutoPtr<IResult> Wrapped(DSIMetadataTableID in_table, std::vector<CatalogRow> in_rows)
    {
        std::vector<DSIOutputMetadataColumn*> columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(m_objects.m_statement.Get(), in_table, true,
                                                                            true, columns, nullptr);
        // The filter list stays empty so that this layer drops no scripted row; a row missing from
        // a test's output was left out by the adapter.
        std::vector<DSIMetadataFilter*> filters;
        return AutoPtr<IResult>(
            new FilteredMetadataResult(new RowSource(DSIMetadataRestrictions(), std::move(in_rows)), columns, filters,
                                       nullptr, false));
    }

    // Builds the adapter for in_table and hands it the wrapped rows. CreateAdapter returns null
    // for a table without an adapter, so in_table must be one of those that
    // OnlyTheirTablesHaveAdapters lists as having one.
    AutoPtr<SchemaResultAdapter> Adapted(DSIMetadataTableID in_table, std::vector<CatalogRow> in_rows)
    {
        AutoPtr<SchemaResultAdapter> adapter = SchemaResultAdapters::CreateAdapter(in_table);
        adapter->TakeResult(Wrapped(in_table, std::move(in_rows)));
        return adapter;
    }

    // One column of every row, for rows that differ in one tag.
    std::vector<std::string> Converted(DSIMetadataTableID in_table, tolva_int32 in_tag,
                                       const std::vector<CatalogCell>& in_values, tolva_uint16 in_column,
                                       const CatalogRow& in_rest = CatalogRow())
    {
        std::vector<CatalogRow> rows;
        for (const CatalogCell& value : in_values)
        {
            // in_rest supplies the cells that the rows share. The varying cell is set after the
            // copy, so it wins if in_rest holds the same tag.
            CatalogRow row = in_rest;
            row[in_tag] = value;
            rows.push_back(row);
        }
        AutoPtr<SchemaResultAdapter> adapter = Adapted(in_table, rows);
        return ColumnValues(*adapter, in_column);
    }

    // at() throws for a position past the layout, so a wrong column number fails the test instead
    // of reading beyond the names.
    std::string ColumnName(IResult& in_result, tolva_uint16 in_column)
    {
        return ColumnNames(in_result).at(in_column);
    }

    // Declared before m_objects, so the services are built first and destroyed last. Adapters are
    // locals of the tests and are gone before either member.
    CatalogServices m_services;
    TestObjects m_objects;
};

// Eight metadata tables have an adapter. For the other three a null pointer is the regular answer
// and not an error; the engine test below shows such a table served by its plain filtered result.
TEST_F(OledbAdapters, OnlyTheirTablesHaveAdapters)
{
    for (DSIMetadataTableID table :
         {DSI_TABLE_PRIVILEGES_METADATA, DSI_COLUMNS_METADATA, DSI_COLUMN_PRIVILEGES_METADATA,
          DSI_FOREIGN_KEYS_METADATA, DSI_PRIMARY_KEYS_METADATA, DSI_PROCEDURES_METADATA,
          DSI_PROCEDURES_COLUMNS_METADATA, DSI_TYPE_INFO_METADATA})
    {
        EXPECT_FALSE(SchemaResultAdapters::CreateAdapter(table).IsNull()) << table;
    }
    for (DSIMetadataTableID table : {DSI_TABLES_METADATA, DSI_CATALOGONLY_METADATA, DSI_STATISTICS_METADATA})
    {
        EXPECT_TRUE(SchemaResultAdapters::CreateAdapter(table).IsNull()) << table;
    }
}

// The exact text YES becomes 1. Lower-case yes, NO and the empty text become 0, and a NULL cell
// stays NULL instead of turning into 0. The same five cells run through both privilege tables,
// where the flag sits at position 6 and at position 9.
TEST_F(OledbAdapters, GrantableIsABoolean)
{
    const std::vector<CatalogCell> grantable{CatalogCell::Text("YES"), CatalogCell::Text("yes"),
                                             CatalogCell::Text("NO"), CatalogCell::Text(""), CatalogCell::Null()};
    EXPECT_EQ((std::vector<std::string>{"1", "0", "0", "0", "<NULL>"}),
              Converted(DSI_TABLE_PRIVILEGES_METADATA, DSI_ISGRANTABLE_COLUMN_TAG, grantable, 6));
    EXPECT_EQ((std::vector<std::string>{"1", "0", "0", "0", "<NULL>"}),
              Converted(DSI_COLUMN_PRIVILEGES_METADATA, DSI_ISGRANTABLE_COLUMN_TAG, grantable, 9));
    // An adapter over no rows still describes its columns, so names and types can be checked
    // without a Move.
    AutoPtr<SchemaResultAdapter> adapter = Adapted(DSI_TABLE_PRIVILEGES_METADATA, {});
    EXPECT_EQ("IS_GRANTABLE", ColumnName(*adapter, 6));
    // The scripted cells are text, but the column must be described as a bit to agree with the
    // converted 1 and 0.
    EXPECT_EQ(SQL_BIT, adapter->GetSelectColumns()->GetColumn(6)->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_NO_NULLS, adapter->GetSelectColumns()->GetColumn(6)->IsNullable());
}

// The type code at position 11 is computed from two source cells, the SQL type and the unsigned
// attribute. SQL_INTEGER gives 19 when the attribute is 1 and 3 when it is 0.
TEST_F(OledbAdapters, ColumnTypesBecomeOledbTypeCodes)
{
    CatalogRow unsignedInteger;
    unsignedInteger[DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG] = CatalogCell::Int16(1);
    EXPECT_EQ((std::vector<std::string>{"19"}),
              Converted(DSI_COLUMNS_METADATA, DSI_DATA_TYPE_COLUMN_TAG, {CatalogCell::Int16(SQL_INTEGER)}, 11,
                        unsignedInteger));
    CatalogRow signedInteger;
    signedInteger[DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG] = CatalogCell::Int16(0);
    EXPECT_EQ((std::vector<std::string>{"3"}),
              Converted(DSI_COLUMNS_METADATA, DSI_DATA_TYPE_COLUMN_TAG, {CatalogCell::Int16(SQL_INTEGER)}, 11,
                        signedInteger));
    // Neither row sets the unsigned attribute. A missing attribute counts as signed, so
    // SQL_INTEGER gives 3 again, and SQL_WVARCHAR gives 130.
    EXPECT_EQ((std::vector<std::string>{"3", "130"}),
              Converted(DSI_COLUMNS_METADATA, DSI_DATA_TYPE_COLUMN_TAG,
                        {CatalogCell::Int16(SQL_INTEGER), CatalogCell::Int16(SQL_WVARCHAR)}, 11));
    // Nullability follows the same text-to-flag conversion as the grantable column.
    EXPECT_EQ((std::vector<std::string>{"1", "0"}),
              Converted(DSI_COLUMNS_METADATA, DSI_IS_NULLABLE_COLUMN_TAG,
                        {CatalogCell::Text("YES"), CatalogCell::Text("NO")}, 10));
    // The procedure-columns layout has its type code at position 9 instead of 11, so a position
    // from one table must not be reused for another.
    EXPECT_EQ((std::vector<std::string>{"134"}), Converted(DSI_PROCEDURES_COLUMNS_METADATA, DSI_DATA_TYPE_COLUMN_TAG,
                                                           {CatalogCell::Int16(SQL_TYPE_TIME)}, 9));

    AutoPtr<SchemaResultAdapter> adapter = Adapted(DSI_COLUMNS_METADATA, {});
    EXPECT_EQ("ORDINAL_POSITION", ColumnName(*adapter, 6));
    EXPECT_EQ("CHARACTER_OCTET_LENGTH", ColumnName(*adapter, 14));
    EXPECT_EQ("TABLE_NAME", ColumnName(*adapter, 2));
    // DATA_TYPE needs the unsigned attribute.
    adapter->SetDataNeeded(11, true);
    EXPECT_TRUE(adapter->GetDataNeeded(11));
    // Position 28 was not requested by the test. The adapter marks it because converting position
    // 11 reads it; if the source skipped that cell, an unsigned integer would come out with the
    // signed code. Position 10 shows that unrelated columns stay unmarked.
    EXPECT_TRUE(adapter->GetDataNeeded(28));
    EXPECT_FALSE(adapter->GetDataNeeded(10));
}

// Rule numbers become words: 0 is CASCADE, 2 SET NULL, 3 NO ACTION and 4 SET DEFAULT. Rule 1 has
// no word here and is delivered as NULL, so a reader can't tell it from a NULL source cell.
TEST_F(OledbAdapters, RulesAndProcedureTypesTakeOledbValues)
{
    EXPECT_EQ((std::vector<std::string>{"CASCADE", "<NULL>", "SET NULL", "NO ACTION", "SET DEFAULT", "<NULL>"}),
              Converted(DSI_FOREIGN_KEYS_METADATA, DSI_FOREIGN_KEY_UPDATE_RULE_COLUMN_TAG,
                        {CatalogCell::Int16(0), CatalogCell::Int16(1), CatalogCell::Int16(2), CatalogCell::Int16(3),
                         CatalogCell::Int16(4), CatalogCell::Null()},
                        13));
    EXPECT_EQ(
        (std::vector<std::string>{"CASCADE"}),
        Converted(DSI_FOREIGN_KEYS_METADATA, DSI_FOREIGN_KEY_DELETE_RULE_COLUMN_TAG, {CatalogCell::Int16(0)}, 14));
    // Procedure types move up by one: 0 becomes 1 and 2 becomes 3.
    EXPECT_EQ((std::vector<std::string>{"1", "3"}),
              Converted(DSI_PROCEDURES_METADATA, DSI_PROCEDURE_TYPE_COLUMN_TAG,
                        {CatalogCell::Int16(0), CatalogCell::Int16(2)}, 3));
}

// Columns without a conversion pass through with their source value, though the layout may rename
// them: the key sequence is delivered under the name ORDINAL.
TEST_F(OledbAdapters, OtherColumnsAreReadAsTheyAre)
{
    CatalogRow row;
    row[DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG] = CatalogCell::Text("orders");
    row[DSI_KEY_SEQ_COLUMN_TAG] = CatalogCell::Int16(2);
    AutoPtr<SchemaResultAdapter> adapter = Adapted(DSI_PRIMARY_KEYS_METADATA, {row});
    EXPECT_EQ("ORDINAL", ColumnName(*adapter, 6));
    ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("orders", CellText(*adapter, 2));
    // A complete value says that nothing remains.
    AutoPtr<SqlData> data(SqlDataFactory().CreateNewSqlData(adapter->GetSelectColumns()->GetColumn(2)->GetMetadata()));
    // The last argument limits how much is delivered, and -1 lifts the limit. A limit of 3 cannot
    // take all of "orders", so the second call returns true to say that more remains.
    EXPECT_FALSE(adapter->RetrieveData(2, data.Get(), 0, -1));
    EXPECT_TRUE(adapter->RetrieveData(2, data.Get(), 0, 3));
    // The call throws instead of returning zero rows, which would look like the end of the data.
    // Callers have to ask IsBulkFetchSupported first, and it answers false here.
    EXPECT_EQ("InvalidOperation", KeyOf([&]() { adapter->BulkFetch(1, {}); }));
    std::set<unsigned int> columns;
    EXPECT_FALSE(adapter->IsBulkFetchSupported(columns));
    // One row was scripted, so the second Move finds the end.
    EXPECT_FALSE(adapter->Move(DSI_DIR_NEXT, 0));
}

// A type-information row: name, SQL type and best-match flag (-1 for NULL).
CatalogRow ProviderRow(const char* in_name, tolva_int16 in_sqlType, int in_bestMatch)
{
    CatalogRow row;
    row[DSI_DATA_TYPE_NAME_COLUMN_TAG] = CatalogCell::Text(in_name);
    row[DSI_DATA_TYPE_COLUMN_TAG] = CatalogCell::Int16(in_sqlType);
    // Nullable 1 and searchable 3 are the same for all rows made here.
    // ValuesTakeOledbConventionsAndAreReadInPieces relies on them and expects 1 and 4 back.
    row[DSI_NULLABLE_COLUMN_TAG] = CatalogCell::Int16(1);
    row[DSI_SEARCHABLE_COLUMN_TAG] = CatalogCell::Int16(3);
    // Leaving the tag out is what makes the cell NULL. Storing 0 would be an explicit "not the
    // best match", which is a different input for the adapter.
    if (in_bestMatch >= 0)
    {
        row[DSI_BEST_MATCH_COLUMN_TAG] = CatalogCell::Byte(static_cast<tolva_uint8>(in_bestMatch));
    }
    return row;
}

// Runs type rows through a provider-types adapter and lists what comes out, so that one comparison
// covers order, filtering and the rewritten best-match flag.
class ProviderTypes : public OledbAdapters
{
protected:
    // "name:best" of each delivered row.
    std::vector<std::string> Delivered(std::vector<CatalogRow> in_rows, int in_typeFilter = -1, int in_bestFilter = -1)
    {
        ProviderTypesResultAdapter adapter;
        // Filters are set before the rows are handed over. A negative argument leaves a filter
        // unset, since 0 is itself a usable filter value.
        if (in_typeFilter >= 0)
        {
            adapter.SetTypeFilter(static_cast<tolva_uint16>(in_typeFilter));
        }
        // There are three cases: negative sets no filter, 1 selects the best matches and 0 selects
        // the remaining rows.
        if (in_bestFilter >= 0)
        {
            adapter.SetBestMatchFilter(1 == in_bestFilter);
        }
        adapter.TakeResult(Wrapped(DSI_TYPE_INFO_METADATA, std::move(in_rows)));
        adapter.SetCursorType(DSI_FORWARD_ONLY);
        std::vector<std::string> delivered;
        while (adapter.Move(DSI_DIR_NEXT, 1))
        {
            // Position 0 is the type name and position 19 the best-match flag as the adapter
            // delivers it, which may differ from the flag in the source row.
            delivered.push_back(CellText(adapter, 0) + ":" + CellText(adapter, 19));
        }
        return delivered;
    }
};

// Several source rows may claim to be the best match, and the adapter settles which one keeps the
// flag. VARCHAR and CHAR both come in with 1; VARCHAR keeps it and CHAR drops to 0, in either
// input order, so the choice does not depend on which row came first. CHAR in turn wins over
// LONGVARCHAR, and REAL over FLOAT. A NULL flag, as in the WCHAR row, is delivered as 0.
TEST_F(ProviderTypes, EachOledbTypeHasOneBestMatch)
{
    struct Case
    {
        std::vector<CatalogRow> m_rows;
        std::vector<std::string> m_delivered;
    } const cases[] = {
        {{ProviderRow("CHAR", SQL_CHAR, 1), ProviderRow("VARCHAR", SQL_VARCHAR, 1)}, {"VARCHAR:1", "CHAR:0"}},
        {{ProviderRow("VARCHAR", SQL_VARCHAR, 1), ProviderRow("CHAR", SQL_CHAR, 1)}, {"VARCHAR:1", "CHAR:0"}},
        {{ProviderRow("LONGVARCHAR", SQL_LONGVARCHAR, 1), ProviderRow("CHAR", SQL_CHAR, 1)},
         {"CHAR:1", "LONGVARCHAR:0"}},
        {{ProviderRow("REAL", SQL_REAL, 1), ProviderRow("FLOAT", SQL_FLOAT, 1)}, {"REAL:1", "FLOAT:0"}},
        {{ProviderRow("WCHAR", SQL_WCHAR, -1), ProviderRow("WVARCHAR", SQL_WVARCHAR, 1)}, {"WVARCHAR:1", "WCHAR:0"}},
        // An interval is never the best match but keeps what it said.
        {{ProviderRow("INTERVAL", SQL_INTERVAL_YEAR, 1), ProviderRow("INTEGER", SQL_INTEGER, 1)},
         {"INTEGER:1", "INTERVAL:1"}},
        {{ProviderRow("BINARY", SQL_BINARY, 0), ProviderRow("INTEGER", SQL_INTEGER, 1)}, {"INTEGER:1", "BINARY:0"}},
    };
    for (const Case& c : cases)
    {
        // The first expected row is printed as the label, since the cases carry no name of their
        // own.
        EXPECT_EQ(c.m_delivered, Delivered(c.m_rows)) << c.m_delivered.front();
    }
}

// The best-match filter looks at the settled flags and not at the source. All five rows come in
// with 1, yet asking for 0 finds FLOAT and CHAR, which lost theirs to REAL and VARCHAR. The source
// order is not kept either: INTEGER was scripted third and is delivered first.
TEST_F(ProviderTypes, FiltersPickTypesAndBestMatches)
{
    const std::vector<CatalogRow> rows{ProviderRow("CHAR", SQL_CHAR, 1), ProviderRow("VARCHAR", SQL_VARCHAR, 1),
                                       ProviderRow("INTEGER", SQL_INTEGER, 1), ProviderRow("REAL", SQL_REAL, 1),
                                       ProviderRow("FLOAT", SQL_FLOAT, 1)};
    EXPECT_EQ((std::vector<std::string>{"INTEGER:1", "REAL:1", "VARCHAR:1"}), Delivered(rows, -1, 1));
    EXPECT_EQ((std::vector<std::string>{"FLOAT:0", "CHAR:0"}), Delivered(rows, -1, 0));
    // Both CHAR and VARCHAR carry type code 129 here, so the type filter alone keeps the two;
    // adding the best-match filter 0 then leaves CHAR.
    EXPECT_EQ((std::vector<std::string>{"VARCHAR:1", "CHAR:0"}), Delivered(rows, 129));
    EXPECT_EQ((std::vector<std::string>{"CHAR:0"}), Delivered(rows, 129, 0));
    // A code that none of the five rows has gives an empty result, not an unfiltered one.
    EXPECT_TRUE(Delivered(rows, 72).empty());
}

TEST_F(ProviderTypes, ValuesTakeOledbConventionsAndAreReadInPieces)
{
    ProviderTypesResultAdapter adapter;
    adapter.TakeResult(Wrapped(DSI_TYPE_INFO_METADATA, {ProviderRow("0123456789", SQL_INTEGER, 1)}));
    // The row count is known before a cursor type is set or a row is fetched.
    tolva_uint64 count = 0;
    EXPECT_TRUE(adapter.GetRowCount(count));
    EXPECT_EQ(1u, count);
    EXPECT_TRUE(adapter.HasRowCount());
    adapter.SetCursorType(DSI_FORWARD_ONLY);
    ASSERT_TRUE(adapter.Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("DATA_TYPE", ColumnName(adapter, 1));
    EXPECT_EQ("3", CellText(adapter, 1));
    EXPECT_EQ("1", CellText(adapter, 6));
    EXPECT_EQ("4", CellText(adapter, 8)) << "SEARCHABLE counts from 1";
    // ProviderRow sets no cell for this column, and a tag missing from the row reads as NULL.
    EXPECT_EQ("<NULL>", CellText(adapter, 2));
    AutoPtr<SqlData> name(SqlDataFactory().CreateNewSqlData(adapter.GetSelectColumns()->GetColumn(0)->GetMetadata()));
    // The name has ten bytes. Offset 4 with limit 4 delivers "4567" and leaves two, so the call
    // returns true. Offset 8 delivers the last two and returns false. Offset 12 lies past the end
    // and gives an empty value without an error.
    EXPECT_TRUE(adapter.RetrieveData(0, name.Get(), 4, 4));
    EXPECT_EQ("4567", std::string(static_cast<const char*>(name->GetBuffer()), name->GetLength()));
    EXPECT_FALSE(adapter.RetrieveData(0, name.Get(), 8, 4));
    EXPECT_EQ("89", std::string(static_cast<const char*>(name->GetBuffer()), name->GetLength()));
    EXPECT_FALSE(adapter.RetrieveData(0, name.Get(), 12, 4));
    EXPECT_EQ(0u, name->GetLength());
    adapter.SetDataNeeded(3, true);
    EXPECT_TRUE(adapter.GetDataNeeded(3));
    adapter.CloseCursor();
    // The single row was already read. Closing the cursor does not rewind to it, so a further Move
    // still returns false.
    EXPECT_FALSE(adapter.Move(DSI_DIR_NEXT, 1));
}

TEST_F(OledbAdapters, TheEngineAdaptsOnlyForOledb)
{
    // The value 3 makes the environment count as OLE DB. That is half of the condition: the last
    // argument of MakeNewMetadataResult must be true as well.
    m_objects.m_environment->SetProperty(DSI_ENV_DATA_ACCESS_API, AttributeData::MakeNewInt32AttributeData(3));
    // The source ignores which table is asked for and returns the same two type rows, so
    // differences between the three results come from what the engine wraps around them.
    CatalogEngine engine(
        m_objects.m_statement.Get(), [](DSIMetadataTableID, const DSIMetadataRestrictions& in_restrictions) {
            return new RowSource(in_restrictions,
                                 {ProviderRow("CHAR", SQL_CHAR, 1), ProviderRow("INTEGER", SQL_INTEGER, 1)});
        });
    // The first argument ends up as the adapter's type filter: 129 lets CHAR through and drops
    // INTEGER, which a plain result would have delivered too.
    AutoPtr<IResult> types(engine.MakeNewMetadataResult(DSI_TYPE_INFO_METADATA,
                                                        {Variant(tolva_uint16(129)), Variant(tolva_wstring())},
                                                        tolva_wstring("\\"), tolva_wstring("\""), true));
    ASSERT_NE(nullptr, dynamic_cast<ProviderTypesResultAdapter*>(types.Get()));
    EXPECT_EQ((std::vector<std::string>{"CHAR"}), ColumnValues(*types, 0));
    AutoPtr<IResult> tables(engine.MakeNewMetadataResult(DSI_TABLES_METADATA,
                                                         Arguments({"<NULL>", "<NULL>", "<NULL>", "<NULL>"}),
                                                         tolva_wstring("\\"), tolva_wstring("\""), true));
    // This table has no adapter, so the filtered result itself is returned, although both OLE DB
    // conditions hold.
    EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(tables.Get()));
    EXPECT_EQ(9u, ColumnNames(*tables).size()) << "the OLE DB layout of SQLTables";
    // Without the identifier flag the API counts as ODBC.
    AutoPtr<IResult> plain(engine.MakeNewMetadataResult(DSI_COLUMNS_METADATA,
                                                        Arguments({"<NULL>", "<NULL>", "<NULL>", "<NULL>"}),
                                                        tolva_wstring("\\"), tolva_wstring("\""), false));
    // The columns table does have an adapter, so getting the filtered result back shows that the
    // flag alone turns adapting off.
    EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(plain.Get()));
}

} // namespace OledbAdapterTests
