// The schema-map model: element ids and starting attributes, lookups by
// name, deep copies, and the source-type mapping.
#include "SchemaMap/SMElement.h"
#include "SchemaMap/SMSchemaMap.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tolva::SchemaMap;

namespace {

// Catalogs, schemas, tables and columns are different types, so each case holds copies of the two
// parts they have in common, the id and the attributes.
struct ElementCase
{
    const char* m_what;
    std::string m_id;
    std::vector<SMAttribute> m_attributes;
    std::string m_expectedId;
    std::vector<std::pair<std::string, std::string>> m_expectedAttributes;
};

// Pairs of strings compare exactly. Comparing an attribute with a string ignores case and looks at
// the name alone, which would hide a wrong value or spelling.
std::vector<std::pair<std::string, std::string>> PairsOf(const std::vector<SMAttribute>& in_attributes)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const SMAttribute& attribute : in_attributes)
    {
        pairs.emplace_back(attribute.m_name, attribute.m_value);
    }
    return pairs;
}

// Builds a table definition with exactly the given names in the given order, including lists
// without dsiiName that a map text cannot produce.
SMDefinition DefinitionWithTableList(const std::vector<const char*>& in_names)
{
    SMDefinition definition;
    // A new definition already holds dsiiName, so the list has to be emptied before the names are
    // added.
    definition.m_tableDefinition.clear();
    for (const char* name : in_names)
    {
        definition.AddTableAttribute(SMAttributeDefinition(name, "string", ""));
    }
    return definition;
}

// An element gets one attribute for each entry of its own kind of list, in that order. All values
// start empty except dsiiName, which takes the element's name.
TEST(SMModel, ElementsStartWithTheirIdAndOneAttributePerDefinition)
{
    const SMDefinition base;
    const SMDefinition threeTable = DefinitionWithTableList({"dsiiName", "sourceName", "Hidden"});
    const SMDefinition noName = DefinitionWithTableList({"sourceName"});
    // Filling in the name needs the exact spelling "dsiiName", so this list leaves the value empty
    // even though lookups by name ignore case.
    const SMDefinition otherCase = DefinitionWithTableList({"DSIINAME"});
    const SMCatalog sales("sales", base);
    const SMSchema dbo("dbo", base);
    const SMTable orders("orders", threeTable);
    const SMColumn price("price", base);
    const SMTable unnamed("", base);
    const SMTable withoutName("t", noName);
    const SMTable caseDiffers("t", otherCase);
    const std::vector<ElementCase> cases = {
        {"catalog", sales.m_id, sales.m_attributes, "~~~SchemaMapCatalog-sales", {{"dsiiName", "sales"}}},
        {"schema", dbo.m_id, dbo.m_attributes, "~~~SchemaMapSchema-dbo", {{"dsiiName", "dbo"}}},
        {"table of three attributes", orders.m_id, orders.m_attributes, "~~~SchemaMapTable-orders",
         {{"dsiiName", "orders"}, {"sourceName", ""}, {"Hidden", ""}}},
        {"column", price.m_id, price.m_attributes, "~~~SchemaMapColumn-price", {{"dsiiName", "price"}}},
        {"empty name", unnamed.m_id, unnamed.m_attributes, "~~~SchemaMapTable-", {{"dsiiName", ""}}},
        {"no dsiiName entry", withoutName.m_id, withoutName.m_attributes, "~~~SchemaMapTable-t",
         {{"sourceName", ""}}},
        {"dsiiName in other case", caseDiffers.m_id, caseDiffers.m_attributes, "~~~SchemaMapTable-t",
         {{"DSIINAME", ""}}},
    };
    for (const ElementCase& test : cases)
    {
        EXPECT_EQ(test.m_expectedId, test.m_id) << test.m_what;
        EXPECT_EQ(test.m_expectedAttributes, PairsOf(test.m_attributes)) << test.m_what;
    }
    EXPECT_EQ("sales", sales.m_name);
    EXPECT_EQ("dbo", dbo.m_name);
    // The exact match gave no name above, yet a lookup ignores case.
    EXPECT_NE(caseDiffers.m_attributes.end(),
              std::find(caseDiffers.m_attributes.begin(), caseDiffers.m_attributes.end(), std::string("dsiiName")));
    // The length covers "~~~SchemaMap", 3 + 9 characters, and not the kind of element or the dash
    // that follow it in an id.
    EXPECT_EQ(12u, DELIMITER_LENGTH);
}

// The definition is filled before the column is built, because the column's attributes are made
// from it at that moment.
TEST(SMModel, ElementsKeepTheirOwnCompleteDefinition)
{
    SMDefinition definition;
    definition.m_hasCatalogs = true;
    definition.AddStandardTableAttributes();
    definition.AddStandardColumnAttributes();
    const SMColumn column("c", definition);
    EXPECT_TRUE(column.GetDefinition().m_hasCatalogs);
    // The column can also give the table list, so it keeps the full definition and not just the
    // part for columns. Its own attributes come from the column list alone.
    EXPECT_EQ(5u, column.GetDefinition().GetTableDefinition().size());
    EXPECT_EQ(8u, column.m_attributes.size());
}

// The two names that must not match are one character shorter and one longer, so a comparison of
// the common beginning would fail here.
TEST(SMModel, AttributeNamesCompareWithAsciiCaseIgnored)
{
    const SMAttribute attribute("sourceName", "v");
    EXPECT_TRUE(attribute == std::string("SOURCENAME"));
    EXPECT_TRUE(attribute == std::string("sourcename"));
    EXPECT_FALSE(attribute == std::string("sourceNam"));
    EXPECT_FALSE(attribute == std::string("sourceNames"));
    // Case folding is ASCII only: the bytes of an accented letter must match.
    EXPECT_FALSE(SMAttribute("\xc3\xa9", "") == std::string("\xc3\x89"));
}

