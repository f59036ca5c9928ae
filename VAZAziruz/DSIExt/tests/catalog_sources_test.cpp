// Tests of catalog sources: CatalogSources.
#include "engine_test_support.h"

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "VAZAziruz/DSIExt/DSIExtCatalogSchemasOnlyMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtCatalogsOnlyMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtSchemasOnlyMetadataSource.h"
#include "VAZAziruz/DSIExt/DSIExtTablesMetadataSource.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace EngineTest;

namespace {

// The tests run catalog requests against a test engine whose table list the fixture fills, then
// compare chosen result columns as text, with "<NULL>" standing for a null in arguments and
// expected rows alike. Requests made through Catalog return the engine's finished, sorted result;
// other checks build a metadata source directly or call the sort specification builder alone. The
// fixture starts with three tables in catalogs A and B. A test that needs others adds them before
// its request, because the engine's list is what the request works from.
typedef std::vector<std::vector<std::string>> CatalogRows;

// Keeps a null restriction apart from an empty one: "<NULL>" becomes a default-built string, while
// any other text, "" included, is converted from UTF-8.
std::vector<Variant> CatalogArguments(const std::vector<std::string>& in_texts)
{
    std::vector<Variant> arguments;
    for (const std::string& text : in_texts)
    {
        arguments.push_back(("<NULL>" == text) ? Variant(tolva_wstring()) : Variant(tolva_wstring::CreateFromUTF8(text)));
    }
    return arguments;
}

class CatalogSources : public ::testing::Test
{
protected:
    CatalogSources() : m_engine(new EngineTestDataEngine(m_objects.m_statement.Get()))
    {
        // Listed out of order: the results come sorted.
        AddTable("B", "<NULL>", "items", {{"sku", SQL_VARCHAR}});
        // Three columns here against two in customers and one in items let the ordinal tests see
        // where one table ends and the next begins.
        AddTable("A", "<NULL>", "orders", {{"id", SQL_INTEGER}, {"note", SQL_WVARCHAR}, {"total", SQL_DOUBLE}});
        AddTable("A", "<NULL>", "customers", {{"id", SQL_INTEGER}, {"name", SQL_VARCHAR}});
    }

    void AddTable(const std::string& in_catalog, const std::string& in_schema, const std::string& in_name,
                  std::vector<std::pair<std::string, tolva_int16>> in_columns)
    {
        EngineTestTable table;
        table.m_identifier = Named(in_catalog, in_schema, in_name);
        // The column list is captured by value because the function runs after AddTable has
        // returned.
        table.m_open = [in_columns]() { return MakeMemoryTable(in_columns); };
        m_engine->m_tables.push_back(table);
    }

    AutoPtr<IResult> Catalog(DSIMetadataTableID in_table, const std::vector<Variant>& in_arguments)
    {
        return AutoPtr<IResult>(m_engine->MakeNewMetadataResult(in_table, in_arguments, tolva_wstring("\\"),
                                                                tolva_wstring("\""), false));
    }

