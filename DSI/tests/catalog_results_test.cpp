// Catalog results end to end through the data engine, read as the ODBC layer
// reads them: arguments become filters and restrictions, the data store's
// source gives the rows, the result filters and shapes them.
#include "catalog_support.h"

#include "DSI/Client/BasicFilteredMetadataResult.h"
#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/Client/NullColumnsMetadataResult.h"
#include "Support/AutoVector.h"

#include <gtest/gtest.h>
#include <set>
#include <sqlext.h>

using namespace CatalogTest;

namespace CatalogResultTests {

// Checks catalog results from the call's arguments down to the cells read back. Tests through the
// engine call MakeNewMetadataResult, which gets a RowSource from the maker lambda where one is
// given, and then walk the result with Move and the support readers. RowSource logs the tags it is
// asked for, so a test can tell what was read from the source from what the result supplied
// itself. DirectResults goes round the engine and builds the result classes from a source, a
// column list and a filter list. A row has to be reached with Move before its cells are read.
CatalogRow TableRow(const char* in_catalog, const char* in_table, const char* in_type)
{
    CatalogRow row;
    // A cell left out reads as NULL from RowSource, which is a different case from an empty
    // catalog text. Building a std::string from a null pointer would be undefined.
    if (nullptr != in_catalog)
    {
        row[DSI_CATALOG_NAME_COLUMN_TAG] = CatalogCell::Text(in_catalog);
    }
    row[DSI_TABLE_NAME_COLUMN_TAG] = CatalogCell::Text(in_table);
    row[DSI_TABLE_TYPE_COLUMN_TAG] = CatalogCell::Text(in_type);
    return row;
}

// The rows set a NULL catalog beside an empty one and "view" beside "VIEW". They are built during
// static initialisation, before any CatalogServices exists, which works because a cell holds a
// std::string and a number, not a tolva_wstring. Expected lists in the tests follow this order, so
// moving or adding a row changes them.
const std::vector<CatalogRow> g_tables{
    TableRow("sales", "orders", "TABLE"),   TableRow("sales", "ordinals", "VIEW"),
    TableRow(nullptr, "customers", "SYSTEM TABLE"), TableRow("", "events", "view"),
    TableRow("hr", "people", "TABLE"),
};

// The engine is a member so that a test can look at its m_restrictions after the call. Results are
// locals of the test bodies and so are destroyed before the members here.
class CatalogResults : public ::testing::Test
{
protected:
    // SQLTables over g_tables with catalog, schema, table and types.
    AutoPtr<IResult> Tables(const std::vector<std::string>& in_arguments, RowSource** out_source = nullptr)
    {
        // Replaces the engine of an earlier call, so m_engine->m_restrictions belongs to the
        // latest one. The lambda takes out_source by value because the engine keeps it after this
        // method's parameters are gone.
        m_engine.reset(
            new CatalogEngine(m_objects.m_statement.Get(),
                              [out_source](DSIMetadataTableID, const DSIMetadataRestrictions& in_restrictions) {
                                  RowSource* source = new RowSource(in_restrictions, g_tables);
                                  // The source can report its 5 rows, so when a result gives no
                                  // count, the reason lies in the result's filters and not in the
                                  // source.
                                  source->m_knowsCount = true;
                                  // Lent to the test for reading m_reads. The test does not delete
                                  // it and may use it only while the result is alive.
                                  if (nullptr != out_source)
                                  {
                                      *out_source = source;
                                  }
                                  return source;
                              }));
        return AutoPtr<IResult>(m_engine->MakeNewMetadataResult(DSI_TABLES_METADATA, Arguments(in_arguments),
                                                                tolva_wstring("\\"), tolva_wstring("\""), false));
    }

    // Call it before Tables, where the arguments are turned into filters and restrictions. Tests
    // that don't call it expect the result to filter.
    void FilterInTheDriver(bool in_filter)
    {
        m_objects.m_driver->SetProperty(DSI_FILTER_METADATA_SOURCE,
                                        AttributeData::MakeNewUInt32AttributeData(in_filter ? 1 : 0));
    }