// The model does not refuse duplicates or children that do not suit the map's flags. Code that
// needs unique ids has to check for itself.
TEST(SMModel, ChildrenAreAppendedInOrderWithoutChecks)
{
    const SMDefinition definition;
    SMSchemaMap map;
    SMTable first("t", definition);
    // Both tables have the same id, so a differing value is needed to tell them apart and to see
    // their order.
    first.m_attributes[0].m_value = "first";
    SMTable second("t", definition);
    second.m_attributes[0].m_value = "second";
    map.AddTable(first);
    // Covers adding by move beside adding by copy; second is not used again after this.
    map.AddTable(std::move(second));
    // Out of use for a map without catalogs, and kept all the same.
    map.AddCatalog(SMCatalog("c", definition));
    ASSERT_EQ(2u, map.GetTables().size());
    EXPECT_EQ(map.GetTables()[0].m_id, map.GetTables()[1].m_id);
    EXPECT_EQ("first", map.GetTables()[0].m_attributes[0].m_value);
    EXPECT_EQ("second", map.GetTables()[1].m_attributes[0].m_value);
    EXPECT_EQ(1u, map.GetCatalogs().size());
}

// Each change to the copy reaches a different level: its own attributes, a child's attributes, the
// list of children and the definition. Sharing at any of them would show in the original.
TEST(SMModel, CopiesAreDeep)
{
    SMDefinition definition;
    definition.AddStandardTableAttributes();
    SMCatalog original("c", definition);
    original.AddTable(SMTable("t", definition));
    SMCatalog copy = original;
    copy.m_attributes[0].m_value = "changed";
    // Entry 1 exists only because the standard table attributes were added before the table was
    // built. Its starting value is empty.
    copy.m_tables[0].m_attributes[1].m_value = "changed";
    copy.AddTable(SMTable("u", definition));
    copy.GetDefinition().m_tableDefinition[1].m_label = "changed";
    EXPECT_EQ("c", original.m_attributes[0].m_value);
    EXPECT_EQ("", original.m_tables[0].m_attributes[1].m_value);
    EXPECT_EQ(1u, original.GetTables().size());
    EXPECT_EQ("Source Name", original.GetDefinition().GetTableDefinition()[1].m_label);
}

TEST(SMModel, NewMapsHoldTheirVersionsAndTheBaseDefinition)
{
    const SMSchemaMap fresh;
    EXPECT_EQ("3.0.0", fresh.m_schemaMapVersion);
    EXPECT_EQ("", fresh.m_dataSourceSchemaMapVersion);
    EXPECT_EQ("", fresh.m_dataSource);
    EXPECT_FALSE(fresh.m_definition.m_hasCatalogs);
    EXPECT_FALSE(fresh.m_definition.m_hasSchemas);
    EXPECT_TRUE(fresh.m_sourceTypeMapping.empty());

    SMDefinition definition;
    definition.m_hasCatalogs = true;
    // The data source's version comes first and the schema map's own version last. Both are
    // strings, so swapping them would compile; the different values here would show it.
    const SMSchemaMap given("1.1.0", "MongoDB", definition, "2.0.0");
    EXPECT_EQ("1.1.0", given.m_dataSourceSchemaMapVersion);
    EXPECT_EQ("MongoDB", given.m_dataSource);
    EXPECT_EQ("2.0.0", given.m_schemaMapVersion);
    EXPECT_TRUE(given.m_definition.m_hasCatalogs);
}

// A list of pairs, so that comparing two of them also compares the order of the keys.
typedef std::vector<std::pair<std::string, std::vector<std::string>>> MappingEntries;

MappingEntries EntriesOf(const SMSchemaMap& in_map)
{
    // Takes the entries in the map's own iteration order, without sorting them.
    return MappingEntries(in_map.m_sourceTypeMapping.begin(), in_map.m_sourceTypeMapping.end());
}

// Each case makes its calls one after another on a new map, then compares the complete content.
TEST(SMModel, SourceTypeMappingMergesAndOrdersKeysAsText)
{
    // The calls pass numbers, while the expected entries hold text, as the map stores both keys
    // and codes as strings.
    struct MappingCase
    {
        const char* m_what;
        std::vector<std::pair<int, std::vector<int>>> m_calls;
        MappingEntries m_expected;
    };
    // New codes are appended and known ones skipped: {12, 4} followed by {4, 8, 12} gives "12",
    // "4", "8". Keys sort as text, so "12" comes before "2" although it was added later.
    const std::vector<MappingCase> cases = {
        {"empty list adds no key", {{2, {}}}, {}},
        {"one call", {{2, {12, -5}}}, {{"2", {"12", "-5"}}}},
        {"the same call again changes nothing", {{2, {12}}, {2, {12}}}, {{"2", {"12"}}}},
        {"a second call adds only what is new", {{2, {12, 4}}, {2, {4, 8, 12}}}, {{"2", {"12", "4", "8"}}}},
        {"a code twice in one call", {{2, {12, 12}}}, {{"2", {"12"}}}},
        {"keys in text order", {{2, {12}}, {12, {8}}}, {{"12", {"8"}}, {"2", {"12"}}}},
        {"negative key", {{-3, {1}}}, {{"-3", {"1"}}}},
    };
    for (const MappingCase& test : cases)
    {
        // Merging is checked only within a case, so codes from an earlier case must not be
        // present.
        SMSchemaMap map;
        for (const auto& call : test.m_calls)
        {
            map.AddSourceTypeMapping(call.first, call.second);
        }
        EXPECT_EQ(test.m_expected, EntriesOf(map)) << test.m_what;
    }
}

} // namespace