    // Declared before m_engine so that it is built first and destroyed last; the engine is
    // constructed from its statement.
    EngineTestObjects m_objects;
    std::unique_ptr<EngineTestDataEngine> m_engine;
};

TEST_F(CatalogSources, TablesAreListedSortedByCatalogAndName)
{
    // The arguments follow SQLTables: catalog, schema, table name and table type. The nulls leave
    // their fields unrestricted and "%" matches every name.
    AutoPtr<IResult> result(Catalog(DSI_TABLES_METADATA, CatalogArguments({"<NULL>", "<NULL>", "%", "<NULL>"})));
    const CatalogRows expected = {
        {"A", "<NULL>", "customers", "TABLE", "<NULL>"},
        {"A", "<NULL>", "orders", "TABLE", "<NULL>"},
        {"B", "<NULL>", "items", "TABLE", "<NULL>"},
    };
    EXPECT_EQ(expected, ReadRows(*result, {0, 1, 2, 3, 4}));
}

// SQLTables' special forms: the distinct catalogs, schemas, or pairs of
// both, in ODBC's order, whatever order the helper lists its tables in.
// A helper that lists an empty schema has none: TABLE_SCHEM is NULL, and
// a schema it does have is listed as it is.
TEST_F(CatalogSources, AnEmptySchemaOfTheHelperIsListedAsNull)
{
    // One table with an empty schema and one with a real schema share catalog C, so restricting to
    // "C" keeps the fixture's own tables out of the result.
    AddTable("C", "", "parts", {{"id", SQL_INTEGER}});
    AddTable("C", "S", "bins", {{"id", SQL_INTEGER}});
    AutoPtr<IResult> result(Catalog(DSI_TABLES_METADATA, CatalogArguments({"C", "<NULL>", "%", "<NULL>"})));
    const CatalogRows expected = {
        {"C", "<NULL>", "parts", "TABLE"},
        {"C", "S", "bins", "TABLE"},
    };
    EXPECT_EQ(expected, ReadRows(*result, {0, 1, 2, 3}));
}

TEST_F(CatalogSources, TheListingFormsOfTablesAreDistinctAndSorted)
{
    // With these two, A holds the null schema and s1, and B holds the null schema and s2. That
    // gives four catalog and schema pairs but three distinct schemas, with the null one first.
    AddTable("B", "s2", "more", {{"id", SQL_INTEGER}});
    AddTable("A", "s1", "other", {{"id", SQL_INTEGER}});
    const struct
    {
        const char* m_name;
        DSIMetadataTableID m_table;
        std::vector<std::string> m_arguments;
        // The result columns to compare; the pair form checks just the first two.
        std::vector<tolva_uint16> m_columns;
        CatalogRows m_expected;
    } cases[] = {
        {"catalogs", DSI_CATALOGONLY_METADATA, {}, {0, 1, 2}, {{"A", "<NULL>", "<NULL>"}, {"B", "<NULL>", "<NULL>"}}},
        // The schemas of every catalog: the catalog restriction is null.
        {"schemas", DSI_SCHEMAONLY_METADATA, {"<NULL>"}, {0, 1, 2}, {{"<NULL>", "<NULL>", "<NULL>"},
                                                              {"<NULL>", "s1", "<NULL>"},
                                                              {"<NULL>", "s2", "<NULL>"}}},
        {"catalogs and schemas", DSI_CATALOGSCHEMAONLY_METADATA, {"<NULL>", "<NULL>"}, {0, 1},
         {{"A", "<NULL>"}, {"A", "s1"}, {"B", "<NULL>"}, {"B", "s2"}}},
    };
    for (const auto& c : cases)
    {
        AutoPtr<IResult> result(Catalog(c.m_table, CatalogArguments(c.m_arguments)));
        EXPECT_EQ(c.m_expected, ReadRows(*result, c.m_columns)) << c.m_name;
    }
}

TEST_F(CatalogSources, TablesTakeTheNamePatternThemselves)
{
    // Shares the prefix "ord" with orders, so the pattern has to return both, while customers and
    // items do not match it.
    AddTable("A", "<NULL>", "orders2", {{"id", SQL_INTEGER}});
    AutoPtr<IResult> result(Catalog(DSI_TABLES_METADATA, CatalogArguments({"<NULL>", "<NULL>", "ord%", "<NULL>"})));
    const CatalogRows expected = {{"A", "orders"}, {"A", "orders2"}};
    EXPECT_EQ(expected, ReadRows(*result, {0, 2}));
}

TEST_F(CatalogSources, ColumnsRestartTheirOrdinalPerTableAndDescribeTheirTypes)
{
    AutoPtr<IResult> result(Catalog(DSI_COLUMNS_METADATA, CatalogArguments({"<NULL>", "<NULL>", "%", "%"})));
    // TABLE_CAT, TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_SIZE, BUFFER_LENGTH,
    // DECIMAL_DIGITS, NUM_PREC_RADIX, SQL_DATA_TYPE, CHAR_OCTET_LENGTH,
    // ORDINAL_POSITION, IS_NULLABLE.
    const std::vector<tolva_uint16> columns = {0, 2, 3, 4, 6, 7, 8, 9, 13, 15, 16, 17};
    const CatalogRows rows = ReadRows(*result, columns);
    // The checks below index rows 0 to 5, so a wrong count has to stop the test here. The tables
    // give 2 + 3 + 1 = 6 columns.
    ASSERT_EQ(6u, rows.size());
    // Index 10 is a place in the list of requested columns above, where it holds result column 16,
    // ORDINAL_POSITION.
    const std::vector<std::string> positions = {rows[0][10], rows[1][10], rows[2][10],
                                                rows[3][10], rows[4][10], rows[5][10]};
    // Customers counts 1, 2, then orders 1, 2, 3, then items 1: the counter goes back to 1 at each
    // new table.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "1", "2", "3", "1"}), positions);
    // COLUMN_SIZE and BUFFER_LENGTH are filled in from the row itself, so this comparison pins the
    // other ten values.
    EXPECT_EQ((std::vector<std::string>{"A", "customers", "id", "4", rows[0][4], rows[0][5], "0", "10", "4", "<NULL>",
                                        "1", "YES"}),
              rows[0]);
    EXPECT_EQ("orders", rows[3][1]);
    EXPECT_EQ("note", rows[3][2]);
    // -9 is SQL_WVARCHAR, the type the fixture gave note.
    EXPECT_EQ("-9", rows[3][3]);
    // A wide column: 4 bytes a character for CHAR_OCTET_LENGTH, UTF-16 code units for BUFFER_LENGTH.
    EXPECT_EQ(std::to_string(4 * std::stoi(rows[3][4])), rows[3][9]);
    EXPECT_EQ("total", rows[4][2]);
    // 8 is SQL_DOUBLE.
    EXPECT_EQ("8", rows[4][3]);
    EXPECT_EQ("<NULL>", rows[4][6]) << "no decimal digits for a double";
    EXPECT_EQ("items", rows[5][1]);
}

TEST_F(CatalogSources, AColumnPatternStaysWithTheResult)
{
    // "n%" keeps name and note. Both still report ordinal 2, their place in the whole table, so
    // columns that the pattern drops are counted too.
    AutoPtr<IResult> result(Catalog(DSI_COLUMNS_METADATA, CatalogArguments({"<NULL>", "<NULL>", "%", "n%"})));
    const CatalogRows expected = {{"customers", "name", "2"}, {"orders", "note", "2"}};
    EXPECT_EQ(expected, ReadRows(*result, {2, 3, 16}));
}

// A listed table the engine cannot find leaves no silent gap: the other
// tables' columns come with a warning naming it.
TEST_F(CatalogSources, AListedTableNotFoundIsReportedAndTheOthersListed)
{
    EngineTestTable missing;
    // m_open stays unset, which makes this a table that is listed but cannot be found. The quote
    // in the name shows how the warning's text escapes it.
    missing.m_identifier = Named("A", "<NULL>", "gone\"table");
    m_engine->m_tables.push_back(missing);
    AutoPtr<IResult> result(Catalog(DSI_COLUMNS_METADATA, CatalogArguments({"<NULL>", "<NULL>", "%", "%"})));
    // The rows are read before the listener is checked, so the warning is seen whether it is
    // posted while the result is made or while it is read. Six is the count without the extra
    // table.
    EXPECT_EQ(6u, ReadRows(*result, {3}).size());
    ASSERT_EQ(1u, m_objects.m_listener.m_posts.size());
    // The null schema appears as a bare NULL, unlike the quoted names, and -1/-1 means that no row
    // or column applies.
    EXPECT_EQ("warning 01000 ListedTableNotOpened(\"A\",NULL,\"gone\\\"table\") -1/-1",
              m_objects.m_listener.m_posts[0].Text());
}

TEST_F(CatalogSources, AListedTableThatFailsToOpenFailsTheCall)
{
    EngineTestTable failing;
    failing.m_identifier = Named("A", "<NULL>", "broken");
    // Unlike a table that is not found, this one throws while opening. The error reaches the
    // caller even though its own key says that the table was not found.
    failing.m_open = []() -> SharedPtr<DSIExtResultSet> {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND)));
    };
    m_engine->m_tables.push_back(failing);
    // No row is read inside the lambda, so the failure has to come out of making the result.
    const ErrorException error =
        ErrorOf([&] { Catalog(DSI_COLUMNS_METADATA, CatalogArguments({"<NULL>", "<NULL>", "%", "%"})); });
    EXPECT_EQ("TableOrViewNotFound", EngineKeyOf(error));
    EXPECT_EQ("42S02", EngineStateOf(error));
}

