// The catalog records and their schema-map attributes: reading tolerant and
// strict fields, the driver's definition, versions and type mapping, and a
// whole catalog through JSON text and back.
#include "md_test_support.h"

#include "DataStore/Metadata/MDMetadataEnums.h"
#include "DataStore/Metadata/MDSchemaMap.h"
#include "SchemaMap/JSONTools.h"

using namespace Tolva;
using namespace Tolva::DocODBC;
using SchemaMap::SMAttribute;

namespace {

// Starts from the attributes the definition gives a column and replaces the values of those named.
// The others keep their initial value, and a name the definition does not have is dropped without
// notice, so a misspelt name in a case would test nothing.
SchemaMap::SMColumn ColumnElementWith(const std::vector<SMAttribute>& in_attributes)
{
    SchemaMap::SMColumn element("c", MDSchemaMap::GetSchemaMapDefinition());
    for (const SMAttribute& attribute : in_attributes)
    {
        for (SMAttribute& own : element.m_attributes)
        {
            if (own.m_name == attribute.m_name)
            {
                own.m_value = attribute.m_value;
            }
        }
    }
    return element;
}

TEST(MDColumnMetadata, ReadsAttributesStrictlyWhereItMatters)
{
    const struct
    {
        const char* m_name;
        std::vector<SMAttribute> m_attributes;
        // Empty in the rows that expect an error, where there is no loaded column to look at.
        std::function<void(const MDColumnMetadata&)> m_check;
        // The key that loading must throw, or null when it must succeed.
        const char* m_error;
    } cases[] = {
        {"an unknown source type is none", {{"dsiiType", "12"}, {"sourceType", "7"}},
         [](const MDColumnMetadata& c) { EXPECT_EQ(0u, c.m_sourceType); }, nullptr},
        {"30 is unknown too", {{"dsiiType", "12"}, {"sourceType", "30"}},
         [](const MDColumnMetadata& c) { EXPECT_EQ(0u, c.m_sourceType); }, nullptr},
        {"21 is kept", {{"dsiiType", "12"}, {"sourceType", "21"}},
         [](const MDColumnMetadata& c) { EXPECT_EQ(21u, c.m_sourceType); }, nullptr},
        {"sizes that are not numbers are ignored",
         {{"dsiiType", "3"}, {"sourceType", "29"}, {"precision", "abc"}, {"scale", "x"}},
         [](const MDColumnMetadata& c) {
             // A size that cannot be read falls back to 0 and the rest of the column still loads.
             // The SQL type and the source type get no such tolerance: text that is not a number
             // throws StrToNumConvFailed.
             EXPECT_EQ(0, c.m_precision);
             EXPECT_EQ(0, c.m_scale);
             EXPECT_EQ(3, c.m_dsiiType);
         },
         nullptr},
        {"flags are true only for true",
         {{"dsiiType", "12"}, {"sourceType", "2"}, {"Hidden", "TRUE"}, {"primaryKey", "True"}, {"foreignKey", "1"},
          {"nullable", "yes"}},
         [](const MDColumnMetadata& c) {
             // The case of the word is ignored, so "TRUE" and "True" both count. Other affirmative
             // texts, such as "1" and "yes", read as false.
             EXPECT_TRUE(c.m_hidden);
             EXPECT_TRUE(c.m_primaryKey);
             EXPECT_FALSE(c.m_foreignKey);
             EXPECT_FALSE(c.m_nullable);
         },
         nullptr},
        {"a SQL type that is not a number", {{"dsiiType", "abc"}, {"sourceType", "2"}}, nullptr, "StrToNumConvFailed"},
        {"a source type that is not a number", {{"dsiiType", "12"}, {"sourceType", "two"}}, nullptr,
         "StrToNumConvFailed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        MDColumnMetadata column;
        const MDTest::ThrownError error = MDTest::ErrorOf([&] { column.LoadAttributes(ColumnElementWith(c.m_attributes)); });
        if (nullptr != c.m_error)
        {
            EXPECT_EQ(c.m_error, error.m_key);
            // Leaves before m_check is called: it is empty in these rows, and calling an empty
            // std::function throws.
            continue;
        }
        ASSERT_FALSE(error.m_thrown) << error.m_key;
        c.m_check(column);
    }
}

TEST(MDTableMetadata, ParentMakesVirtualAndMapColumnsSkipsHidden)
{
    SchemaMap::SMTable element("t", MDSchemaMap::GetSchemaMapDefinition());
    for (SMAttribute& attribute : element.m_attributes)
    {
        // The parent is the one attribute changed, so it alone makes the table virtual.
        if ("parent" == attribute.m_name)
        {
            attribute.m_value = "c";
        }
    }
    MDTableMetadata table;
    table.LoadAttributes(element);
    EXPECT_TRUE(table.IsVirtual());
    table.m_columns.resize(3);
    table.m_columns[1].m_hidden = true;
    std::vector<tolva_uint32> positions;
    table.MapColumns(positions);
    // The results are indexes into m_columns, not a new numbering. With column 1 of 0, 1, 2
    // hidden, the visible ones stay 0 and 2.
    EXPECT_EQ((std::vector<tolva_uint32>{0, 2}), positions);
    // A value outside the known ones gives a fixed text and not an error. The pairs below check
    // both sides of the limit: ColumnType names 3 but not 4.
    EXPECT_STREQ("KEY_UNKNOWN", KeyType::ToString(5));
    EXPECT_STREQ("KEY_INDEX", KeyType::ToString(2));
    EXPECT_STREQ("ANY_MATCH", ColumnType::ToString(3));
    EXPECT_STREQ("COLUMN_TYPE_UNKNOWN", ColumnType::ToString(4));
    EXPECT_STREQ("VT_UNKNOWN", VirtualTableType::ToString(2));
}

// Writes each pair as value=name in the definition's own order, so a comparison also catches a
// changed order. The pointer must not be null.
std::vector<std::string> EnumNames(const SchemaMap::SMAttributeDefinition* in_definition)
{
    std::vector<std::string> names;
    for (const auto& value : in_definition->m_enumValues)
    {
        names.push_back(value.first + "=" + value.second);
    }
    return names;
}

TEST(MDSchemaMap, TheDriversDefinitionAndMapping)
{
    SchemaMap::SMDefinition definition = MDSchemaMap::GetSchemaMapDefinition();
    EXPECT_TRUE(definition.m_hasCatalogs);
    EXPECT_FALSE(definition.m_hasSchemas);
    EXPECT_EQ((std::vector<std::string>{"12=VARCHAR", "-3=VARBINARY", "16=BOOLEAN", "4=INTEGER", "-5=BIGINT",
                                        "8=DOUBLE", "3=DECIMAL", "93=TIMESTAMP", "-11=GUID"}),
              EnumNames(definition.GetDsiiTypesDefinition()));
    // The same number as the source types in the merged mapping below: each needs an entry there.
    EXPECT_EQ(21u, definition.GetSourceTypesDefinition()->m_enumValues.size());
    std::vector<std::string> columnNames;
    for (const auto& attribute : definition.GetColumnDefinition())
    {
        columnNames.push_back(attribute.m_name);
    }
    EXPECT_EQ((std::vector<std::string>{"dsiiName", "sourceName", "dsiiType", "sourceType", "Hidden", "primaryKey",
                                        "foreignKey", "isUserGenerated", "keyType", "nullable", "columnLength",
                                        "precision", "scale", "columnType"}),
              columnNames);
    EXPECT_TRUE(SchemaMap::SMDefinition::KeyExists(definition.GetTableDefinition(), "sourceField"));
    EXPECT_TRUE(SchemaMap::SMDefinition::KeyExists(definition.GetTableDefinition(), "isBasaltTable"));

    // An old map with a mapping gets the driver's merged in, not appended again.
    SchemaMap::SMSchemaMap old("1.0.0", "MongoDB", definition, "3.0.0");
    // Source type 1 gets two SQL types in an order of the map's own, plus 99, which is not among
    // the driver's types. The merge must keep all three.
    old.AddSourceTypeMapping(1, {8, 12, 99});
    MDSchemaMap::AddSourceTypeMap(old);
    // Called a second time on purpose: a merge that appended without looking would now list 3, 4
    // and -5 twice.
    MDSchemaMap::AddSourceTypeMap(old);
    // What the map had comes first and in its old order, 8, 12, 99. The driver's types it lacked,
    // 3, 4 and -5, follow. A source type the map did not have at all, such as 12, gets the
    // driver's list whole.
    EXPECT_EQ((std::vector<std::string>{"8", "12", "99", "3", "4", "-5"}), old.m_sourceTypeMapping["1"]);
    EXPECT_EQ((std::vector<std::string>{"-11", "-3", "12"}), old.m_sourceTypeMapping["12"]);
    EXPECT_EQ(21u, old.m_sourceTypeMapping.size());

    // Already at the driver's version 1.1.0, so its mapping is taken as it stands: the one entry
    // stays alone and is not filled up to 21.
    SchemaMap::SMSchemaMap current("1.1.0", "MongoDB", definition, "3.0.0");
    current.AddSourceTypeMapping(2, {12});
    MDSchemaMap::AddSourceTypeMap(current);
    EXPECT_EQ(1u, current.m_sourceTypeMapping.size());
}

TEST(MDSchemaMap, ACatalogThroughJsonTextAndBack)
{
    MDSettings settings;
    MDCatalogMetadata catalog;
    catalog.m_name = "shop";
    // The document has an array of objects with an array inside, so flattening gives child tables
    // with parents and source fields, and the round trip covers more than a plain table.
    for (MDTableMetadata& table : MDTest::FlattenDocuments(
             "orders", {R"({"_id": 1, "n": {"$numberLong": "2"}, "items": [{"q": 1.5, "tags": ["x"]}]})"}, settings))
    {
        // Set by hand so that each table belongs to the catalog "shop". The loaded tables are
        // checked for the same name below.
        table.m_catalogName = "shop";
        catalog.m_tables[Support::tolva_wstring::CreateFromUTF8(table.m_dsiiName)] = table;
    }
    SchemaMap::SMSchemaMap schemaMap = MDSchemaMap::CreateEmptySchemaMap();
    MDSchemaMap::AddDriverSourceTypeMapping(schemaMap);
    schemaMap.AddCatalog(MDSchemaMap::CreateSMCatalog(catalog));
    const std::string json = SchemaMap::JSONTools::WriteSMToJSON(schemaMap);
    EXPECT_NE(std::string::npos, json.find("\"SchemaMapVersion\":\"3.0.0\"")) << json.substr(0, 200);

    SchemaMap::SMSchemaMap parsed;
    SchemaMap::JSONTools::ParseJSONToSM(json, parsed);
    EXPECT_EQ("1.1.0", parsed.m_dataSourceSchemaMapVersion);
    EXPECT_EQ("MongoDB", parsed.m_dataSource);
    std::vector<MDCatalogMetadata> loaded;
    MDSchemaMap::LoadCatalogsFromSM(parsed, loaded);
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ("shop", loaded[0].m_name);
    // The sizes are compared before the lookup, so a table that appears only in the loaded catalog
    // is noticed too; the loop walks just the original ones.
    ASSERT_EQ(catalog.m_tables.size(), loaded[0].m_tables.size());
    for (const auto& entry : catalog.m_tables)
    {
        SCOPED_TRACE(entry.second.m_dsiiName);
        const auto found = loaded[0].m_tables.find(entry.first);
        // Must stop the test when the table is missing, since the iterator is dereferenced next.
        ASSERT_NE(loaded[0].m_tables.end(), found);
        const MDTableMetadata& a = entry.second;
        const MDTableMetadata& b = found->second;
        EXPECT_EQ(a.m_parent, b.m_parent);
        EXPECT_EQ(a.m_sourceName, b.m_sourceName);
        EXPECT_EQ(a.m_sourceField, b.m_sourceField);
        EXPECT_EQ(a.m_hidden, b.m_hidden);
        EXPECT_EQ(a.m_virtualTableType, b.m_virtualTableType);
        EXPECT_EQ("shop", b.m_catalogName);
        // Guards the indexing below. Columns are compared by position, so their order has to
        // survive the JSON text as well.
        ASSERT_EQ(a.m_columns.size(), b.m_columns.size());
        for (size_t i = 0; i < a.m_columns.size(); ++i)
        {
            const MDColumnMetadata& x = a.m_columns[i];
            const MDColumnMetadata& y = b.m_columns[i];
            // One comparison of tuples checks types, keys, sizes and flags together for a column.
            EXPECT_EQ(std::make_tuple(x.m_dsiiName, x.m_sourceName, x.m_dsiiType, x.m_sourceType, x.m_keyType,
                                      x.m_primaryKey, x.m_foreignKey, x.m_nullable, x.m_columnLength, x.m_precision,
                                      x.m_scale, x.m_columnType, x.m_hidden),
                      std::make_tuple(y.m_dsiiName, y.m_sourceName, y.m_dsiiType, y.m_sourceType, y.m_keyType,
                                      y.m_primaryKey, y.m_foreignKey, y.m_nullable, y.m_columnLength, y.m_precision,
                                      y.m_scale, y.m_columnType, y.m_hidden));
        }
    }
}

TEST(MDSchemaMap, ATableNamedTwiceIsItsLaterEntry)
{
    const SchemaMap::SMDefinition& definition = MDSchemaMap::GetSchemaMapDefinition();
    SchemaMap::SMCatalog catalog("db", definition);
    for (const char* name : {"Orders", "ORDERS"})
    {
        SchemaMap::SMTable table(name, definition);
        for (SMAttribute& attribute : table.m_attributes)
        {
            // Gives each entry its own source name, which later tells which of the two was kept.
            // The other attributes retain their values.
            attribute.m_value = ("sourceName" == attribute.m_name) ? std::string(name) : attribute.m_value;
        }
        SchemaMap::SMColumn column(std::string("c_") + name, definition);
        for (SMAttribute& attribute : column.m_attributes)
        {
            // Both types must be numeric text, because loading a column throws when either is not
            // a number.
            attribute.m_value = ("dsiiType" == attribute.m_name) ? "12"
                                : ("sourceType" == attribute.m_name) ? "2" : attribute.m_value;
        }
        table.AddColumn(column);
        catalog.AddTable(table);
    }
    SchemaMap::SMSchemaMap schemaMap = MDSchemaMap::CreateEmptySchemaMap();
    schemaMap.AddCatalog(catalog);
    std::vector<MDCatalogMetadata> loaded;
    MDSchemaMap::LoadCatalogsFromSM(schemaMap, loaded);
    ASSERT_EQ(1u, loaded.size());
    // "Orders" and "ORDERS" are one name to the loader, so two entries become one table.
    ASSERT_EQ(1u, loaded[0].m_tables.size());
    const MDTableMetadata& table = loaded[0].m_tables.begin()->second;
    // Source name and columns must come from the same entry. Keeping c_Orders here would give a
    // table with a column its own source may not have.
    EXPECT_EQ("ORDERS", table.m_sourceName);
    // The two entries may be two collections: their columns are not mixed.
    EXPECT_EQ((std::vector<std::string>{"c_ORDERS"}), MDTest::ColumnNamesOf(table));
}

} // namespace