    // The order of these members matters: the services set the encodings, the platform and the
    // type factories before TestObjects is built, and go last. The engine is destroyed before the
    // statement it was given.
    CatalogServices m_services;
    TestObjects m_objects;
    std::unique_ptr<CatalogEngine> m_engine;
};

TEST_F(CatalogResults, PatternsSkipTheRowsThatFail)
{
    // The null arguments leave catalog, schema and type open, so the name alone decides: "ord%"
    // keeps "orders" and "ordinals" and drops the other three rows.
    AutoPtr<IResult> result = Tables({"<NULL>", "<NULL>", "ord%", "<NULL>"});
    EXPECT_EQ((std::vector<std::string>{"orders", "ordinals"}), ColumnValues(*result, 2));
    // ColumnValues has already run to the end; a further Move must stay there and not start again.
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    tolva_uint64 count = 0;
    EXPECT_FALSE(result->GetRowCount(count)) << "unknown while rows are filtered";
    EXPECT_FALSE(result->HasRowCount());
    EXPECT_EQ(RESULT_SET, result->GetResultType());
}

TEST_F(CatalogResults, WithoutFilteringTheSourceGetsEveryArgument)
{
    FilterInTheDriver(false);
    AutoPtr<IResult> result = Tables({"<NULL>", "<NULL>", "ord%", "<NULL>"});
    // The pattern reaches the source with its wildcard in place. RowSource doesn't act on
    // restrictions, so getting all 5 rows back shows that the result dropped none.
    EXPECT_EQ("ord%", m_engine->m_restrictions.at(DSI_TABLE_NAME_COLUMN_TAG).GetAsUTF8());
    EXPECT_EQ(5u, ColumnValues(*result, 2).size());
    tolva_uint64 count = 0;
    // With no row dropped, the source's own count holds for the result too.
    EXPECT_TRUE(result->GetRowCount(count));
    EXPECT_EQ(5u, count);
}

TEST_F(CatalogResults, TableTypesKeepTableAndViewRowsInAnyCase)
{
    // The list may have a space after a comma and a comma at its end. Values are compared whole
    // and without regard to case: 'view' keeps both "VIEW" and "view", while 'TABLE' does not keep
    // "SYSTEM TABLE", so "customers" is missing.
    AutoPtr<IResult> result = Tables({"<NULL>", "<NULL>", "<NULL>", "'TABLE', 'view',"});
    EXPECT_EQ((std::vector<std::string>{"orders", "ordinals", "events", "people"}), ColumnValues(*result, 2));
    // The type list is applied by the result's filter and is not passed to the source as a
    // restriction.
    EXPECT_EQ(0u, m_engine->m_restrictions.count(DSI_TABLE_TYPE_COLUMN_TAG));
    // An empty list differs from a null one: it names no type, so no row passes, where null lets
    // every type through.
    AutoPtr<IResult> none = Tables({"<NULL>", "<NULL>", "<NULL>", ""});
    EXPECT_TRUE(ColumnValues(*none, 2).empty());
}

TEST_F(CatalogResults, FiltersWorkInEveryWideEncoding)
{
    for (EncodingType encoding : {ENC_UTF16_LE, ENC_UTF32_LE, ENC_UTF8})
    {
        // Has to come before TestObjects, since a connection takes the encodings in force when it
        // is made. The fixture's own objects were made under UTF-8, hence the local set. The
        // fixture's services put the earlier encodings back at the end.
        CatalogServices::UseDataEncoding(encoding);
        TestObjects objects;
        CatalogEngine engine(objects.m_statement.Get(),
                             [](DSIMetadataTableID, const DSIMetadataRestrictions& in_restrictions) {
                                 return new RowSource(in_restrictions, g_tables);
                             });
        AutoPtr<IResult> result(engine.MakeNewMetadataResult(
            DSI_TABLES_METADATA, Arguments({"<NULL>", "<NULL>", "%s", "'TABLE', 'view',"}), tolva_wstring("\\"),
            tolva_wstring("\""), false));
        // "%s" fits "orders", "ordinals", "customers" and "events"; the type list then drops
        // "customers", a SYSTEM TABLE. Both the pattern and the list are thus put to the test in
        // each encoding.
        EXPECT_EQ((std::vector<std::string>{"orders", "ordinals", "events"}), ColumnValues(*result, 2)) << encoding;
    }
}

TEST_F(CatalogResults, AnEmptyCatalogGivesOnlyRowsWithoutOne)
{
    // An empty catalog is a condition, not a missing argument: it keeps the row whose catalog is
    // NULL and the one whose catalog is empty text, and drops "sales" and "hr".
    AutoPtr<IResult> result = Tables({"", "<NULL>", "<NULL>", "<NULL>"});
    EXPECT_EQ((std::vector<std::string>{"customers", "events"}), ColumnValues(*result, 2));
    AutoPtr<IResult> sales = Tables({"sales", "<NULL>", "<NULL>", "<NULL>"});
    EXPECT_EQ((std::vector<std::string>{"orders", "ordinals"}), ColumnValues(*sales, 2));
    // A catalog name is used twice, as a filter in the result and as a restriction for the source.
    // This reads the engine made by the second Tables call.
    EXPECT_EQ("sales", m_engine->m_restrictions.at(DSI_CATALOG_NAME_COLUMN_TAG).GetAsUTF8());
}

TEST_F(CatalogResults, AFailingFilterSkipsTheLaterOnes)
{
    RowSource* source = nullptr;
    // "hr" fits the last of the five rows only, so the first four stop at the catalog filter.
    AutoPtr<IResult> result = Tables({"hr", "<NULL>", "people", "<NULL>"}, &source);
    EXPECT_EQ((std::vector<std::string>{"people"}), ColumnValues(*result, 2));
    // Per row: catalog, then (where the catalog passed) schema, table and type;
    // the last read is the table name of the one row delivered.
    const std::vector<tolva_int32> expected{0, 0, 0, 0, 0, 1, 2, 3, 2};
    // The tags equal the column positions here. Four rows give one 0 each, the "hr" row gives 0,
    // 1, 2, 3, and CellText adds the closing 2. The schema is read although its argument is null.
    // Reordering the filters or caching a cell would change this list.
    EXPECT_EQ(expected, source->m_reads);
}

TEST_F(CatalogResults, TheTableTypesAreListed)
{
    // Without a maker, CatalogEngine falls back on the base engine, whose own source lists the
    // table types.
    CatalogEngine engine(m_objects.m_statement.Get(), nullptr);
    AutoPtr<IResult> result(engine.MakeNewMetadataResult(DSI_TABLETYPEONLY_METADATA, {}, tolva_wstring("\\"),
                                                         tolva_wstring("\""), false));
    EXPECT_EQ((std::vector<std::string>{"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}),
              ColumnNames(*result));
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("<NULL>", CellText(*result, 0));
    EXPECT_EQ("<NULL>", CellText(*result, 4));
    // Puts the cursor back before the first row. Without it ColumnValues would go on from the row
    // already fetched and miss "TABLE".
    result->CloseCursor();
    const std::vector<std::string> types = ColumnValues(*result, 3);
    EXPECT_EQ((std::vector<std::string>{"TABLE", "SYSTEM TABLE", "VIEW"}), types);
    EXPECT_EQ((std::set<std::string>{"SYSTEM TABLE", "TABLE", "VIEW"}),
              std::set<std::string>(types.begin(), types.end()));
    // The list was read to its end, so a second reading with the same outcome shows that closing
    // the cursor rewinds the source.
    result->CloseCursor();
    EXPECT_EQ(types, ColumnValues(*result, 3));
}

TEST_F(CatalogResults, ATableTypeIsReadInPieces)
{
    DSITableTypeOnlyMetadataSource source(DSIMetadataRestrictions(), {tolva_wstring("SYSTEM TABLE")});
    AutoPtr<SqlTypeMetadata> type(
        m_objects.m_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_WVARCHAR));
    AutoPtr<SqlData> data(SqlDataFactory().CreateNewSqlData(type.Get()));
    ASSERT_TRUE(source.Move(DSI_DIR_NEXT, 0));
    std::string text;
    tolva_signed_native offset = 0;
    bool more = true;
    while (more)
    {
        // Reads at most 5 bytes a call, so the 12 characters take at least three calls. The return
        // value says whether more is left.
        more = source.GetMetadata(DSI_TABLE_TYPE_COLUMN_TAG, data.Get(), offset, 5);
        // Decoding each piece by itself works because these characters take one byte each in the
        // fixture's UTF-8; a character split between two pieces would not survive.
        text += tolva_wstring(data->GetBuffer(), static_cast<tolva_int32>(data->GetLength()), type->GetEncoding())
                    .GetAsUTF8();
        // Moves on by what was delivered, not by the 5 asked for, since the last piece may be
        // shorter.
        offset += data->GetLength();
    }
    EXPECT_EQ("SYSTEM TABLE", text);
    EXPECT_EQ("InvalidColumnNum", KeyOf([&]() { source.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, data.Get(), 0, -1); }));
    EXPECT_EQ("ResultSetTraverseDirNotSupported", KeyOf([&]() { source.Move(DSI_DIR_FIRST, 0); }));
    // The refused move did not disturb the position: the single type has been read, so the source
    // is at its end, and it stays there on a second call.
    EXPECT_FALSE(source.Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(source.Move(DSI_DIR_NEXT, 0));
}

TEST_F(CatalogResults, WithoutASourceTheResultIsEmptyButShaped)
{
    CatalogEngine engine(m_objects.m_statement.Get(), nullptr);
    AutoPtr<IResult> result(engine.MakeNewMetadataResult(DSI_COLUMNS_METADATA,
                                                         Arguments({"<NULL>", "<NULL>", "t", "%"}), tolva_wstring("\\"),
                                                         tolva_wstring("\""), false));
    EXPECT_EQ(19u, ColumnNames(*result).size());
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    // Starts at a value other than 0, and the return value alone tells that the count is unknown.
    tolva_uint64 count = 9;
    EXPECT_FALSE(result->GetRowCount(count)) << "the empty source does not know its count";
    DSIEmptyMetadataSource empty;
    AutoPtr<SqlData> data(SqlDataFactory().CreateNewSqlData(result->GetSelectColumns()->GetColumn(0)->GetMetadata()));
    // False here means that no more data follows, not that the call failed; the holder is set to
    // NULL.
    EXPECT_FALSE(empty.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, data.Get(), 0, -1));
    EXPECT_TRUE(data->IsNull());
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { empty.GetCustomMetadata(1, data.Get(), 0, -1); }));
}