TEST_F(CatalogSources, TypeInformationIsSortedByTypeWithItsFixedDescriptions)
{
    // SQL_ALL_TYPES asks for every type instead of one.
    AutoPtr<IResult> result(Catalog(DSI_TYPE_INFO_METADATA, {Variant(static_cast<tolva_int16>(SQL_ALL_TYPES))}));
    // TYPE_NAME, DATA_TYPE, COLUMN_SIZE, LITERAL_PREFIX, LITERAL_SUFFIX, CREATE_PARAMS, SEARCHABLE.
    const CatalogRows rows = ReadRows(*result, {0, 1, 2, 3, 4, 5, 8});
    ASSERT_EQ(36u, rows.size()) << "every listed type once";
    // Compares each row with the one before it, as numbers because text order would misplace
    // negative codes. Equal neighbours pass, since two rows may share a DATA_TYPE.
    for (size_t i = 1; i < rows.size(); ++i)
    {
        EXPECT_LE(std::stoi(rows[i - 1][1]), std::stoi(rows[i][1])) << "row " << i;
    }
    // Keyed by the text of DATA_TYPE, so for a code that occurs twice the last row is the one
    // kept.
    std::map<std::string, std::vector<std::string>> byType;
    for (const std::vector<std::string>& row : rows)
    {
        byType[row[1]] = row;
    }
    // Skips the type name and the code, leaving size, prefix, suffix, parameters and
    // searchability. 12 is SQL_VARCHAR.
    EXPECT_EQ((std::vector<std::string>{"510", "'", "'", "max length", "3"}),
              std::vector<std::string>(byType["12"].begin() + 2, byType["12"].end()));
    // -3 is SQL_VARBINARY: it has a literal prefix but no suffix, and its 0 means that it cannot
    // be used in a search condition.
    EXPECT_EQ((std::vector<std::string>{"32767", "0x", "<NULL>", "max length", "0"}),
              std::vector<std::string>(byType["-3"].begin() + 2, byType["-3"].end()));
    // 93 is SQL_TYPE_TIMESTAMP.
    EXPECT_EQ((std::vector<std::string>{"29", "'", "'", "<NULL>", "3"}),
              std::vector<std::string>(byType["93"].begin() + 2, byType["93"].end()));
    // Here the index counts from the type name, so 2 is the column size, 5 the create parameters
    // and 6 the searchability. The codes 1, -4 and 3 are SQL_CHAR, SQL_LONGVARBINARY and
    // SQL_DECIMAL.
    EXPECT_EQ("255", byType["1"][2]);
    EXPECT_EQ("2147483647", byType["-4"][2]);
    EXPECT_EQ("precision,scale", byType["3"][5]);
    EXPECT_EQ("2", byType["3"][6]);
}

