// The schema-map definition: the base lists, the standard attributes, the
// SQL data types and the searches by name.
#include "SchemaMap/SMDefinition.h"

#include <gtest/gtest.h>

using namespace Tolva::SchemaMap;

namespace {

// Keeps the list's order, so comparing the result checks the order of the entries as well as their
// names.
std::vector<std::string> NamesOf(const SMDefinition::AttributeList& in_list)
{
    std::vector<std::string> names;
    for (const SMAttributeDefinition& definition : in_list)
    {
        names.push_back(definition.m_name);
    }
    return names;
}

TEST(SMDefinition, BaseListsHoldOnlyTheSqlName)
{
    const SMDefinition definition;
    EXPECT_FALSE(definition.m_hasCatalogs);
    EXPECT_FALSE(definition.m_hasSchemas);
    // The order matters: index 3 has to be the column list, because the tool-tip check in the loop
    // picks it out by that number.
    const std::vector<const SMDefinition::AttributeList*> lists = {
        &definition.GetCatalogDefinition(), &definition.GetSchemaDefinition(), &definition.GetTableDefinition(),
        &definition.GetColumnDefinition()};
    for (size_t i = 0; i < lists.size(); ++i)
    {
        // Fatal on purpose, because front() on an empty list is undefined. The index streamed
        // after each check tells which of the four lists failed.
        ASSERT_EQ(1u, lists[i]->size()) << i;
        const SMAttributeDefinition& name = lists[i]->front();
        EXPECT_EQ("dsiiName", name.m_name) << i;
        EXPECT_EQ("string", name.m_type) << i;
        EXPECT_EQ("SQL Name", name.m_label) << i;
        EXPECT_TRUE(name.m_isRequired && name.m_isDistinct) << i;
        EXPECT_FALSE(name.m_isReadOnly || name.m_isHidden) << i;
        EXPECT_TRUE(name.m_enumValues.empty()) << i;
        // Only the column's has a tool-tip.
        EXPECT_EQ(3 == i, !name.m_toolTip.empty()) << i;
    }
    EXPECT_EQ("The name of the column as shown in the ODBC or JDBC application",
              definition.GetColumnDefinition()[0].m_toolTip);
}

TEST(SMDefinition, StandardTableAttributesAppendEachTime)
{
    SMDefinition definition;
    definition.AddStandardTableAttributes();
    // The base entry stays first and the four standard ones follow in this order; the indexes 1, 3
    // and 4 used below depend on it.
    EXPECT_EQ((std::vector<std::string>{"dsiiName", "sourceName", "parent", "Hidden", "Read-Only"}),
              NamesOf(definition.GetTableDefinition()));
    // A reference into the list, so it is used only before the second AddStandardTableAttributes,
    // which may move the entries as the list grows.
    const SMAttributeDefinition& source = definition.GetTableDefinition()[1];
    EXPECT_EQ("Source Name", source.m_label);
    // Required for columns, not for tables.
    EXPECT_FALSE(source.m_isRequired);
    EXPECT_EQ("Hide Table", definition.GetTableDefinition()[3].m_label);
    EXPECT_EQ("", definition.GetTableDefinition()[4].m_label);
    definition.AddStandardTableAttributes();
    // One base entry and two times four standard ones: 1 + 4 + 4 = 9. A second call repeats the
    // entries and does not replace them.
    EXPECT_EQ(9u, definition.GetTableDefinition().size());
    // The entry is named "Hidden", so this also shows that KeyExists ignores case.
    EXPECT_TRUE(SMDefinition::KeyExists(definition.GetTableDefinition(), "HIDDEN"));
    EXPECT_FALSE(SMDefinition::KeyExists(definition.GetTableDefinition(), "sourceField"));
}

TEST(SMDefinition, StandardColumnAttributesCarryTheirFlags)
{
    struct ColumnRow
    {
        const char* m_name;
        const char* m_type;
        const char* m_label;
        bool m_isRequired;
        bool m_isReadOnly;
    };
    // Rows stand in the order in which the attributes are appended. Row 1 has to stay the SQL
    // type, since the enumeration check at the end of the loop goes by that index.
    const ColumnRow expected[] = {
        {"sourceName", "string", "Source Name", true, false},
        {"dsiiType", "int32", "SQL Type", true, false},
        {"sourceType", "int32", "Source Type", true, false},
        {"Hidden", "boolean", "Hide Column", false, false},
        {"primaryKey", "boolean", "Primary Key Column", false, true},
        {"foreignKey", "boolean", "Foreign Key Column", false, true},
        {"isUserGenerated", "boolean", "User Generated Column", false, true},
    };
    SMDefinition definition;
    definition.AddStandardColumnAttributes();
    const SMDefinition::AttributeList& columns = definition.GetColumnDefinition();
    // The base entry and the seven rows above. Fatal, because the loop indexes up to columns[7].
    ASSERT_EQ(8u, columns.size());
    EXPECT_EQ("dsiiName", columns[0].m_name);
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        // Shifted by one to pass over "dsiiName", which the base list already holds at index 0.
        const SMAttributeDefinition& actual = columns[i + 1];
        EXPECT_EQ(expected[i].m_name, actual.m_name);
        EXPECT_EQ(expected[i].m_type, actual.m_type) << actual.m_name;
        EXPECT_EQ(expected[i].m_label, actual.m_label) << actual.m_name;
        EXPECT_EQ(expected[i].m_isRequired, actual.m_isRequired) << actual.m_name;
        EXPECT_EQ(expected[i].m_isReadOnly, actual.m_isReadOnly) << actual.m_name;
        EXPECT_FALSE(actual.m_isDistinct || actual.m_isHidden) << actual.m_name;
        EXPECT_TRUE(actual.m_toolTip.empty()) << actual.m_name;
        // Only the SQL type is enumerated.
        EXPECT_EQ(1 == i, !actual.m_enumValues.empty()) << actual.m_name;
    }
}

