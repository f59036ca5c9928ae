// Flattening an array table's columns into its parent: one column per
// input column and array position, names kept apart from the parent's,
// sources reading the position, and the refusals. No connection is needed.
#include "lc_test_support.h"

#include "DataStore/Metadata/MDSchemaMap.h"
#include "LiveConnection/DataStore/MDSEConnection.h"

#include <rapidjson/document.h>

#include <map>
#include <stdexcept>

using namespace Tolva;
using namespace Tolva::SchemaMap;
using Tolva::DocODBC::MDSEConnection;

namespace {

typedef std::map<std::string, std::string> Attributes;

// Only changes an attribute that the schema map definition already provides. An unknown name is
// reported and not added, so a misspelt or renamed attribute cannot pass unnoticed.
void SetAttribute(std::vector<SMAttribute>& io_attributes, const std::string& in_name, const std::string& in_value)
{
    for (SMAttribute& attribute : io_attributes)
    {
        if (attribute.m_name == in_name)
        {
            attribute.m_value = in_value;
            return;
        }
    }
    ADD_FAILURE() << "no attribute " << in_name;
}

// Type and Hidden get fixed values so that the tests can check that they are carried over to the
// flattened columns.
SMColumn Column(const std::string& in_name, const std::string& in_source)
{
    SMColumn column(in_name, DocODBC::MDSchemaMap::GetSchemaMapDefinition());
    SetAttribute(column.m_attributes, "sourceName", in_source);
    SetAttribute(column.m_attributes, "dsiiType", "12");
    SetAttribute(column.m_attributes, "Hidden", "false");
    return column;
}

// The source field names the array that the columns must read from; a table left without one is
// refused.
SMTable ArrayTable(const std::string& in_sourceField)
{
    SMTable table("c_arr", DocODBC::MDSchemaMap::GetSchemaMapDefinition());
    SetAttribute(table.m_attributes, "sourceField", in_sourceField);
    return table;
}

// Each name also serves as the source, because only the names matter when looking for clashes.
SMTable Parent(const LCTest::Strings& in_columns)
{
    SMTable table("c", DocODBC::MDSchemaMap::GetSchemaMapDefinition());
    for (const std::string& name : in_columns)
    {
        table.AddColumn(Column(name, name));
    }
    return table;
}

// Each column of the JSON as its attributes, with its id as "id".
std::vector<Attributes> ColumnsIn(const std::string& in_json)
{
    rapidjson::Document document;
    document.Parse(in_json.c_str());
    std::vector<Attributes> columns;
    // Returning early avoids looking up a missing member, which RapidJSON guards by assertion
    // only. The failure is still recorded, with the text that caused it.
    if (!document.IsObject() || !document.HasMember("Columns"))
    {
        ADD_FAILURE() << in_json;
        return columns;
    }
    for (const rapidjson::Value& wrapped : document["Columns"].GetArray())
    {
        for (const auto& element : wrapped.GetObject())
        {
            Attributes attributes{{"id", element.name.GetString()}};
            for (const auto& attribute : element.value.GetObject())
            {
                attributes[attribute.name.GetString()] = attribute.value.GetString();
            }
            columns.push_back(attributes);
        }
    }
    return columns;
}

// Gives one value per column in the order of the JSON. The placeholder keeps positions aligned and
// tells a missing attribute from an empty one.
LCTest::Strings Field(const std::vector<Attributes>& in_columns, const char* in_name)
{
    LCTest::Strings values;
    for (const Attributes& column : in_columns)
    {
        values.push_back(column.count(in_name) ? column.at(in_name) : "<absent>");
    }
    return values;
}

class Flatten : public ::testing::Test
{
protected:
    std::string Run(const std::vector<SMColumn>& in_columns, int in_count, const SMTable& in_parent,
                    const SMTable& in_table)
    {
        return m_connection.GetFlattenedColumns(in_columns, in_count, in_parent, in_table);
    }