TEST_F(CatalogSources, ADataStoreChoosesItsTypesAndMayRepeatOne)
{
    // Tells the first offer of SQL_VARCHAR from the second. The rule's test of the type comes
    // first, so offers of other types do not advance it.
    int varcharOffers = 0;
    m_engine->m_typeRule = [&varcharOffers](SqlTypeInfo& io_type) -> tolva_int32 {
        if ((SQL_VARCHAR == io_type.m_sqlType) && (0 == varcharOffers++))
        {
            // Lists the type unchanged, at size 510, and asks for it to be offered once more.
            return DSIExtTypeInfoMetadataSource::TYPE_LIST_AND_REPEAT;
        }
        const bool kept = (SQL_VARCHAR == io_type.m_sqlType) || (SQL_INTEGER == io_type.m_sqlType);
        if (SQL_VARCHAR == io_type.m_sqlType)
        {
            // Reached on the second offer of SQL_VARCHAR, when the counter is already 1. The edit
            // shows up in that row alone, so the result holds both 510 and 100.
            io_type.m_columnSize = 100;
        }
        return kept ? DSIExtTypeInfoMetadataSource::TYPE_LIST : DSIExtTypeInfoMetadataSource::TYPE_SKIP;
    };
    AutoPtr<IResult> result(Catalog(DSI_TYPE_INFO_METADATA, {Variant(static_cast<tolva_int16>(SQL_ALL_TYPES))}));
    // SQL_INTEGER, code 4, sorts before the two SQL_VARCHAR rows, which stay in the order they
    // were offered.
    const CatalogRows expected = {{"4", "10"}, {"12", "510"}, {"12", "100"}};
    EXPECT_EQ(expected, ReadRows(*result, {1, 2}));
}

