// The legacy Basalt definitions: a ".sdd" text and a document of the legacy
// collection upgraded into tables, and the records that are refused.
#include "md_server_support.h"
#include "md_test_support.h"

#include "DataStore/Metadata/BasaltSchemaMap.h"
#include "DataStore/Metadata/MDMetadata.h"

#include <fstream>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Builds legacy definition texts with small helpers and checks what BasaltSchemaMap makes of them,
// directly and through MDMetadata. Column texts from LegacyColumn go into a LegacyTable record,
// and a header or marker introduces each record. Direct use takes two steps in order:
// ReadSDDFromText splits the text into a BasaltCatalogMap, then UpgradeBasaltMetadataToNewMetadata
// merges that into an MDCatalogMap. A broken layout is refused in the first step, a malformed
// number only in the second. The tests that go through MDMetadata need a FerretDB server.
const std::string BASALT_HEADER = "SMSchemaMap v 1.1#s-e-p#::col_sep::#s-e-p#";
// In a definition file the marker comes before every table record; a document of the legacy
// collection holds the header alone and one record.
const std::string BASALT_MARKER = "::table_sep::" + BASALT_HEADER;

// name, SQL type, legacy source, source type, hidden, kind, foreign key, user flag.
std::string LegacyColumn(const std::string& in_name, const std::string& in_sqlType, const std::string& in_source,
                         const std::string& in_sourceType, const std::string& in_kind = "0",
                         const std::string& in_foreignKey = "0", const std::string& in_user = "0")
{
    // Seventeen comma-separated fields, read by position: the "a" fields only keep the later ones
    // in place, so dropping one would shift kind, foreign key and user flag.
    return in_name + "," + in_sqlType + "," + in_source + "," + in_sourceType + ",a,a,a,a,a,a,0,a,0," + in_kind +
           ",a," + in_foreignKey + "," + in_user;
}

std::string LegacyTable(const std::string& in_database, const std::string& in_table, const std::string& in_source,
                        const std::string& in_kind, const std::string& in_access, const MDTest::Strings& in_columns)
{
    // Nine fields with eight "#-#" between them; the "x" fields are fillers. The column separator
    // must follow even before the first column, as a record without it is refused.
    std::string record = in_database + "#-#" + in_table + "#-#x#-#" + in_source + "#-#" + in_kind + "#-#x#-#" +
                         in_access + "#-#x#-#x::col_sep::";
    for (size_t i = 0; i < in_columns.size(); ++i)
    {
        // The separator goes between columns and not after the last one, where it would be refused
        // as an empty column record.
        record += ((0 == i) ? "" : "::col_sep::") + in_columns[i];
    }
    return record;
}

std::string SampleSdd()
{
    // Edge cases are planted here: text before the first marker, a line break inside the name
    // "status", a user flag that itself holds a comma, and a second record for shop.orders whose
    // source and column must not show up in the result.
    return "saved by an earlier version\r\n" + BASALT_MARKER +
           LegacyTable("shop", "orders", "orders", "1", "0",
                       {LegacyColumn("_id", "12", "_id", "7"), LegacyColumn("sta\ntus", "12", "status", "2"),
                        LegacyColumn("active", "-7", "active", "8", "0", "0", "x,y")}) +
           BASALT_MARKER +
           LegacyTable("shop", "orders_items", "orders", "2", "1",
                       {LegacyColumn("_id", "12", "_id", "7", "0", "1"),
                        LegacyColumn("orders_items_dim1_idx", "16", "items", "16", "3"),
                        LegacyColumn("qty", "4", "items..qty", "16")}) +
           BASALT_MARKER + LegacyTable("shop", "orders", "other", "1", "2", {LegacyColumn("dropped", "12", "d", "2")});
}

