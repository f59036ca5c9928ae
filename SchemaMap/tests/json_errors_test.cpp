// Malformed schema-map texts: each is refused with its own message key (and
// parameters), as a general error of the schema-map component, and the map
// being read into stays as it was.
#include "sm_test_errors.h"
#include "sm_test_maps.h"

#include "SchemaMap/JSONTools.h"
#include "SchemaMap/SMErrors.h"
#include "SchemaMap/fuzz/SMRoundTrip.h"

#include <gtest/gtest.h>

using namespace Tolva::SchemaMap;

namespace {

// These are the members ahead of the definition, without the opening brace and ending in a comma.
// Text built on it must put "{" in front and at least one more member behind, or it fails as a
// syntax error before it reaches the fault under test.
const std::string ERR_HEAD = R"("SchemaMapVersion":"3.0.0","DataSourceSchemaMapVersion":"1.1.0","DataSource":"d",)";

// A map text over the given definition block and elements.
std::string MapText(const std::string& in_definition, const std::string& in_elements)
{
    // Both arguments are pasted in as they are, so a case can put broken JSON in either place. For
    // example, elements ending in a comma give ",}" at the end of the text, which is the trailing
    // comma case.
    return "{" + ERR_HEAD + "\"SchemaMapDefinition\":" + in_definition + "," + in_elements + "}";
}

// The definition lists are present but empty, so a refusal comes from the elements and not from
// the definition block. The argument is the inside of the array: an empty string gives
// "Tables":[], and several elements need their own commas between them.
std::string TablesText(const std::string& in_tables)
{
    return MapText(R"({"TableDefinition":{},"ColumnDefinition":{}})", "\"Tables\":[" + in_tables + "]");
}

// Definitions whose lists each hold one required attribute "r".
const std::string ERR_REQUIRED_DEFINITION =
    R"({"CatalogDefinition":{"r":{"Type":"string","Required":true}},)"
    R"("SchemaDefinition":{"r":{"Type":"string","Required":true}},)"
    R"("TableDefinition":{"r":{"Type":"string","Required":true}},)"
    R"("ColumnDefinition":{"r":{"Type":"string","Required":true}}})";

// One text and the error it must raise. The fields are filled by position in the tables below, so
// their order matters.
struct MalformedCase
{
    // Printed with each failed check, since all cases share the same few lines of checking code.
    const char* m_what;
    std::string m_text;
    // The message key is compared with the whole key raised, not with a part of it.
    const char* m_key;
    // Parameters in the order they are raised: for a required attribute, the element's name
    // without its id prefix and then the attribute's name, such as "t" and "dsiiName". An empty
    // list is a check too, and demands that the error carries none. Only number errors are exempt
    // from it.
    std::vector<std::string> m_params;
};

// The component expected of errors whose key starts with "StrToNumConv". They come from the number
// reader and keep its component, where every other case expects the schema-map component.
const int SUPPORT_COMPONENT = 3;

// Checks one raised error against its case. What is expected of the component and the parameters
// depends on the key that was raised, so the two kinds of error can share one table.
void ExpectRefused(const MalformedCase& in_case, const SMTestErrors::RaisedError& in_raised)
{
    // A fatal check leaves only this function. The remaining checks are skipped when nothing was
    // raised, and the caller's loop still goes on to the next case.
    ASSERT_TRUE(in_raised.m_raised) << in_case.m_what;
    EXPECT_EQ(in_case.m_key, in_raised.m_key) << in_case.m_what;
    // "StrToNumConv" is 12 characters long, so this matches both StrToNumConvFailed and
    // StrToNumConvFailedOverflow. A shorter key such as "InvalidJson", with 11 characters, is
    // compared whole and differs, and an empty key does not throw because the start position is 0.
    const bool isNumberError = (0 == in_raised.m_key.compare(0, 12, "StrToNumConv"));
    EXPECT_EQ(isNumberError ? SUPPORT_COMPONENT : SMErrors::COMPONENT_ID, in_raised.m_component) << in_case.m_what;
    EXPECT_EQ(static_cast<int>(Tolva::Support::DIAG_GENERAL_ERROR), in_raised.m_state) << in_case.m_what;
    // Number errors are left out here, so the empty parameter lists in their cases say nothing
    // about what those errors carry.
    if (!isNumberError)
    {
        EXPECT_EQ(in_case.m_params, in_raised.m_params) << in_case.m_what;
    }
}

// Cases run from the outside in: JSON syntax, the top level, the definition block, elements,
// required attributes and last the source-type codes. A new case should have a single fault where
// it can, because the key shows only the first one the reader meets.
TEST(SMJsonErrors, MalformedMapsGiveTheirKeys)
{
    // A definition block that reads without error, for cases whose fault lies elsewhere. Even with
    // empty lists, tables and columns still have a required dsiiName, which the cases naming that
    // attribute rely on.
    const std::string base = R"({"TableDefinition":{},"ColumnDefinition":{}})";
    // A well-formed table placed before a faulty one, so that the refusal has to come from the
    // second element of the list.
    const std::string table = R"({"~~~SchemaMapTable-t":{"Columns":[]}})";
    const std::vector<MalformedCase> cases = {
        // Not JSON, or more than strict JSON.
        {"empty text", "", "SMParseError", {}},
        {"unclosed object", "{", "SMParseError", {}},
        {"trailing comma", MapText(base, R"("Tables":[],)"), "SMParseError", {}},
        {"comment", "/* c */" + TablesText(""), "SMParseError", {}},
        {"text after the root", TablesText("") + " {}", "SMParseError", {}},
        {"NaN", MapText(base, R"("Tables":[],"x":NaN)"), "SMParseError", {}},
        {"single quotes", "{'a':1}", "SMParseError", {}},
        // Top level.
        {"root is an array", "[]", "InvalidJson", {}},
        {"root is a string", "\"x\"", "InvalidJson", {}},
        {"no SchemaMapVersion", R"({"DataSourceSchemaMapVersion":"","DataSource":"","Tables":[]})",
         "InvalidSMDefinition", {}},
        {"no DataSourceSchemaMapVersion", R"({"SchemaMapVersion":"","DataSource":"","Tables":[]})",
         "InvalidSMDefinition", {}},
        {"no DataSource", R"({"SchemaMapVersion":"","DataSourceSchemaMapVersion":"","Tables":[]})",
         "InvalidSMDefinition", {}},
        {"a version that is a number",
         R"({"SchemaMapVersion":3,"DataSourceSchemaMapVersion":"","DataSource":"","Tables":[]})", "InvalidJson", {}},
        {"no SchemaMapDefinition", "{" + ERR_HEAD + R"("Tables":[]})", "NoTableDefinition", {}},
        {"SchemaMapDefinition not an object", MapText("[]", R"("Tables":[])"), "InvalidJson", {}},
        {"no Catalogs, Schemas or Tables", MapText(base, R"("tables":[])"), "SMParseError", {}},
        // The definition block.
        {"no TableDefinition", MapText(R"({"ColumnDefinition":{}})", R"("Tables":[])"), "NoTableDefinition", {}},
        {"no ColumnDefinition", MapText(R"({"TableDefinition":{}})", R"("Tables":[])"), "NoColumnDefinition", {}},
        {"TableDefinition not an object", MapText(R"({"TableDefinition":[],"ColumnDefinition":{}})", R"("Tables":[])"),
         "InvalidJson", {}},
        {"CatalogDefinition not an object",
         MapText(R"({"CatalogDefinition":"x","TableDefinition":{},"ColumnDefinition":{}})", R"("Tables":[])"),
         "InvalidJson", {}},
        {"attribute definition not an object",
         MapText(R"({"TableDefinition":{"a":"string"},"ColumnDefinition":{}})", R"("Tables":[])"), "InvalidJson", {}},
        {"attribute definition without Type",
         MapText(R"({"TableDefinition":{"a":{"Label":"A"}},"ColumnDefinition":{}})", R"("Tables":[])"), "InvalidJson",
         {}},
        {"Type not a string",
         MapText(R"({"TableDefinition":{},"ColumnDefinition":{"a":{"Type":true}}})", R"("Tables":[])"), "InvalidJson",
         {}},
        {"Label not a string",
         MapText(R"({"TableDefinition":{"a":{"Type":"s","Label":1}},"ColumnDefinition":{}})", R"("Tables":[])"),
         "InvalidJson", {}},
        {"ToolTip null",
         MapText(R"({"TableDefinition":{"a":{"Type":"s","ToolTip":null}},"ColumnDefinition":{}})", R"("Tables":[])"),
         "InvalidJson", {}},
        {"EnumValues not an array",
         MapText(R"({"TableDefinition":{"a":{"Type":"s","EnumValues":{"1":"x"}}},"ColumnDefinition":{}})",
                 R"("Tables":[])"),
         "InvalidJson", {}},
        {"an empty enum entry",
         MapText(R"({"TableDefinition":{"a":{"Type":"s","EnumValues":[{}]}},"ColumnDefinition":{}})", R"("Tables":[])"),
         "InvalidJson", {}},
        {"an enum label that is a number",
         MapText(R"({"TableDefinition":{"a":{"Type":"s","EnumValues":[{"1":2}]}},"ColumnDefinition":{}})",
                 R"("Tables":[])"),
         "InvalidJson", {}},
        // Elements.
        {"element not an object", TablesText(R"("t")"), "InvalidJson", {}},
        {"element of two members", TablesText(R"({"~~~SchemaMapTable-t":{"Columns":[]},"b":{}})"), "InvalidJson", {}},
        {"element of no member", TablesText("{}"), "InvalidJson", {}},
        {"element value not an object", TablesText(R"({"~~~SchemaMapTable-t":[]})"), "InvalidJson", {}},
        {"table without Columns", TablesText(R"({"~~~SchemaMapTable-t":{}})"), "NoColumnDefinition", {}},
        {"Columns not an array", TablesText(R"({"~~~SchemaMapTable-t":{"Columns":{}}})"), "NoColumnDefinition", {}},
        {"attribute that is a number", TablesText(R"({"~~~SchemaMapTable-t":{"dsiiName":5,"Columns":[]}})"),
         "InvalidJson", {}},
        {"attribute that is a boolean", TablesText(table + R"(,{"~~~SchemaMapTable-u":{"dsiiName":true}})"),
         "InvalidJson", {}},
        {"column attribute null",
         TablesText(R"({"~~~SchemaMapTable-t":{"Columns":[{"~~~SchemaMapColumn-c":{"dsiiName":null}}]}})"),
         "InvalidJson", {}},
        {"catalog Tables not an array",
         MapText(R"({"CatalogDefinition":{},"TableDefinition":{},"ColumnDefinition":{}})",
                 R"("Catalogs":[{"~~~SchemaMapCatalog-c":{"Tables":{}}}])"),
         "InvalidJson", {}},
        {"schema Tables not an array",
         MapText(R"({"SchemaDefinition":{},"TableDefinition":{},"ColumnDefinition":{}})",
                 R"("Schemas":[{"~~~SchemaMapSchema-s":{"Tables":"t"}}])"),
         "InvalidJson", {}},
        // Required attributes: given empty, or left out.
        {"table dsiiName given empty", TablesText(R"({"~~~SchemaMapTable-t":{"dsiiName":"","Columns":[]}})"),
         "TableRequiredAttribute", {"t", "dsiiName"}},
        {"table of an empty name", TablesText(R"({"~~~SchemaMapTable-":{"Columns":[]}})"), "TableRequiredAttribute",
         {"", "dsiiName"}},
        {"column dsiiName given empty",
         TablesText(R"({"~~~SchemaMapTable-t":{"Columns":[{"~~~SchemaMapColumn-c":{"dsiiName":""}}]}})"),
         "ColumnRequiredAttribute", {"c", "dsiiName"}},
        {"catalog attribute left out",
         MapText(ERR_REQUIRED_DEFINITION, R"("Catalogs":[{"~~~SchemaMapCatalog-c":{}}])"),
         "CatalogRequiredAttribute", {"c", "r"}},
        {"schema attribute given empty",
         MapText(ERR_REQUIRED_DEFINITION,
                 R"("Catalogs":[{"~~~SchemaMapCatalog-c":{"r":"x","Schemas":[{"~~~SchemaMapSchema-s":{"r":""}}]}}])"),
         "SchemaRequiredAttribute", {"s", "r"}},
        {"table attribute left out",
         MapText(ERR_REQUIRED_DEFINITION, R"("Schemas":[{"~~~SchemaMapSchema-s":{"r":"x","Tables":[)"
                                          R"({"~~~SchemaMapTable-t":{"Columns":[]}}]}}])"),
         "TableRequiredAttribute", {"t", "r"}},
        {"column attribute left out, names in UTF-8",
         MapText(ERR_REQUIRED_DEFINITION, "\"Tables\":[{\"~~~SchemaMapTable-t\":{\"r\":\"x\",\"Columns\":["
                                          "{\"~~~SchemaMapColumn-pr\xc3\xa9nom\":{}}]}}]"),
         "ColumnRequiredAttribute", {"pr\xc3\xa9nom", "r"}},
        // Source-type codes go through the strict number reader.
        {"source-type key not a number", MapText(base, R"("SourceTypeMapping":{"x":["1"]},"Tables":[])"),
         "StrToNumConvFailed", {}},
        {"source-type value not a number", MapText(base, R"("SourceTypeMapping":{"1":["abc"]},"Tables":[])"),
         "StrToNumConvFailed", {}},
        {"source-type value with a blank", MapText(base, R"("SourceTypeMapping":{"1":[" 2"]},"Tables":[])"),
         "StrToNumConvFailed", {}},
        {"source-type value with a NUL after its digits",
         MapText(base, R"("SourceTypeMapping":{"1":["2\u0000"]},"Tables":[])"), "StrToNumConvFailed", {}},
        {"source-type value out of range", MapText(base, R"("SourceTypeMapping":{"1":["2147483648"]},"Tables":[])"),
         "StrToNumConvFailedOverflow", {}},
        {"source-type value that is a number", MapText(base, R"("SourceTypeMapping":{"1":[2]},"Tables":[])"),
         "InvalidJson", {}},
    };
    for (const MalformedCase& test : cases)
    {
        // A new map for each case keeps anything read from one text out of the next.
        SMSchemaMap map;
        ExpectRefused(test, SMTestErrors::Raise([&]() { JSONTools::ParseJSONToSM(test.m_text, map); }));
    }
}

// The readers for a lone definition, table or column are separate entry points, and their keys can
// differ from those of the whole-map reader. A missing SchemaMapDefinition gives SMParseError
// here, but NoTableDefinition when a whole map is read.
TEST(SMJsonErrors, PieceReadersGiveTheirKeys)
{
    // The table and column lambdas hold this by reference, so it has to outlive the list of cases.
    // As built, it already requires dsiiName, which is why a column with an empty one is refused.
    const SMDefinition definition;
    // Each case carries the call that reads it, because the three readers take different
    // arguments. The lambdas drop the value read, as only the error matters.
    const std::vector<std::pair<MalformedCase, std::function<void(const std::string&)>>> cases = {
        {{"definition: not JSON", "{", "SMParseError", {}},
         [](const std::string& in_text) { JSONTools::ParseJSONToDefinition(in_text); }},
        {{"definition: no SchemaMapDefinition", R"({"TableDefinition":{},"ColumnDefinition":{}})", "SMParseError", {}},
         [](const std::string& in_text) { JSONTools::ParseJSONToDefinition(in_text); }},
        {{"definition: no ColumnDefinition", R"({"SchemaMapDefinition":{"TableDefinition":{}}})", "NoColumnDefinition",
          {}},
         [](const std::string& in_text) { JSONTools::ParseJSONToDefinition(in_text); }},
        {{"table: not an element", "[]", "InvalidJson", {}},
         [&](const std::string& in_text) { JSONTools::ParseJSONToTable(in_text, definition); }},
        {{"table: no Columns", R"({"~~~SchemaMapTable-t":{}})", "NoColumnDefinition", {}},
         [&](const std::string& in_text) { JSONTools::ParseJSONToTable(in_text, definition); }},
        {{"column: not JSON", "{\"a\"", "SMParseError", {}},
         [&](const std::string& in_text) { JSONTools::ParseJSONToColumn(in_text, definition); }},
        {{"column: empty dsiiName", R"({"~~~SchemaMapColumn-c":{"dsiiName":""}})", "ColumnRequiredAttribute",
          {"c", "dsiiName"}},
         [&](const std::string& in_text) { JSONTools::ParseJSONToColumn(in_text, definition); }},
    };
    for (const auto& test : cases)
    {
        ExpectRefused(test.first, SMTestErrors::Raise([&]() { test.second(test.first.m_text); }));
    }
}

// A caller may read into a map it already uses, so a refused text must not leave part of itself
// behind. The test starts from a filled map, since an empty one could not show that old content
// was lost.
TEST(SMJsonErrors, AFailedReadLeavesTheMapAsItWas)
{
    const SMSchemaMap original = SMTestMaps::StoreLikeMap();
    // The description stands in for the map in the comparison, and is taken once before any text
    // is read.
    const std::string before = SMRoundTrip::Describe(original);
    // The texts go wrong at different depths: at once, after a good first table, and after the
    // good mapping entry "1" with the bad code "x" under "3". The last two would expose a reader
    // that fills the caller's map as it goes.
    const std::vector<std::string> texts = {
        "{",
        TablesText(R"({"~~~SchemaMapTable-a":{"Columns":[]}},{"~~~SchemaMapTable-b":{}})"),
        MapText(R"({"TableDefinition":{},"ColumnDefinition":{}})",
                R"("SourceTypeMapping":{"1":["2"],"3":["x"]},"Tables":[])"),
    };
    for (const std::string& text : texts)
    {
        // Each text gets its own copy, so a change made by one failed read cannot be blamed on the
        // next.
        SMSchemaMap map = original;
        // Only the fact of an error is checked here. Without it, an unchanged map would prove
        // nothing, because the text might have been accepted.
        EXPECT_TRUE(SMTestErrors::Raise([&]() { JSONTools::ParseJSONToSM(text, map); }).m_raised) << text;
        EXPECT_EQ(before, SMRoundTrip::Describe(map)) << text;
    }
}

// A parser that calls itself for each level would crash the test program on these texts instead of
// failing a check, so reaching the comparisons is itself part of the result.
TEST(SMJsonErrors, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    const size_t depth = 1000000;
    // Closed brackets are valid JSON with an array as root, hence InvalidJson, the same key that
    // "[]" gives. Left open, they are a syntax error. The third text puts them under the member
    // "x" of an object that has no Tables list, and expects SMParseError.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {std::string(depth, '[') + std::string(depth, ']'), "InvalidJson"},
        {std::string(depth, '['), "SMParseError"},
        {"{" + ERR_HEAD + R"("SchemaMapDefinition":{"TableDefinition":{},"ColumnDefinition":{}},"x":)" +
             std::string(depth, '[') + std::string(depth, ']') + "}",
         "SMParseError"},
    };
    for (const auto& test : cases)
    {
        SMSchemaMap map;
        // A failure prints the two keys and not the text, which can be two million characters
        // long.
        EXPECT_EQ(test.second, SMTestErrors::Raise([&]() { JSONTools::ParseJSONToSM(test.first, map); }).m_key);
    }
}

} // namespace