TEST_F(CatalogResults, NullDerivedColumnsAreNotAskedOfTheSource)
{
    RowSource* source = nullptr;
    CatalogEngine engine(m_objects.m_statement.Get(),
                         [&source](DSIMetadataTableID, const DSIMetadataRestrictions& in_restrictions) {
                             CatalogRow row;
                             row[DSI_CATALOG_NAME_COLUMN_TAG] = CatalogCell::Text("sales");
                             // A trap: if the result asked the source for the remarks, this text
                             // would come back instead of NULL.
                             row[DSI_REMARKS_COLUMN_TAG] = CatalogCell::Text("not this");
                             source = new RowSource(in_restrictions, {row});
                             return source;
                         });
    AutoPtr<IResult> result(engine.MakeNewMetadataResult(DSI_CATALOGONLY_METADATA, {}, tolva_wstring("\\"),
                                                         tolva_wstring("\""), false));
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("sales", CellText(*result, 0));
    EXPECT_EQ("<NULL>", CellText(*result, 4));
    // One read, for the catalog. The NULL in column 4 came from the result itself, and Move read
    // nothing because no filter was given.
    EXPECT_EQ((std::vector<tolva_int32>{0}), source->m_reads);
}

// A source with one extra column of its own.
class ExtraColumnSource : public RowSource
{
public:
    // Keeps a reference to the connection, which must outlive the source; the type of the extra
    // column is made from it.
    ExtraColumnSource(const DSIMetadataRestrictions& in_restrictions, IConnection& in_connection)
        : RowSource(in_restrictions, {TableRow("c", "t", "TABLE")}), m_connection(in_connection)
    {
    }