TEST(BasaltSchemaMap, ADefinitionFileUpgradesToTables)
{
    BasaltCatalogMap legacy;
    BasaltSchemaMap::ReadSDDFromText(SampleSdd(), legacy);
    MDCatalogMap catalogs;
    MDCatalogMetadata& existing = catalogs[Support::tolva_wstring("shop")];
    // A table already in the catalog under another case: the upgrade has to find "ORDERS" for
    // "orders" and add to it, which is why two tables are expected below and not three.
    existing.m_tables[Support::tolva_wstring("ORDERS")].m_columns.resize(1);
    existing.m_tables[Support::tolva_wstring("ORDERS")].m_columns[0].m_dsiiName = "kept";
    BasaltSchemaMap::UpgradeBasaltMetadataToNewMetadata(legacy, catalogs);

    ASSERT_EQ(1u, catalogs.size());
    const MDCatalogMetadata& shop = catalogs.begin()->second;
    EXPECT_EQ("shop", shop.m_name);
    ASSERT_EQ(2u, shop.m_tables.size());
    const MDTableMetadata& orders = shop.m_tables.at(Support::tolva_wstring("orders"));
    // The first record of a name stays; the legacy columns follow those there.
    EXPECT_EQ((MDTest::Strings{"kept", "_id", "status", "active"}), MDTest::ColumnNamesOf(orders));
    // The later record for the same name gives "other" as its source, so "orders" shows that it
    // was ignored as a whole.
    EXPECT_EQ("orders", orders.m_sourceName);
    EXPECT_TRUE(orders.m_isBasaltTable);
    EXPECT_FALSE(orders.IsVirtual());
    EXPECT_FALSE(orders.m_readOnly);
    // Index 0 is the column that was there before, so the legacy columns start at 1.
    const MDColumnMetadata& id = orders.m_columns[1];
    EXPECT_EQ(KeyType::KEY_ID, id.m_keyType);
    EXPECT_TRUE(id.m_primaryKey);
    EXPECT_FALSE(id.m_nullable);
    // Type codes are translated and not copied: source type "7" becomes 6, and the SQL type "-7"
    // of "active" becomes 16.
    EXPECT_EQ(6u, id.m_sourceType);
    EXPECT_EQ(16, orders.m_columns[3].m_dsiiType);
    // The flag "x,y" splits the record into eighteen pieces instead of seventeen and still counts
    // as set; "status" carries "0".
    EXPECT_TRUE(orders.m_columns[3].m_isUserGenerated);
    EXPECT_FALSE(orders.m_columns[2].m_isUserGenerated);

    const MDTableMetadata& items = shop.m_tables.at(Support::tolva_wstring("orders_items"));
    // For a record of kind "2" the source field names the parent table, while for kind "1" it is
    // the table's own source name.
    EXPECT_EQ("orders", items.m_parent);
    EXPECT_EQ("items", items.m_sourceField);
    EXPECT_TRUE(items.IsVirtual());
    EXPECT_TRUE(items.m_readOnly);
    // The empty step in "items..qty" stands for the array elements and becomes "*".
    EXPECT_EQ((MDTest::Strings{"_id", "items", "items.*.qty"}), MDTest::SourceNamesOf(items));
    const MDColumnMetadata& index = items.m_columns[1];
    EXPECT_EQ(KeyType::KEY_INDEX, index.m_keyType);
    // Column kind "3" decides here, not the record's other fields: SQL type "16" gives way to 4,
    // and the column is a foreign key although its flag is "0".
    EXPECT_EQ(4, index.m_dsiiType);
    EXPECT_TRUE(index.m_primaryKey && index.m_foreignKey);
    EXPECT_FALSE(index.m_nullable);
    EXPECT_TRUE(items.m_columns[0].m_foreignKey);
}