TEST(SMDefinition, SqlTypesAreTheThirtyNineInNameOrder)
{
    SMDefinition definition;
    // The base column list holds only "dsiiName", so both searches find nothing and return null
    // until the standard attributes are added.
    EXPECT_EQ(nullptr, definition.GetDsiiTypesDefinition());
    EXPECT_EQ(nullptr, definition.GetSourceTypesDefinition());
    definition.AddStandardColumnAttributes();
    const SMAttributeDefinition* const sqlTypes = definition.GetDsiiTypesDefinition();
    ASSERT_NE(nullptr, sqlTypes);
    // Comparing addresses shows that the search returns the entry in the list itself and not a
    // copy. Such a pointer may dangle once another column attribute is added. Index 2 comes after
    // "dsiiName" and "sourceName".
    EXPECT_EQ(&definition.GetColumnDefinition()[2], sqlTypes);
    EXPECT_EQ(&definition.GetColumnDefinition()[3], definition.GetSourceTypesDefinition());
    const std::vector<SMAttributeDefinition::EnumValue>& values = sqlTypes->m_enumValues;
    ASSERT_EQ(39u, values.size());
    // The order goes by name and not by code: -5 stands first and -9 last because of SQL_BIGINT
    // and SQL_WVARCHAR. An added type has to go in at its alphabetical place, and the count of 39
    // changes with it.
    EXPECT_EQ(SMAttributeDefinition::EnumValue("-5", "SQL_BIGINT"), values.front());
    EXPECT_EQ(SMAttributeDefinition::EnumValue("-9", "SQL_WVARCHAR"), values.back());
    for (size_t i = 1; i < values.size(); ++i)
    {
        // Strictly less, so a name listed twice fails here too.
        EXPECT_LT(values[i - 1].second, values[i].second) << i;
    }
    // Codes that are easily confused, such as 9 and 91 for the two date types, and a negative one,
    // whose sign has to survive in the text.
    const std::vector<std::pair<const char*, const char*>> spotChecks = {
        {"9", "SQL_DATE"}, {"91", "SQL_TYPE_DATE"}, {"113", "SQL_INTERVAL_MINUTE_TO_SECOND"}, {"-11", "SQL_GUID"}};
    for (const auto& check : spotChecks)
    {
        EXPECT_NE(values.end(), std::find(values.begin(), values.end(),
                                          SMAttributeDefinition::EnumValue(check.first, check.second)))
            << check.second;
    }
    // Appended after what the entry holds.
    SMAttributeDefinition own("t", "int32", "");
    own.AddToEnum(16, "BOOLEAN");
    SMDefinition::AddStandardDsiiTypes(own);
    // The entry's own value and the 39 standard ones; the own value keeps index 0.
    ASSERT_EQ(40u, own.m_enumValues.size());
    EXPECT_EQ("16", own.m_enumValues[0].first);
}

TEST(SMDefinition, SearchesIgnoreCaseAndFindTheFirst)
{
    SMDefinition definition;
    // The names differ only in case and the labels differ, so the label shows which of the two a
    // search has found.
    SMAttributeDefinition first("DSIITYPE", "int32", "first");
    SMAttributeDefinition second("dsiiType", "int32", "second");
    definition.AddColumnAttribute(first);
    definition.AddColumnAttribute(second);
    // The base entry and both additions: AddColumnAttribute does not turn away a name that is
    // already there in another case.
    EXPECT_EQ(3u, definition.GetColumnDefinition().size());
    ASSERT_NE(nullptr, definition.GetDsiiTypesDefinition());
    EXPECT_EQ("first", definition.GetDsiiTypesDefinition()->m_label);
}

TEST(SMDefinition, EnumValuesAreDecimalText)
{
    SMAttributeDefinition definition;
    definition.AddToEnum(-11, "GUID");
    definition.AddToEnum(0, "ZERO");
    // The same code a second time is kept as an entry of its own, unlike in
    // SMSchemaMap::AddSourceTypeMapping, and the values stay in the order of the calls, unsorted.
    definition.AddToEnum(-11, "again");
    EXPECT_EQ((std::vector<SMAttributeDefinition::EnumValue>{{"-11", "GUID"}, {"0", "ZERO"}, {"-11", "again"}}),
              definition.m_enumValues);
}

} // namespace