    void GetCustomColumns(std::vector<DSICustomMetadataColumn*>& out_columns) override
    {
        DSIColumnMetadata* metadata = new DSIColumnMetadata();
        metadata->m_name = tolva_wstring("COLLECTION_SIZE");
        // The 7 is the tag that comes back as in_customTag in GetCustomMetadata, which is how the
        // cell becomes 1000 + 7 = 1007. It is not the column's position, which is 5.
        out_columns.push_back(new DSICustomMetadataColumn(
            m_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER), metadata, 7));
    }
    bool GetCustomMetadata(tolva_uint16 in_customTag, SqlData* in_data, tolva_signed_native in_offset,
                           tolva_signed_native in_maxSize) override
    {
        return WriteCatalogCell(CatalogCell::Int32(1000 + in_customTag), in_data, in_offset, in_maxSize);
    }
    // Applies the table-name filter itself.
    void PassdownFilters(std::vector<DSIMetadataFilter*>& io_filters) override
    {
        for (auto filter = io_filters.begin(); filter != io_filters.end(); ++filter)
        {
            if (DSI_TABLE_NAME_COLUMN_TAG == (*filter)->GetTag())
            {
                // Taking a filter out of the list also takes over its ownership, so m_taken must
                // hold it before the entry goes.
                m_taken.reset(*filter);
                io_filters.erase(filter);
                // The erase made the iterator invalid, so the loop must not go on.
                return;
            }
        }
    }

    std::unique_ptr<DSIMetadataFilter> m_taken;

