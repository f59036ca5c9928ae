// The JSON form of schema maps: representative maps of every shape written
// and read back equal, the written text member by member, and what the reader
// takes leniently.
#include "sm_test_maps.h"

#include "SchemaMap/JSONTools.h"
#include "SchemaMap/fuzz/SMRoundTrip.h"

#include <gtest/gtest.h>

using namespace Tolva::SchemaMap;

namespace {

// The three members every map text starts with, and a definition of the base lists.
const std::string RT_HEAD = R"("SchemaMapVersion":"3.0.0","DataSourceSchemaMapVersion":"1.1.0","DataSource":"d",)";
// A whole member with its name and without a comma at the end. It can follow RT_HEAD directly, but
// whatever comes after it has to start with a comma. The lists are empty in the text, yet a map
// read from it still has the dsiiName entry in both.
const std::string RT_BASE_DEFINITION = R"("SchemaMapDefinition":{"TableDefinition":{},"ColumnDefinition":{}})";

// Nothing is caught here, so a text that is refused ends the calling test with the exception. The
// lenient cases further down call the reader themselves in order to go on after a refusal.
SMSchemaMap ReadMap(const std::string& in_text)
{
    SMSchemaMap map;
    JSONTools::ParseJSONToSM(in_text, map);
    return map;
}

// Three comparisons back each other up: the description of the map, the text written a second
// time, and the round-trip check that also serves the fuzz code. The second write would show a
// difference that the description leaves out.
TEST(SMJsonRoundTrip, MapsOfEveryShapeReadBackEqual)
{
    // The map without any content is included because its lists and version strings are empty and
    // still have to be written and read.
    const std::vector<std::pair<const char*, SMSchemaMap>> maps = {
        {"catalogs of tables", SMTestMaps::StoreLikeMap()},
        {"catalogs of schemas", SMTestMaps::CatalogsOfSchemasMap()},
        {"schemas", SMTestMaps::SchemasMap()},
        {"tables", SMTestMaps::TablesMap()},
        {"empty", SMSchemaMap()},
    };
    for (const auto& entry : maps)
    {
        const std::string text = JSONTools::WriteSMToJSON(entry.second);
        const SMSchemaMap back = ReadMap(text);
        EXPECT_EQ(SMRoundTrip::Describe(entry.second), SMRoundTrip::Describe(back)) << entry.first;
        // The map read back has to give the same text to the byte, so writing and reading again
        // changes nothing further.
        EXPECT_EQ(text, JSONTools::WriteSMToJSON(back)) << entry.first;
        // Filled by CheckText while the comparison is evaluated. The message is put together only
        // afterwards, so it already holds the detail.
        std::string detail;
        EXPECT_EQ(SMRoundTrip::SAME_MAP, SMRoundTrip::CheckText(text, detail)) << entry.first << detail;
    }
}

// The whole text is compared, so member order, spacing and the members left out are all fixed by
// this test. Any change to the writer's output shows here first.
TEST(SMJsonRoundTrip, SmallMapIsWrittenMemberByMemberInOrder)
{
    // The part of the dsiiName entry that tables and columns share. It stops before ToolTip, which
    // is empty for tables and a sentence for columns.
    const std::string name =
        R"("dsiiName":{"Type":"string","Required":true,"Read-Only":false,"Distinct":true,"Hidden":false,)"
        R"("Label":"SQL Name",)";
    // Empty strings and empty lists are still written, as with "DataSource":"" and the columns of
    // table u. SourceTypeMapping is absent, because a map without entries does not get that
    // member.
    const std::string expected =
        R"({"SchemaMapVersion":"3.0.0","DataSourceSchemaMapVersion":"","DataSource":"","Delimiter":"~~~SchemaMap",)"
        R"("SchemaMapDefinition":{"TableDefinition":{)" +
        name + R"("ToolTip":""}},"ColumnDefinition":{)" + name +
        R"("ToolTip":"The name of the column as shown in the ODBC or JDBC application"}}},)"
        R"("Tables":[{"~~~SchemaMapTable-t":{"dsiiName":"t","Columns":[{"~~~SchemaMapColumn-c":{"dsiiName":"c"}}]}},)"
        R"({"~~~SchemaMapTable-u":{"dsiiName":"u","Columns":[]}}]})";
    EXPECT_EQ(expected, JSONTools::WriteSMToJSON(SMTestMaps::TablesMap()));
}

// Checks chosen pieces of a larger text instead of all of it. The pieces must appear in this
// order, but what lies between them is not compared.
TEST(SMJsonRoundTrip, StoreLikeMapTextHasTheStoredForm)
{
    const std::string text = JSONTools::WriteSMToJSON(SMTestMaps::StoreLikeMap());
    const std::vector<const char*> pieces = {
        R"({"SchemaMapVersion":"3.0.0","DataSourceSchemaMapVersion":"1.1.0","DataSource":"MongoDB",)"
        R"("Delimiter":"~~~SchemaMap","SchemaMapDefinition":{"CatalogDefinition":{"dsiiName":)",
        R"(},"TableDefinition":{"dsiiName":)",
        R"("sourceField":{"Type":"string","Required":false,"Read-Only":true,"Distinct":false,"Hidden":false,)"
        R"("Label":"Source Field","ToolTip":""})",
        R"("dsiiType":{"Type":"int32","Required":true,"Read-Only":false,"Distinct":false,"Hidden":false,)"
        R"("EnumValues":[{"12":"VARCHAR"},{"-5":"BIGINT"},{"8":"DOUBLE"}],"Label":"SQL Type","ToolTip":""})",
        R"("SourceTypeMapping":{"1":["8","3","4","-5","12"],"16":["4","-5"],"2":["12"]},"Catalogs":[)",
        R"({"~~~SchemaMapCatalog-sales":{"dsiiName":"sales","Tables":[{"~~~SchemaMapTable-orders":)",
        R"("~~~SchemaMapColumn-note \"q\" \\ \t\u0001":{"dsiiName":"note \"q\" \\ \t\u0001","sourceName":"a\u0000b")",
        "\"~~~SchemaMapColumn-pr\xc3\xa9nom \xe2\x82\xac\"",
        R"({"~~~SchemaMapTable-empty":{"dsiiName":"empty","sourceName":"","parent":"","Hidden":"true",)",
        R"({"~~~SchemaMapCatalog-inventory":{"dsiiName":"inventory","Tables":[]}}]})",
    };
    size_t from = 0;
    for (const char* piece : pieces)
    {
        const size_t at = text.find(piece, from);
        // The loop has to stop here: adding a length to npos would wrap round and start the next
        // search at a meaningless offset.
        ASSERT_NE(std::string::npos, at) << "after offset " << from << ": " << piece << "\nin " << text;
        // The next search starts behind this piece. A piece of 10 characters found at offset 50
        // moves the start to 60, so pieces can neither overlap nor match out of order.
        from = at + strlen(piece);
    }
    // Catalogs of tables: no schema definition.
    EXPECT_EQ(std::string::npos, text.find("SchemaDefinition"));
}

// Follows one map through three states: no entries, one key without codes, and keys with codes.
TEST(SMJsonRoundTrip, SourceTypeMappingIsWrittenOnlyWithLists)
{
    SMSchemaMap map;
    EXPECT_EQ(std::string::npos, JSONTools::WriteSMToJSON(map).find("SourceTypeMapping"));
    // Indexing creates the key with an empty list. AddSourceTypeMapping cannot be used for this,
    // since it adds no key for an empty list.
    map.m_sourceTypeMapping["5"];
    // One key is enough for the member to be written, but a key without codes is left out of it,
    // which gives an empty object.
    EXPECT_NE(std::string::npos, JSONTools::WriteSMToJSON(map).find(R"("SourceTypeMapping":{},)"));
    // Added as 10 and then 2, and expected in that order as well, because the keys sort as text
    // and "1" comes before "2". The key "5" is still in the map without codes and still does not
    // appear.
    map.AddSourceTypeMapping(10, {1});
    map.AddSourceTypeMapping(2, {3});
    EXPECT_NE(std::string::npos,
              JSONTools::WriteSMToJSON(map).find(R"("SourceTypeMapping":{"10":["1"],"2":["3"]},)"));
}

// The list comes wrapped in an object with the single member "Columns", also when there are no
// columns. The next test cuts that wrapper open to build a table element.
TEST(SMJsonRoundTrip, ColumnsAreWrittenAsAList)
{
    const SMDefinition definition;
    EXPECT_EQ(R"({"Columns":[]})", JSONTools::WriteColumnsAsJSON({}));
    EXPECT_EQ(R"({"Columns":[{"~~~SchemaMapColumn-a":{"dsiiName":"a"}},{"~~~SchemaMapColumn-b":{"dsiiName":"b"}}]})",
              JSONTools::WriteColumnsAsJSON({SMColumn("a", definition), SMColumn("b", definition)}));
}

TEST(SMJsonRoundTrip, OneTableOrColumnReadsAgainstTheGivenDefinition)
{
    const SMSchemaMap map = SMTestMaps::StoreLikeMap();
    // A reference into the map, valid because the map is const and lives to the end of the test.
    const SMTable& orders = map.GetCatalogs()[0].GetTables()[0];
    const std::string columns = JSONTools::WriteColumnsAsJSON(orders.GetColumns());
    // A table element is its id over its attributes and that column list.
    std::string attributes;
    // Names and values are pasted between quotes without JSON escaping. That works only while this
    // table's own attributes hold no quotes, backslashes or control characters.
    for (const SMAttribute& attribute : orders.m_attributes)
    {
        attributes += "\"" + attribute.m_name + "\":\"" + attribute.m_value + "\",";
    }
    // The attributes end in a comma and substr(1) drops the brace in front of "Columns", so the
    // two run together as one object. The brace that closes the column text closes that object,
    // and the last one closes the element.
    const std::string table = "{\"" + orders.m_id + "\":{" + attributes + columns.substr(1) + "}";
    const SMTable back = JSONTools::ParseJSONToTable(table, map.m_definition);
    EXPECT_EQ(SMRoundTrip::Describe(orders, map.m_definition), SMRoundTrip::Describe(back, map.m_definition));

    const SMColumn column = JSONTools::ParseJSONToColumn(
        R"({"~~~SchemaMapColumn-qty":{"dsiiName":"qty","sourceName":"q.n","dsiiType":"4","sourceType":"16"}})",
        map.m_definition);
    EXPECT_EQ("~~~SchemaMapColumn-qty", column.m_id);
    // The definition decides how many attributes there are, not the text, which gives only four.
    EXPECT_EQ(map.m_definition.GetColumnDefinition().size(), column.m_attributes.size());
    EXPECT_EQ("q.n", column.m_attributes[1].m_value);
    // An attribute the text does not mention, so it keeps its empty starting value.
    EXPECT_EQ("", column.m_attributes[4].m_value);
}

// The reader is given a complete map text and takes only the definition from it, so the other
// members do not get in its way.
TEST(SMJsonRoundTrip, DefinitionReadsAloneFromAMapText)
{
    const SMSchemaMap map = SMTestMaps::CatalogsOfSchemasMap();
    const SMDefinition definition = JSONTools::ParseJSONToDefinition(JSONTools::WriteSMToJSON(map));
    EXPECT_EQ(SMRoundTrip::Describe(map.m_definition), SMRoundTrip::Describe(definition));
}

// A text that must be accepted, paired with a function that looks at the map it gives. Each case
// needs different checks, so an expected value alone would not do.
struct LenientCase
{
    const char* m_what;
    std::string m_text;
    // Checks the map read.
    std::function<void(const SMSchemaMap&)> m_check;
};

// These cases fix what the reader tolerates. Making it stricter in any of them would refuse texts
// that are accepted now.
TEST(SMJsonRoundTrip, ReaderTakesWhatTheFormatLeavesOpen)
{
    // Starts with a comma so it can follow a definition block. It holds one table without columns,
    // for cases where only the definition matters.
    const std::string tables = R"(,"Tables":[{"~~~SchemaMapTable-t":{"Columns":[]}}])";
    // Entry 0 of a table or column definition list is the built-in dsiiName, so an attribute
    // defined by the text is found from index 1 on.
    const std::vector<LenientCase> cases = {
        {"members in any order, no delimiter",
         R"({"Tables":[],"DataSource":"d","SchemaMapDefinition":{"ColumnDefinition":{},"TableDefinition":{}},)"
         R"("DataSourceSchemaMapVersion":"v","SchemaMapVersion":"s"})",
         [](const SMSchemaMap& in_map) {
             EXPECT_EQ("s", in_map.m_schemaMapVersion);
             EXPECT_EQ("v", in_map.m_dataSourceSchemaMapVersion);
             EXPECT_EQ("d", in_map.m_dataSource);
         }},
        {"the text's dsiiName definitions are not read",
         "{" + RT_HEAD +
             R"("SchemaMapDefinition":{"TableDefinition":{"dsiiName":{"Type":"int32","Required":false,)"
             R"("Hidden":true,"Label":"L","ToolTip":"T"},"x":{"Type":"string"}},"ColumnDefinition":{}})" +
             tables + "}",
         [](const SMSchemaMap& in_map) {
             const SMDefinition::AttributeList& list = in_map.m_definition.GetTableDefinition();
             ASSERT_EQ(2u, list.size());
             // The text says int32 and not required for dsiiName. The built-in entry keeps string
             // and required, and only "x" is added from the text.
             EXPECT_EQ("string", list[0].m_type);
             EXPECT_TRUE(list[0].m_isRequired);
             EXPECT_EQ("x", list[1].m_name);
         }},
        {"flags are true only as the literal true",
         "{" + RT_HEAD +
             R"("SchemaMapDefinition":{"TableDefinition":{"a":{"Type":"t","Required":"true","Hidden":1,)"
             R"("Distinct":true}},"ColumnDefinition":{}})" +
             tables + "}",
         [](const SMSchemaMap& in_map) {
             const SMAttributeDefinition& a = in_map.m_definition.GetTableDefinition()[1];
             // The string "true" and the number 1 both read as false, and so does Read-Only, which
             // the text leaves out.
             EXPECT_FALSE(a.m_isRequired || a.m_isHidden || a.m_isReadOnly);
             EXPECT_TRUE(a.m_isDistinct);
         }},
        {"enum values take the first member of each entry",
         "{" + RT_HEAD +
             R"("SchemaMapDefinition":{"TableDefinition":{},"ColumnDefinition":{"k":{"Type":"int32",)"
             R"("EnumValues":[{"1":"ONE","2":"TWO"},{"-3":"MINUS"}]}}})" +
             tables + "}",
         [](const SMSchemaMap& in_map) {
             // The second member of the first entry, "2":"TWO", is dropped. The extra parentheses
             // are needed because the macro would otherwise split its arguments at the commas
             // inside the braces.
             EXPECT_EQ((std::vector<SMAttributeDefinition::EnumValue>{{"1", "ONE"}, {"-3", "MINUS"}}),
                       in_map.m_definition.GetColumnDefinition()[1].m_enumValues);
         }},
        {"the id's prefix is dropped by length, not compared",
         "{" + RT_HEAD + RT_BASE_DEFINITION +
             R"(,"Tables":[{"###SchemaMapXable-orders":{"Columns":[{"short":{"dsiiName":"n"}}]}}]})",
         [](const SMSchemaMap& in_map) {
             ASSERT_EQ(1u, in_map.GetTables().size());
             const SMTable& table = in_map.GetTables()[0];
             // "###SchemaMapXable-" has 18 characters, as many as "~~~SchemaMapTable-", so
             // "orders" is left as the name and the id is built anew with the proper prefix.
             EXPECT_EQ("~~~SchemaMapTable-orders", table.m_id);
             EXPECT_EQ("orders", table.m_attributes[0].m_value);
             ASSERT_EQ(1u, table.GetColumns().size());
             // "short" has fewer characters than the column prefix, which leaves an empty name.
             // The column is accepted only because its text gives a dsiiName of its own; without
             // it the empty value would be refused.
             EXPECT_EQ("~~~SchemaMapColumn-", table.GetColumns()[0].m_id);
             EXPECT_EQ("n", table.GetColumns()[0].m_attributes[0].m_value);
         }},
        {"an attribute the text leaves out keeps its starting value; unknown members are ignored",
         "{" + RT_HEAD + RT_BASE_DEFINITION +
             R"(,"Tables":[{"~~~SchemaMapTable-t":{"other":5,"Columns":[]}}]})",
         [](const SMSchemaMap& in_map) {
             ASSERT_EQ(1u, in_map.GetTables().size());
             // The value comes from the id. The number under "other" would be refused for a
             // defined attribute, but unknown members are not looked at.
             EXPECT_EQ("t", in_map.GetTables()[0].m_attributes[0].m_value);
         }},
        {"the dsiiName attribute may differ from the id",
         "{" + RT_HEAD + RT_BASE_DEFINITION +
             R"(,"Tables":[{"~~~SchemaMapTable-t":{"dsiiName":"shown","Columns":[]}}]})",
         [](const SMSchemaMap& in_map) {
             EXPECT_EQ("~~~SchemaMapTable-t", in_map.GetTables()[0].m_id);
             EXPECT_EQ("shown", in_map.GetTables()[0].m_attributes[0].m_value);
         }},
        {"Catalogs that is not an array reads as none",
         "{" + RT_HEAD + RT_BASE_DEFINITION + R"(,"Catalogs":{},"Tables":[{"x":{}}]})",
         [](const SMSchemaMap& in_map) {
             EXPECT_TRUE(in_map.GetCatalogs().empty());
             // The table in the text has no Columns and would raise an error if read. The presence
             // of "Catalogs" alone decides the shape, even when its value is of no use.
             EXPECT_TRUE(in_map.GetTables().empty());
         }},
        {"Catalogs wins over Tables, whatever the flags",
         "{" + RT_HEAD + RT_BASE_DEFINITION +
             R"(,"Catalogs":[{"~~~SchemaMapCatalog-c":{"Tables":[]}}],"Tables":[{"~~~SchemaMapTable-t":{}}]})",
         [](const SMSchemaMap& in_map) {
             // The catalog is read although the text has no CatalogDefinition. The table beside it
             // lacks Columns, so its being skipped is what lets the text through.
             EXPECT_EQ(1u, in_map.GetCatalogs().size());
             EXPECT_TRUE(in_map.GetTables().empty());
         }},
        {"a schema without Tables, a catalog without children",
         "{" + RT_HEAD +
             R"("SchemaMapDefinition":{"SchemaDefinition":{},"TableDefinition":{},"ColumnDefinition":{}},)"
             R"("Schemas":[{"~~~SchemaMapSchema-s":{}}]})",
         [](const SMSchemaMap& in_map) {
             ASSERT_EQ(1u, in_map.GetSchemas().size());
             EXPECT_EQ("s", in_map.GetSchemas()[0].m_name);
             EXPECT_TRUE(in_map.GetSchemas()[0].GetTables().empty());
             EXPECT_TRUE(in_map.m_definition.m_hasSchemas);
         }},
        {"source types: other members skipped, codes read as numbers and merged",
         "{" + RT_HEAD + RT_BASE_DEFINITION +
             R"(,"SourceTypeMapping":{"1":"x","2":[],"+3":["012","-0"],"03":["12","4"]},"Tables":[]})",
         [](const SMSchemaMap& in_map) {
             // "1" is skipped because its value is no array, and "2" adds nothing because its list
             // is empty. "+3" and "03" are both the number 3: the first gives 12 and 0 from "012"
             // and "-0", and the second adds only 4, since 12 is already there.
             const SMSchemaMap::SourceTypeMapping expected = {{"3", {"12", "0", "4"}}};
             EXPECT_EQ(expected, in_map.m_sourceTypeMapping);
         }},
        {"a mapping that is not an object is ignored",
         "{" + RT_HEAD + RT_BASE_DEFINITION + R"(,"SourceTypeMapping":["1"],"Tables":[]})",
         [](const SMSchemaMap& in_map) { EXPECT_TRUE(in_map.m_sourceTypeMapping.empty()); }},
    };
    for (const LenientCase& test : cases)
    {
        SMSchemaMap map;
        // Catching here turns a refusal into a failure for this case alone, so the remaining cases
        // still run.
        try
        {
            JSONTools::ParseJSONToSM(test.m_text, map);
        }
        catch (const Tolva::Support::ErrorException& e)
        {
            ADD_FAILURE() << test.m_what << ": " << e.ToString().GetAsUTF8();
            continue;
        }
        // The checks inside the lambdas do not print which case they belong to; the trace adds the
        // name to their failures.
        SCOPED_TRACE(test.m_what);
        // A fatal check in a lambda leaves only that lambda, and the loop goes on.
        test.m_check(map);
    }
}

} // namespace