TEST_F(CatalogSources, WithoutAHelperTheHelperTablesAreRefused)
{
    m_engine->m_hasHelper = false;
    // Both requests depend on the helper to list tables, so each is refused with an error instead
    // of giving an empty result.
    for (DSIMetadataTableID table : {DSI_TABLES_METADATA, DSI_COLUMNS_METADATA})
    {
        const ErrorException error = ErrorOf([&] { Catalog(table, CatalogArguments({"<NULL>", "<NULL>", "%", "%"})); });
        EXPECT_EQ("FuncNotSupported", EngineKeyOf(error));
        EXPECT_EQ("HYC00", EngineStateOf(error));
    }
}

TEST_F(CatalogSources, KeysAndStatisticsOfATableWithoutIndexes)
{
    AutoPtr<IResult> keys(Catalog(DSI_PRIMARY_KEYS_METADATA, CatalogArguments({"A", "<NULL>", "orders"})));
    EXPECT_TRUE(ReadRows(*keys, {3}).empty());
    // A name that matches no table also gives an empty result and no error, just like a table
    // without a key.
    AutoPtr<IResult> unknown(Catalog(DSI_PRIMARY_KEYS_METADATA, CatalogArguments({"A", "<NULL>", "nothing"})));
    EXPECT_TRUE(ReadRows(*unknown, {3}).empty());
}