    // Never connected, so flattening has to work from its arguments alone.
    MDSEConnection m_connection;
};

TEST_F(Flatten, EachColumnGivesOneColumnPerPositionReadingThatPosition)
{
    // Three columns at two positions give six results, grouped by column and then by position. The
    // third source contains arr.* twice: only the first gets the number, so x.arr.*.arr.*.c
    // becomes x.arr.*0.arr.*.c.
    const std::vector<Attributes> columns =
        ColumnsIn(Run({Column("a", "arr.*.a"), Column("b", "arr.*"), Column("c", "x.arr.*.arr.*.c")}, 2, Parent({}),
                      ArrayTable("arr")));
    EXPECT_EQ((LCTest::Strings{"a_0", "a_1", "b_0", "b_1", "c_0", "c_1"}), Field(columns, "dsiiName"));
    EXPECT_EQ((LCTest::Strings{"~~~SchemaMapColumn-a_0", "~~~SchemaMapColumn-a_1", "~~~SchemaMapColumn-b_0",
                               "~~~SchemaMapColumn-b_1", "~~~SchemaMapColumn-c_0", "~~~SchemaMapColumn-c_1"}),
              Field(columns, "id"));
    // The position goes after the first step of the array.
    EXPECT_EQ((LCTest::Strings{"arr.*0.a", "arr.*1.a", "arr.*0", "arr.*1", "x.arr.*0.arr.*.c", "x.arr.*1.arr.*.c"}),
              Field(columns, "sourceName"));
    EXPECT_EQ(LCTest::Strings(6, "true"), Field(columns, "isUserGenerated"));
    EXPECT_EQ(LCTest::Strings(6, "12"), Field(columns, "dsiiType"));
    EXPECT_EQ(LCTest::Strings(6, "false"), Field(columns, "Hidden"));
    EXPECT_EQ(LCTest::Strings(6, ""), Field(columns, "sourceType"));
}

TEST_F(Flatten, ANameTheParentHasIsSuffixedUntilItIsFree)
{
    struct Case
    {
        LCTest::Strings m_parent;
        const char* m_expected;
    };
    // The suffix $1 is appended again and not counted up. With a_0$1 and a_0 in the parent, a_0 is
    // taken, a_0$1 is taken too, and a_0$1$1 is free. In the last case nothing clashes, because
    // names are compared whole and with their letter case.
    const Case cases[] = {
        {{}, "a_0"},
        {{"a_0"}, "a_0$1"},
        {{"a_0", "a_0$1"}, "a_0$1$1"},
        // A later pass finds what the first one passed by.
        {{"a_0$1", "a_0"}, "a_0$1$1"},
        {{"A_0", "a_00", "a_0 "}, "a_0"},
    };
    for (const Case& c : cases)
    {
        const std::vector<Attributes> columns = ColumnsIn(Run({Column("a", "arr.*.a")}, 1, Parent(c.m_parent), ArrayTable("arr")));
        EXPECT_EQ(LCTest::Strings{c.m_expected}, Field(columns, "dsiiName")) << testing::PrintToString(c.m_parent);
    }
    // Columns made in one call do not count as taken.
    const std::vector<Attributes> twice =
        ColumnsIn(Run({Column("a", "arr.*.a"), Column("a", "arr.*.b")}, 1, Parent({}), ArrayTable("arr")));
    EXPECT_EQ((LCTest::Strings{"a_0", "a_0"}), Field(twice, "dsiiName"));
}

TEST_F(Flatten, EmptyInputsGiveAnEmptyListAndBadOnesAreRefused)
{
    EXPECT_EQ(R"({"Columns":[]})", Run({}, 3, Parent({"x"}), ArrayTable("arr")));
    EXPECT_EQ(R"({"Columns":[]})", Run({Column("a", "arr.*.a")}, 0, Parent({}), ArrayTable("arr")));
    // A negative count passes when there are no columns, while the same count with one column is
    // refused below.
    EXPECT_EQ(R"({"Columns":[]})", Run({}, -1, Parent({}), ArrayTable("arr")));

    SMTable notArray("c", DocODBC::MDSchemaMap::GetSchemaMapDefinition());
    SMColumn unnamed = Column("a", "arr.*.a");
    // Removes the attribute altogether, since the case is about a missing name and not an empty
    // one.
    unnamed.m_attributes.erase(std::find_if(unnamed.m_attributes.begin(), unnamed.m_attributes.end(),
                                            [](const SMAttribute& in_a) { return "dsiiName" == in_a.m_name; }));
    // Each case departs from a working call in one respect. The last two differ in how the source
    // misses the array: one names another field, the other has the right name but lacks the .*
    // step.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"negative count", [&] { Run({Column("a", "arr.*.a")}, -1, Parent({}), ArrayTable("arr")); }},
        {"no sourceField, even for nothing", [&] { Run({}, 0, Parent({}), notArray); }},
        {"no dsiiName", [&] { Run({unnamed}, 1, Parent({}), ArrayTable("arr")); }},
        {"outside the array", [&] { Run({Column("a", "other.*.a")}, 1, Parent({}), ArrayTable("arr")); }},
        {"the array's name without its step", [&] { Run({Column("a", "arr")}, 1, Parent({}), ArrayTable("arr")); }},
    };
    for (const auto& c : refused)
    {
        EXPECT_FALSE(LCTest::ThrownBy(c.second).empty()) << c.first;
    }
    // Pins the exception type for a negative count, which the loop above does not check.
    EXPECT_THROW(Run({Column("a", "arr.*.a")}, -1, Parent({}), ArrayTable("arr")), std::length_error);
}

} // namespace
