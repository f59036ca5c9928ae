// The output columns of the catalog functions, as the ODBC layer sees them
// through the data engine's results: their number, names and types for ODBC 3,
// ODBC 2, JDBC and OLE DB applications.
#include "catalog_support.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "Support/AutoVector.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace CatalogTest;

namespace CatalogColumnTests {

// Checks the columns a catalog call puts out, by two routes. Names runs the whole call through a
// CatalogEngine and reads the names off its result; Columns asks the factory alone for the column
// objects, so that types, sizes, tags and derived ids can be looked at. Both work on the statement
// in m_objects, and the environment and connection behind it steer names and sizes, so a test sets
// a property first and makes the columns afterwards. GoogleTest builds a new fixture for each
// test, so no property carries over.
class CatalogColumns : public ::testing::Test
{
protected:
    // The select columns' names of a catalog call with in_arguments.
    std::vector<std::string> Names(DSIMetadataTableID in_table, const std::vector<Variant>& in_arguments)
    {
        // The result is declared after the engine and so is destroyed before it; the names go back
        // as strings of their own and outlive both.
        CatalogEngine engine(m_objects.m_statement.Get(), nullptr);
        AutoPtr<IResult> result(engine.MakeNewMetadataResult(in_table, in_arguments, tolva_wstring("\\"),
                                                             tolva_wstring("\""), false));
        return ColumnNames(*result);
    }

    void SetEnvironment(DSIEnvPropertyKey in_key, tolva_int32 in_value)
    {
        m_objects.m_environment->SetProperty(in_key, AttributeData::MakeNewInt32AttributeData(in_value));
    }

    // The columns the factory makes for a table, owned by the caller's holder.
    void Columns(DSIMetadataTableID in_table, bool in_isOledb, AutoVector<DSIOutputMetadataColumn>& out_columns,
                 const DSIMetadataSource* in_source = nullptr)
    {
        // The factory fills a plain vector of raw pointers, and TakeFrom passes them to the
        // caller's holder. When the factory throws, as for table 22 below, TakeFrom is not
        // reached.
        std::vector<DSIOutputMetadataColumn*> columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(m_objects.m_statement.Get(), in_table,
                                                                            in_isOledb, true, columns, in_source);
        out_columns.TakeFrom(columns);
    }