TEST_F(CatalogSources, SortSpecificationsOfTheCatalogTables)
{
    struct Case
    {
        DSIMetadataTableID m_table;
        bool m_isOLEDB;
        DSIMetadataRestrictions m_restrictions;
        std::vector<tolva_uint16> m_columns;
    };
    // The names "p" and "f" are arbitrary; the cases differ in which of the two restrictions is
    // present.
    DSIMetadataRestrictions bothKeys;
    bothKeys[DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG] = tolva_wstring("p");
    bothKeys[DSI_FOREIGN_KEY_TABLE_NAME_COLUMN_TAG] = tolva_wstring("f");
    DSIMetadataRestrictions foreignOnly;
    foreignOnly[DSI_FOREIGN_KEY_TABLE_NAME_COLUMN_TAG] = tolva_wstring("f");
    // For foreign keys the restrictions choose the order. With a primary key table given, rows
    // sort by the foreign table's columns 4, 5, 6; with the foreign table alone, by the primary
    // table's 0, 1, 2. Both end with the key sequence, column 8, and without either restriction
    // there is no sort.
    const Case cases[] = {
        {DSI_TABLES_METADATA, false, {}, {3, 0, 1, 2}},
        {DSI_COLUMNS_METADATA, false, {}, {0, 1, 2, 16}},
        {DSI_COLUMNS_METADATA, true, {}, {0, 1, 2}},
        {DSI_FOREIGN_KEYS_METADATA, false, bothKeys, {4, 5, 6, 8}},
        {DSI_FOREIGN_KEYS_METADATA, false, foreignOnly, {0, 1, 2, 8}},
        {DSI_FOREIGN_KEYS_METADATA, false, {}, {}},
        {DSI_TYPE_INFO_METADATA, false, {}, {1, 0}},
        {DSI_TYPE_INFO_METADATA, true, {}, {}},
        {DSI_STATISTICS_METADATA, false, {}, {0, 1, 2, 3, 6, 4, 5, 7}},
        {DSI_JDBC_UDT_METADATA, true, {}, {4, 0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        // The specifications come back through this vector, so each case starts with an empty one.
        std::vector<SESortSpec> specs;
        DSIExtSqlDataEngine::BuildMetadataSortSpecs(c.m_table, c.m_restrictions, c.m_isOLEDB, specs);
        std::vector<tolva_uint16> columns;
        for (const SESortSpec& spec : specs)
        {
            columns.push_back(spec.m_column);
            EXPECT_TRUE(spec.m_isAscending);
        }
        EXPECT_EQ(c.m_columns, columns) << "table " << c.m_table << (c.m_isOLEDB ? " OLE DB" : " ODBC");
    }
    std::vector<SESortSpec> specs;
    // An unknown table number raises an error, which keeps it apart from a known table that simply
    // has no sort order.
    EXPECT_EQ("InvalidMetadataTableID", EngineKeyOf(ErrorOf([&] {
                  DSIExtSqlDataEngine::BuildMetadataSortSpecs(static_cast<DSIMetadataTableID>(22), {}, false, specs);
              })));
}

// The sources on their own, as a data store's factory may make them.
TEST_F(CatalogSources, ListingSourcesRestrictWithoutPatternsAndKeepDistinctNames)
{
    // Drops the fixture's tables, so the counts below rest on these three alone. Two catalogs
    // differ only in case.
    m_engine->m_tables.clear();
    AddTable("Sales", "<NULL>", "ORDERS", {{"id", SQL_INTEGER}});
    AddTable("sales", "<NULL>", "orders2", {{"id", SQL_INTEGER}});
    AddTable("Sales", "<NULL>", "x", {{"id", SQL_INTEGER}});
    DSIMetadataRestrictions byName;
    // "orders" finds "ORDERS", so case is ignored, yet "orders2" is left out, so the whole name
    // has to match.
    byName[DSI_TABLE_NAME_COLUMN_TAG] = tolva_wstring("orders");
    DSIExtTablesMetadataSource tables(byName, m_engine->CreateMetadataHelper(), m_engine.get());
    AutoPtr<SqlTypeMetadata> text(NewTypeMetadata(SQL_WVARCHAR));
    AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*text));
    std::vector<std::string> names;
    // A source starts before its first row, so Move has to succeed once before any value is read.
    while (tables.Move(DSI_DIR_NEXT, 0))
    {
        tables.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA);
        // The cell holds raw bytes, so the text is rebuilt from its length and the encoding of its
        // type.
        names.push_back(tolva_wstring(data->GetBuffer(), static_cast<tolva_int32>(data->GetLength()),
                                      text->GetEncoding()).GetAsUTF8());
    }
    EXPECT_EQ(std::vector<std::string>{"ORDERS"}, names);
    EXPECT_EQ("InvalidColumnNum", EngineKeyOf(ErrorOf([&] {
                  // COLUMN_NAME does not belong to a listing of tables, and asking for it raises
                  // an error instead of returning null.
                  tables.GetMetadata(DSI_COLUMN_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA);
              })));
    // This source is walked forward; a move to the first row is refused.
    const ErrorException backwards = ErrorOf([&] { tables.Move(DSI_DIR_FIRST, 0); });
    EXPECT_EQ("ResultSetTraverseDirNotSupported", EngineKeyOf(backwards));
    EXPECT_EQ(std::vector<std::string>{"0"}, SupportTest::ShapeOf(backwards).m_params);

    DSIExtCatalogsOnlyMetadataSource catalogs({}, m_engine->CreateMetadataHelper());
    int catalogRows = 0;
    while (catalogs.Move(DSI_DIR_NEXT, 0))
    {
        ++catalogRows;
    }
    EXPECT_EQ(2, catalogRows) << "Sales and sales are two catalogs, each once";
    DSIExtSchemasOnlyMetadataSource schemas({}, m_engine->CreateMetadataHelper());
    // Asserted because the next line needs a current row. The three tables share one null schema,
    // so a single row is expected.
    ASSERT_TRUE(schemas.Move(DSI_DIR_NEXT, 0));
    schemas.GetMetadata(DSI_SCHEMA_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA);
    EXPECT_TRUE(data->IsNull());
    EXPECT_FALSE(schemas.Move(DSI_DIR_NEXT, 0)) << "the null schema once";
    DSIExtCatalogSchemasOnlyMetadataSource pairs({}, m_engine->CreateMetadataHelper());
    int pairRows = 0;
    while (pairs.Move(DSI_DIR_NEXT, 0))
    {
        ++pairRows;
    }
    // Two tables share Sales with the null schema and count as one pair; sales with the null
    // schema is the other.
    EXPECT_EQ(2, pairRows);
    // A source cannot work without a helper, so a null one is already refused by the constructor.
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([] {
                  DSIExtCatalogsOnlyMetadataSource none({}, AutoPtr<DSIExtMetadataHelper>());
              })));
}

} // namespace