TEST(BasaltSchemaMap, SourceNamesAndNestingLevels)
{
    // An index column's source is cut to as many steps as there are index columns up to and
    // including it: "a.b.c" gives "a" for the first and "a.b" for the second. Other columns keep
    // the whole path, with array steps marked by "*".
    const struct
    {
        const char* m_source;
        const char* m_kind;
        bool m_secondIndex;
        const char* m_expected;
    } cases[] = {
        {"a.b.c", "0", false, "a.b.c"}, {"a.b.0", "0", false, "a.b.*0"}, {"a..b", "0", false, "a.*.b"},
        {"plain", "0", false, "plain"}, {"a.b.c", "3", true, "a.b"},   {"a.b.c", "3", false, "a"},
    };
    for (const auto& c : cases)
    {
        std::string record = "db#-#t#-#x#-#t#-#2#-#x#-#0#-#x#-#x::col_sep::";
        if (c.m_secondIndex)
        {
            // An index column placed ahead makes the tested one the second; the tested column
            // stays last, where back() finds it.
            record += LegacyColumn("i", "4", "first", "16", "3") + "::col_sep::";
        }
        record += LegacyColumn("c", "12", c.m_source, "2", c.m_kind);
        const BasaltTableMetadata table(record);
        EXPECT_EQ(c.m_expected, table.GetColumns().back().GetTranslatedSourceName()) << c.m_source;
    }
    // Only a "*" with a further step behind it counts as a level: "a.*.b.*.c" gives 2, but "a.*"
    // gives 0.
    for (const auto& c : {std::make_pair("a.*.b", 1), std::make_pair("a.*.b.*.c", 2), std::make_pair("a.*", 0),
                          std::make_pair("", 0)})
    {
        const BasaltTableMetadata table("db#-#t#-#x#-#t#-#2#-#x#-#0#-#x#-#x::col_sep::" +
                                        LegacyColumn("i", "4", c.first, "16", "3"));
        EXPECT_EQ(c.second, table.CalculateParentTableNestingLevel()) << c.first;
    }
}

TEST(BasaltSchemaMap, RecordsOutsideTheLayoutAreRefused)
{
    const std::string good = LegacyColumn("a", "12", "a", "2");
    // The numbers in the messages count separators, not fields: "db#-#t#-#x" has three fields and
    // reports 2, and "a,12,a,2,a" has five and reports 4.
    const struct
    {
        const char* m_name;
        std::string m_text;
        std::string m_param;
    } cases[] = {
        {"no header", "just some text::col_sep::", "Invalid SDD format."},
        {"too few table fields", BASALT_MARKER + "db#-#t#-#x", "Table: 2"},
        {"too few column fields", BASALT_MARKER + "db#-#t#-#x#-#t#-#1#-#x#-#0#-#x#-#x::col_sep::a,12,a,2,a",
         "Table: t, Column: 4"},
        {"no column part", BASALT_MARKER + "db#-#t#-#x#-#t#-#1#-#x#-#0#-#x#-#x", "Table: t, no column separator"},
        {"a separator after the last column",
         BASALT_MARKER + "db#-#t#-#x#-#t#-#1#-#x#-#0#-#x#-#x::col_sep::" + good + "::col_sep::",
         "Table: t, empty column record"},
        {"nine table fields", BASALT_MARKER + "db#-#t#-#x#-#t#-#1#-#x#-#0#-#x#-#x#-#y::col_sep::" + good,
         "Table: t, more than eight table fields"},
    };
    for (const auto& c : cases)
    {
        BasaltCatalogMap legacy;
        const MDTest::ThrownError error = MDTest::ErrorOf([&] { BasaltSchemaMap::ReadSDDFromText(c.m_text, legacy); });
        EXPECT_EQ("MDSDDParseError", error.m_key) << c.m_name;
        EXPECT_EQ(MDTest::Strings{c.m_param}, error.m_params) << c.m_name;
    }
    BasaltCatalogMap legacy;
    const std::string badNumber =
        BASALT_MARKER + "db#-#t#-#x#-#t#-#1#-#x#-#0#-#x#-#x::col_sep::" + LegacyColumn("a", "abc", "a", "2");
    // Called outside ErrorOf on purpose of the check: reading must accept "abc" as an SQL type,
    // since numbers are converted only by the upgrade.
    BasaltSchemaMap::ReadSDDFromText(badNumber, legacy);
    MDCatalogMap catalogs;
    EXPECT_EQ("StrToNumConvFailed",
              MDTest::ErrorOf([&] { BasaltSchemaMap::UpgradeBasaltMetadataToNewMetadata(legacy, catalogs); }).m_key);
}