private:
    IConnection& m_connection;
};

TEST_F(CatalogResults, ExtraColumnsFollowTheStandardOnes)
{
    ExtraColumnSource* source = nullptr;
    CatalogEngine engine(m_objects.m_statement.Get(),
                         [this, &source](DSIMetadataTableID, const DSIMetadataRestrictions& in_restrictions) {
                             source = new ExtraColumnSource(in_restrictions, *m_objects.m_connection);
                             return source;
                         });
    // The name "zzz" does not fit the source's only row, "t". The row can be delivered only if the
    // result no longer holds the name filter.
    AutoPtr<IResult> result(engine.MakeNewMetadataResult(DSI_TABLES_METADATA,
                                                         Arguments({"<NULL>", "<NULL>", "zzz", "<NULL>"}),
                                                         tolva_wstring("\\"), tolva_wstring("\""), false));
    const std::vector<std::string> names = ColumnNames(*result);
    ASSERT_EQ(6u, names.size());
    EXPECT_EQ("COLLECTION_SIZE", names[5]);
    // The table-name filter went to the source, so the row is not dropped here.
    ASSERT_NE(nullptr, source->m_taken.get());
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("1007", CellText(*result, 5));
    AutoPtr<SqlData> data(SqlDataFactory().CreateNewSqlData(result->GetSelectColumns()->GetColumn(5)->GetMetadata()));
    // With 5 standard columns and 1 extra, the valid positions are 0 to 5, so 6 is the first one
    // refused, and the error carries that number as its parameter.
    const ErrorException error = ErrorOf([&]() { result->RetrieveData(6, data.Get(), 0, -1); });
    EXPECT_EQ("InvalidColumnNum", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("6", (*error.GetMessageParams())[0].GetAsUTF8());
    EXPECT_EQ("InvalidColumnNum", KeyOf([&]() { result->GetSelectColumns()->GetColumn(6); }));
}

TEST_F(CatalogResults, TheResultIsForwardOnlyAndReadCellByCell)
{
    AutoPtr<IResult> result = Tables({"<NULL>", "<NULL>", "<NULL>", "<NULL>"});
    result->SetCursorType(DSI_FORWARD_ONLY);
    result->SetFetchRowsetSize(10);
    const ErrorException cursor = ErrorOf([&]() { result->SetCursorType(static_cast<DSICursorType>(2)); });
    EXPECT_EQ("CursorTypeNotSupported", cursor.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { result->BulkFetch(1, {}); }));
    EXPECT_EQ("CellmarkingNotSupported", KeyOf([&]() { result->MarkCell(0); }));
    std::set<unsigned int> columns;
    EXPECT_FALSE(result->IsBulkFetchSupported(columns));
    result->SetDataNeeded(3, true);
    EXPECT_TRUE(result->GetDataNeeded(3));
    EXPECT_FALSE(result->GetDataNeeded(2));
    // A position beyond the 5 columns is answered with false, not with an error.
    EXPECT_FALSE(result->GetDataNeeded(40));
}

// The standard columns of a table over scripted rows, built directly.
class DirectResults : public CatalogResults
{
protected:
    // The columns are raw pointers that the caller owns until a result takes them over. A
    // FilteredMetadataResult that was built empties the vector; if its constructor throws, the
    // caller must delete them.
    std::vector<DSIOutputMetadataColumn*> Columns(DSIMetadataTableID in_table)
    {
        std::vector<DSIOutputMetadataColumn*> columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(m_objects.m_statement.Get(), in_table,
                                                                            false, true, columns, nullptr);
        return columns;
    }
};