// A source's number fills the whole cell, whatever width its column has in
// that result (ORDINAL_POSITION is SMALLINT in one result, INTEGER in another).
TEST_F(CatalogSources, WholeNumbersFillTheirCellsWidth)
{
    // 70000 does not fit 16 bits and -5000000000 does not fit 32, so a write through too narrow a
    // type would change the value.
    const struct
    {
        SQLSMALLINT m_type;
        tolva_int64 m_value;
    } cases[] = {{SQL_TINYINT, -3}, {SQL_SMALLINT, 7}, {SQL_INTEGER, 70000}, {SQL_INTEGER, 2}, {SQL_BIGINT, -5000000000LL}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_type);
        AutoPtr<SqlTypeMetadata> type(NewTypeMetadata(c.m_type));
        AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*type));
        // Bytes that are not written keep 0xFF and spoil the value read back. On a little-endian
        // machine, 2 written as two bytes into a four-byte cell would read as 0xFFFF0002, which is
        // -65534.
        std::memset(data->GetBuffer(), 0xFF, data->GetLength());
        DSIExtMetadataOutput::Whole(c.m_value, data.Get());
        tolva_int64 read = 0;
        // Reads through the width of the column's type; reading every cell as 64 bits would run
        // past the narrower ones.
        switch (c.m_type)
        {
            case SQL_TINYINT: read = *static_cast<tolva_int8*>(data->GetBuffer()); break;
            case SQL_SMALLINT: read = *static_cast<tolva_int16*>(data->GetBuffer()); break;
            case SQL_INTEGER: read = *static_cast<tolva_int32*>(data->GetBuffer()); break;
            default: read = *static_cast<tolva_int64*>(data->GetBuffer()); break;
        }
        EXPECT_FALSE(data->IsNull());
        EXPECT_EQ(c.m_value, read);
    }
    // The narrow writers follow the cell too.
    AutoPtr<SqlTypeMetadata> integer(NewTypeMetadata(SQL_INTEGER));
    AutoPtr<SqlData> cell(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*integer));
    std::memset(cell->GetBuffer(), 0xFF, cell->GetLength());
    // The value comes from a 16-bit writer but the cell has 32 bits. If just two bytes were
    // written, the 0xFF fill would leave -65533 on a little-endian machine.
    DSIExtMetadataOutput::Int16(3, cell.Get());
    EXPECT_EQ(3, *static_cast<tolva_int32*>(cell->GetBuffer()));
}