    const std::vector<Variant> m_fourNulls = Arguments({"<NULL>", "<NULL>", "<NULL>", "<NULL>"});
    // Type 0 is ODBC's SQL_ALL_TYPES: the call asks for every type, not for one.
    const std::vector<Variant> m_allTypes{Variant(tolva_int16(0))};
    // Members are built in this order and destroyed in reverse, so the services are there before
    // the test objects and until after them.
    CatalogServices m_services;
    TestObjects m_objects;
};

// The first eighteen are the columns ODBC defines for SQLColumns, in its order, and USER_DATA_TYPE
// comes after them. Comparing the whole list also catches a column that moved, which would break
// applications that bind by number.
TEST_F(CatalogColumns, SQLColumnsHasNineteenColumnsForOdbc3)
{
    const std::vector<std::string> expected{
        "TABLE_CAT",      "TABLE_SCHEM",    "TABLE_NAME",       "COLUMN_NAME",       "DATA_TYPE",
        "TYPE_NAME",      "COLUMN_SIZE",    "BUFFER_LENGTH",    "DECIMAL_DIGITS",    "NUM_PREC_RADIX",
        "NULLABLE",       "REMARKS",        "COLUMN_DEF",       "SQL_DATA_TYPE",     "SQL_DATETIME_SUB",
        "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE", "USER_DATA_TYPE"};
    EXPECT_EQ(expected, Names(DSI_COLUMNS_METADATA, m_fourNulls));
}

// An ODBC 2 application gets the same nineteen positions under other names: index 6 is COLUMN_SIZE
// in the test above and PRECISION here, while index 16 keeps its name.
TEST_F(CatalogColumns, Odbc2ApplicationsGetTheirOldNames)
{
    SetEnvironment(DSI_ENV_ODBC_VERSION, 2);
    const std::vector<std::string> columns = Names(DSI_COLUMNS_METADATA, m_fourNulls);
    ASSERT_EQ(19u, columns.size());
    EXPECT_EQ("TABLE_QUALIFIER", columns[0]);
    EXPECT_EQ("TABLE_OWNER", columns[1]);
    EXPECT_EQ("PRECISION", columns[6]);
    EXPECT_EQ("LENGTH", columns[7]);
    EXPECT_EQ("SCALE", columns[8]);
    EXPECT_EQ("RADIX", columns[9]);
    EXPECT_EQ("ORDINAL_POSITION", columns[16]);

    // SQLStatistics takes two small integers, unique and reserved, after its three names, so these
    // arguments are built as Variants by hand.
    const std::vector<std::string> statistics =
        Names(DSI_STATISTICS_METADATA, {Variant(tolva_wstring()), Variant(tolva_wstring()), Variant(tolva_wstring("t")),
                                        Variant(tolva_int16(0)), Variant(tolva_int16(0))});
    ASSERT_EQ(13u, statistics.size());
    EXPECT_EQ("SEQ_IN_INDEX", statistics[7]);
    EXPECT_EQ("COLLATION", statistics[9]);
}

TEST_F(CatalogColumns, SQLGetTypeInfoHasTwentyColumns)
{
    // The member names count columns from one, so m_column3 is checked against columns[2] and
    // m_column12 against columns[11]. The last case shows that the data access API alone brings
    // the older names, even with ODBC version 3.
    struct Case
    {
        tolva_int32 m_odbcVersion;
        tolva_int32 m_dataAccessAPI;
        const char* m_column3;
        const char* m_column12;
    } const cases[] = {
        {3, 0, "COLUMN_SIZE", "AUTO_UNIQUE_VALUE"},
        {2, 0, "PRECISION", "AUTO_INCREMENT"},
        {3, 1, "PRECISION", "AUTO_INCREMENT"},
    };
    for (const Case& c : cases)
    {
        // All rounds share one environment, so both properties are set each time; otherwise the
        // version 2 of the second case would still hold in the third.
        SetEnvironment(DSI_ENV_ODBC_VERSION, c.m_odbcVersion);
        SetEnvironment(DSI_ENV_DATA_ACCESS_API, c.m_dataAccessAPI);
        const std::vector<std::string> columns = Names(DSI_TYPE_INFO_METADATA, m_allTypes);
        ASSERT_EQ(20u, columns.size());
        EXPECT_EQ("TYPE_NAME", columns[0]);
        EXPECT_EQ(c.m_column3, columns[2]);
        EXPECT_EQ(c.m_column12, columns[11]) << c.m_odbcVersion << " " << c.m_dataAccessAPI;
        EXPECT_EQ("USER_DATA_TYPE", columns[19]);
    }
}

TEST_F(CatalogColumns, KeyColumnsAreNamedForTheirFunction)
{
    // The arguments are catalog, schema and table of the primary key, then the same three of the
    // foreign key. Only the foreign key result needs the PK prefix, as it names two tables in one
    // row.
    const std::vector<Variant> six = Arguments({"<NULL>", "<NULL>", "p", "<NULL>", "<NULL>", "f"});
    const std::vector<std::string> foreign = Names(DSI_FOREIGN_KEYS_METADATA, six);
    EXPECT_EQ((std::vector<std::string>{"PKTABLE_CAT", "PKTABLE_SCHEM", "PKTABLE_NAME", "PKCOLUMN_NAME"}),
              std::vector<std::string>(foreign.begin(), foreign.begin() + 4));
    EXPECT_EQ(14u, foreign.size());
    const std::vector<std::string> primary = Names(DSI_PRIMARY_KEYS_METADATA, Arguments({"<NULL>", "<NULL>", "p"}));
    EXPECT_EQ((std::vector<std::string>{"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"}),
              primary);
}

TEST_F(CatalogColumns, OnlyAscOrDescIsOfFixedLength)
{
    // The loop counts through the enum's numbers, so every id between the two ends must be a table
    // the factory knows; a gap would end the test with InvalidMetadataTableID.
    for (int table = DSI_TABLES_METADATA; table <= DSI_JDBC_UDT_METADATA; ++table)
    {
        AutoVector<DSIOutputMetadataColumn> columns;
        Columns(static_cast<DSIMetadataTableID>(table), false, columns);
        for (DSIOutputMetadataColumn* column : columns)
        {
            const tolva_int16 type = column->GetMetadata()->GetSqlType();
            EXPECT_NE(SQL_VARCHAR, type);
            // Comparing two truth values checks both directions: no other column is SQL_WCHAR, and
            // the sort sequence column is never anything else.
            EXPECT_EQ(SQL_WCHAR == type, DSI_INDEX_SORT_SEQUENCE_COLUMN_TAG == column->GetOutputMetadataColumnTag())
                << "table " << table << " tag " << column->GetOutputMetadataColumnTag();
            EXPECT_EQ(DSI_PRED_NONE, column->GetSearchable());
            EXPECT_EQ(DSI_READ_ONLY, column->GetUpdatable());
            EXPECT_FALSE(column->IsUnnamed());
        }
    }
    AutoVector<DSIOutputMetadataColumn> statistics;
    Columns(DSI_STATISTICS_METADATA, false, statistics);
    tolva_wstring name;
    statistics[9]->GetName(name);
    EXPECT_EQ("ASC_OR_DESC", name.GetAsUTF8());
    EXPECT_EQ(SQL_WCHAR, statistics[9]->GetMetadata()->GetSqlType());
    // One character is enough, since ODBC reports the order as A or D.
    EXPECT_EQ(1u, statistics[9]->GetColumnMetadata().m_charOrBinarySize);
}

TEST_F(CatalogColumns, NameColumnsAreAsLongAsTheConnectionAllows)
{
    AutoVector<DSIOutputMetadataColumn> columns;
    Columns(DSI_TABLES_METADATA, false, columns);
    EXPECT_EQ(1024u, columns[0]->GetColumnMetadata().m_charOrBinarySize);
    EXPECT_EQ(32u, columns[3]->GetColumnMetadata().m_charOrBinarySize);
    EXPECT_EQ(254u, columns[4]->GetColumnMetadata().m_charOrBinarySize);
    // The size is read from the connection when columns are made, so a second list is built after
    // the change: 1024 before, 77 after.
    m_objects.m_connection->SetProperty(DSI_CONN_MAX_CATALOG_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(77));
    AutoVector<DSIOutputMetadataColumn> limited;
    Columns(DSI_TABLES_METADATA, false, limited);
    EXPECT_EQ(77u, limited[0]->GetColumnMetadata().m_charOrBinarySize);
    const DSIDataEngine::CatalogFunctionHelper helper(m_objects.m_connection.Get());
    // Three characters hold YES or NO. The data type column below is a number and has no character
    // length, hence 0.
    EXPECT_EQ(3u, helper.GetColumnSize(DSI_ISGRANTABLE_COLUMN_TAG, DSI_TABLE_PRIVILEGES_METADATA));
    EXPECT_EQ(0u, helper.GetColumnSize(DSI_DATA_TYPE_COLUMN_TAG, DSI_COLUMNS_METADATA));
    EXPECT_EQ("InvalidColumnTag",
              KeyOf([&]() { helper.GetColumnSize(static_cast<DSIOutputMetadataColumnTag>(51), DSI_TABLES_METADATA); }));
    // DSI_UNIQUE_TAG is a real tag, but it stands for an argument of SQLStatistics and not for an
    // output column, so it is refused like the unknown number 51.
    EXPECT_EQ("InvalidColumnTag", KeyOf([&]() { helper.GetColumnSize(DSI_UNIQUE_TAG, DSI_STATISTICS_METADATA); }));
}

TEST_F(CatalogColumns, TheFormsOfSQLTablesKeepOrDropColumns)
{
    AutoVector<DSIOutputMetadataColumn> catalogs;
    Columns(DSI_CATALOGONLY_METADATA, false, catalogs);
    ASSERT_EQ(5u, catalogs.size());
    EXPECT_EQ(DSI_NO_DERIVED_COLUMN_ID, catalogs[0]->GetDerivedID());
    // ODBC's list of catalogs still has all five columns of SQLTables, with nulls in all but the
    // first. The OLE DB form below drops the empty ones and has two columns.
    for (size_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ(DSI_NULL_DERIVED_COLUMN_ID, catalogs[i]->GetDerivedID());
    }
    AutoVector<DSIOutputMetadataColumn> oledb;
    Columns(DSI_CATALOGONLY_METADATA, true, oledb);
    ASSERT_EQ(2u, oledb.size());
    tolva_wstring name;
    oledb[0]->GetName(name);
    EXPECT_EQ("CATALOG_NAME", name.GetAsUTF8());
    oledb[1]->GetName(name);
    EXPECT_EQ("DESCRIPTION", name.GetAsUTF8());
}

TEST_F(CatalogColumns, TagsMapToPositions)
{
    // Positions count from zero: REMARKS is the twelfth column of SQLColumns, so 11. A tag the
    // table lacks and an unknown table both give 65535, the largest 16-bit value, instead of an
    // error.
    EXPECT_EQ(11, DSIOutputMetadataColumnFactory::MapColumnTagToResultIndex(DSI_COLUMNS_METADATA,
                                                                              DSI_REMARKS_COLUMN_TAG));
    EXPECT_EQ(65535, DSIOutputMetadataColumnFactory::MapColumnTagToResultIndex(DSI_COLUMNS_METADATA,
                                                                                 DSI_GRANTOR_COLUMN_TAG));
    EXPECT_EQ(65535, DSIOutputMetadataColumnFactory::MapColumnTagToResultIndex(static_cast<DSIMetadataTableID>(40),
                                                                                 DSI_REMARKS_COLUMN_TAG));
    AutoVector<DSIOutputMetadataColumn> columns;
    // Making columns for an unknown table does throw, unlike the lookup above, and the message
    // carries the number as its parameter.
    const ErrorException error = ErrorOf([&]() { Columns(static_cast<DSIMetadataTableID>(22), false, columns); });
    EXPECT_EQ("InvalidMetadataTableID", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("22", (*error.GetMessageParams())[0].GetAsUTF8());
    // Two user-defined-type columns read under the tags of the standard ones.
    AutoVector<DSIOutputMetadataColumn> attributes;
    Columns(DSI_JDBC_ATTRIBUTES_METADATA, false, attributes);
    EXPECT_EQ(DSI_DATA_TYPE_COLUMN_TAG, attributes[4]->GetOutputMetadataColumnTag());
    EXPECT_EQ(DSI_COLUMN_SIZE_COLUMN_TAG, attributes[6]->GetOutputMetadataColumnTag());
}

// A source that replaces the column metadata of TABLE_TYPE only.
class RenamingSource : public RowSource
{
public:
    RenamingSource() : RowSource(DSIMetadataRestrictions(), {}) {}
    void GetOverriddenColumnMetadata(
        AutoValueMap<DSIOutputMetadataColumnTag, SqlTypeMetadata>&,
        AutoValueMap<DSIOutputMetadataColumnTag, DSIColumnMetadata>& out_columns) const override
    {
        DSIColumnMetadata* metadata = new DSIColumnMetadata();
        // Only the name is filled in and the map of SQL types is left alone, so the column is
        // renamed while its type stays SQL_WVARCHAR.
        metadata->m_name = tolva_wstring("KIND");
        out_columns.Insert(DSI_TABLE_TYPE_COLUMN_TAG, metadata);
        // SQLTables has no grantor column, so this entry matches nothing, and the columns must
        // still be made.
        out_columns.Insert(DSI_GRANTOR_COLUMN_TAG, new DSIColumnMetadata());
    }
};

TEST_F(CatalogColumns, ASourceMayReplaceAColumnsMetadata)
{
    RenamingSource source;
    AutoVector<DSIOutputMetadataColumn> columns;
    Columns(DSI_TABLES_METADATA, false, columns, &source);
    tolva_wstring name;
    columns[3]->GetName(name);
    EXPECT_EQ("KIND", name.GetAsUTF8());
    EXPECT_EQ(SQL_WVARCHAR, columns[3]->GetMetadata()->GetSqlType());
    columns[2]->GetName(name);
    EXPECT_EQ("TABLE_NAME", name.GetAsUTF8());
}

} // namespace CatalogColumnTests