TEST_F(DirectResults, StatisticsMayHideAscOrDesc)
{
    CatalogRow row;
    row[DSI_INDEX_SORT_SEQUENCE_COLUMN_TAG] = CatalogCell::Text("A");
    row[DSI_TABLE_NAME_COLUMN_TAG] = CatalogCell::Text("t");
    std::vector<DSIOutputMetadataColumn*> columns = Columns(DSI_STATISTICS_METADATA);
    std::vector<DSIMetadataFilter*> filters;
    FilteredMetadataResult result(new RowSource(DSIMetadataRestrictions(), {row}), columns, filters, nullptr, true);
    EXPECT_TRUE(columns.empty());
    ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("A", CellText(result, 9));
    // Takes effect on the row already fetched: the same cell turns from "A" to NULL without a new
    // Move, and other columns keep their values.
    result.SetIsSqlStatistics(true);
    EXPECT_EQ("<NULL>", CellText(result, 9));
    EXPECT_EQ("t", CellText(result, 2));
}

TEST_F(DirectResults, DerivedColumnsDependOnTheKindOfResult)
{
    std::vector<DSIMetadataFilter*> filters;
    std::vector<DSIOutputMetadataColumn*> basicColumns = Columns(DSI_CATALOGONLY_METADATA);
    // One row without cells is enough for Move to succeed; column 1 of this table is derived, so
    // its value isn't sought in the row.
    BasicFilteredMetadataResult basic(new RowSource(DSIMetadataRestrictions(), {CatalogRow()}), basicColumns, filters,
                                      nullptr, false);
    ASSERT_TRUE(basic.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("CannotGetDerivedDataOnBasicResult", KeyOf([&]() { CellText(basic, 1); }));
    // A fresh list, because the first result was given the other one.
    std::vector<DSIOutputMetadataColumn*> nullColumns = Columns(DSI_CATALOGONLY_METADATA);
    NullColumnsMetadataResult nulls(new RowSource(DSIMetadataRestrictions(), {CatalogRow()}), nullColumns, filters,
                                    nullptr);
    ASSERT_TRUE(nulls.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("<NULL>", CellText(nulls, 1));
    AutoPtr<SqlData> data(SqlDataFactory().CreateNewSqlData(nulls.GetSelectColumns()->GetColumn(1)->GetMetadata()));
    // NULL is given for known derived columns only; an ID that stands for none is an error.
    EXPECT_EQ("InvalidDerivedColumnID",
              KeyOf([&]() { nulls.GetDerivedMetadata(DSI_NO_DERIVED_COLUMN_ID, data.Get(), 0, -1); }));
}

TEST_F(DirectResults, ASourceIsRequired)
{
    std::vector<DSIOutputMetadataColumn*> columns = Columns(DSI_TABLES_METADATA);
    std::vector<DSIMetadataFilter*> filters;
    EXPECT_EQ("MetadataSourceNotFound",
              KeyOf([&]() { FilteredMetadataResult result(static_cast<DSIMetadataSource*>(nullptr), columns, filters,
                                                          nullptr, true); }));
    // The caller still owns what it passed.
    EXPECT_EQ(5u, columns.size());
    // The constructor threw, so no result exists to free the columns.
    for (DSIOutputMetadataColumn* column : columns)
    {
        delete column;
    }
}

TEST_F(CatalogResults, AFailedCallLeavesNothingBehind)
{
    CatalogEngine engine(m_objects.m_statement.Get(),
                         [](DSIMetadataTableID, const DSIMetadataRestrictions& in_restrictions) {
                             return new RowSource(in_restrictions, g_tables);
                         });
    EXPECT_EQ("InvalidMetadataTableID", KeyOf([&]() {
                  // The cast gets a number past the compiler that is not a known table, and the
                  // engine has to refuse it.
                  engine.MakeNewMetadataResult(static_cast<DSIMetadataTableID>(30), {}, tolva_wstring("\\"),
                                               tolva_wstring("\""), false);
              }));
    EXPECT_EQ("InvalidEscapeSequence", KeyOf([&]() {
                  // The C++ literal "a\\" is the text a\, so the escape character stands last with
                  // nothing after it to escape.
                  engine.MakeNewMetadataResult(DSI_TABLES_METADATA, Arguments({"<NULL>", "<NULL>", "a\\", "<NULL>"}),
                                               tolva_wstring("\\"), tolva_wstring("\""), false);
              }));
}

} // namespace CatalogResultTests