TEST(BasaltSchemaMap, TheLegacyCollectionOfADatabase)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "basalt");
    MD_REQUIRE_SERVER(database);
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    // Without the legacy collection the load answers false and raises no error.
    EXPECT_FALSE(metadata.LoadBasaltSMFromDatabase(database.Name()));

    // Wraps a record as the JSON of a collection document. The JSON text is copied into a string
    // before bson_free releases it.
    auto definition = [](const std::string& in_record) {
        bson_t document;
        bson_init(&document);
        const std::string text = "ignored\n" + BASALT_HEADER + in_record;
        BSON_APPEND_UTF8(&document, "SchemaDef", text.c_str());
        char* json = bson_as_relaxed_extended_json(&document, nullptr);
        const std::string result(json);
        bson_free(json);
        bson_destroy(&document);
        return result;
    };
    database.Insert("Basalt_Collection_Metadata1_3",
                    {definition(LegacyTable(database.Name(), "people", "people", "1", "0",
                                            {LegacyColumn("_id", "12", "_id", "7"), LegacyColumn("n", "4", "n", "16")})),
                     definition(LegacyTable(database.Name(), "DatabaseMetadata_SchemaMap", "x", "1", "0",
                                            {LegacyColumn("a", "12", "a", "2")}))});
    ASSERT_TRUE(metadata.LoadBasaltSMFromDatabase(database.Name()));
    std::vector<Support::tolva_wstring> tables;
    metadata.GetTables(Support::tolva_wstring::CreateFromUTF8(database.Name()), tables);
    // Two definitions were stored, but the one named "DatabaseMetadata_SchemaMap" is not listed as
    // a table.
    ASSERT_EQ(1u, tables.size());
    EXPECT_EQ("people", tables[0].GetAsUTF8());

    // A "SchemaDef" that is not a string fails the load with the same error as a text without a
    // header, rather than being passed over.
    database.Insert("Basalt_Collection_Metadata1_3", {R"({"SchemaDef": 5})"});
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { metadata.LoadBasaltSMFromDatabase(database.Name()); });
    EXPECT_EQ("MDSDDParseError", error.m_key);
    EXPECT_EQ(MDTest::Strings{"Invalid SDD format."}, error.m_params);
}

// A failed query must not look like the false that a database without legacy definitions gives, or
// a caller would carry on as if there were none.
TEST(BasaltSchemaMap, AFailedReadIsAnErrorNotAnEmptyCollection)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "basalt");
    MD_REQUIRE_SERVER(database);
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    // The server refuses a query on a database whose name it cannot hold.
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { metadata.LoadBasaltSMFromDatabase("no/such db"); });
    EXPECT_EQ("MDNativeError", error.m_key);
}

TEST(BasaltSchemaMap, AFileIsReadThroughTheCatalog)
{
    const std::string path = std::string(DOCODBC_BINARY_DIR) + "/" + MDTest::UniqueName("legacy") + ".sdd";
    {
        // The inner scope closes the stream, so the whole text is on disk before the load opens
        // the file.
        std::ofstream file(path);
        file << SampleSdd();
    }
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "basalt");
    MD_REQUIRE_SERVER(database);
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    metadata.LoadBasaltSMFromFile(path);
    std::remove(path.c_str());
    std::vector<Support::tolva_wstring> tables;
    metadata.GetTables(Support::tolva_wstring("shop"), tables);
    // The repeated shop.orders record adds no third table on this path either.
    ASSERT_EQ(2u, tables.size());
    EXPECT_EQ("orders", tables[0].GetAsUTF8());
    EXPECT_EQ("orders_items", tables[1].GetAsUTF8());
}

} // namespace
