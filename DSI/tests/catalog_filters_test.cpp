// The filters a catalog call's arguments become, and the restrictions the
// metadata source is told.
#include "catalog_support.h"

#include "DSI/Client/DSIMetadataFilterFactory.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "Support/AutoVector.h"

#include <gtest/gtest.h>

using namespace CatalogTest;

namespace CatalogFilterTests {

// Follows a catalog call's arguments through two steps: the factory turns them into row filters,
// and the generator turns filters and arguments into the restrictions a metadata source is told.
// Populate does the first step and leaves the filters in m_filters, which owns them; Restrictions
// runs Populate and then the second step on what it left there. Passing shows what a filter does
// by running a list of texts through it. Other tests construct a filter class directly, to pin
// down its matching rules apart from the factory's choice.
class CatalogFilters : public ::testing::Test
{
protected:
    void Populate(DSIMetadataTableID in_table, const std::vector<Variant>& in_arguments, bool in_metadataID = false)
    {
        // The factory adds raw pointers to a plain vector, and m_filters takes them over only once
        // the call has returned without an error.
        std::vector<DSIMetadataFilter*> filters;
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(in_arguments, in_table, tolva_wstring("\\"),
                                                                tolva_wstring("\""), in_metadataID, true, filters,
                                                                m_objects.m_connection.Get());
        m_filters.TakeFrom(filters);
    }

    // Which of the texts pass a filter ("<NULL>" for a NULL value).
    static std::vector<std::string> Passing(DSIMetadataFilter& in_filter, const std::vector<std::string>& in_values)
    {
        std::vector<std::string> passing;
        for (const std::string& value : in_values)
        {
            // A null value and an empty one are different inputs to a filter, so the marker
            // becomes a default-built string and "" an empty one. Texts that pass keep their
            // order, and expected lists must be written in that order.
            const tolva_wstring text = ("<NULL>" == value) ? tolva_wstring() : tolva_wstring::CreateFromUTF8(value);
            if (in_filter.Filter(text))
            {
                passing.push_back(value);
            }
        }
        return passing;
    }

    DSIMetadataRestrictions Restrictions(DSIMetadataTableID in_table, const std::vector<Variant>& in_arguments,
                                         bool in_performFiltering, bool in_metadataID = false)
    {
        Populate(in_table, in_arguments, in_metadataID);
        DSIMetadataRestrictions restrictions;
        // The generator writes into the map it is given here, so the map is declared before it and
        // is filled by the time it is returned.
        DSIMetadataRestrictionGenerator generator(restrictions, in_performFiltering);
        // The generator gets a copy of the pointers; the filters still belong to m_filters, where
        // a test can count them afterwards.
        generator.PopulateDSIInputFilterMap(in_table, in_arguments,
                                            std::vector<DSIMetadataFilter*>(m_filters.begin(), m_filters.end()));
        return restrictions;
    }

    IConnection& Connection() { return *m_objects.m_connection; }

    CatalogServices m_services;
    TestObjects m_objects;
    AutoVector<DSIMetadataFilter> m_filters;
};

// One type in three spellings of case or two, one with a blank inside, a null and an empty text:
// enough to tell folding of case, quoting and the treatment of nulls apart.
const std::vector<std::string> g_tableTypes{"TABLE", "VIEW", "view", "SYSTEM TABLE", "Table", "<NULL>", ""};

TEST_F(CatalogFilters, TableTypeListsMatchAnyTypeWithoutRegardToCase)
{
    // Items may stand in single quotes, in the identifier quote or bare, with blanks around them
    // and one comma at the end. The first list holds TABLE and view, and four of the seven types
    // match those when case is ignored. "%" passes everything, even null, while a list that is
    // empty or blank but not null passes nothing.
    struct Case
    {
        const char* m_list;
        std::vector<std::string> m_passing;
    } const cases[] = {
        {"'TABLE', 'view',", {"TABLE", "VIEW", "view", "Table"}},
        {"TABLE,VIEW", {"TABLE", "VIEW", "view", "Table"}},
        {"  table , view  ", {"TABLE", "VIEW", "view", "Table"}},
        {"\"SYSTEM TABLE\"", {"SYSTEM TABLE"}},
        {"%", g_tableTypes},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases)
    {
        VLMetadataFilter filter(Connection(), tolva_wstring(c.m_list), tolva_wstring("\""), DSI_TABLE_TYPE_COLUMN_TAG,
                                true);
        EXPECT_EQ(c.m_passing, Passing(filter, g_tableTypes)) << "'" << c.m_list << "'";
        // A clone has to carry the parsed list with it, so it is held to the same result as the
        // filter it came from.
        AutoPtr<DSIMetadataFilter> clone = filter.Clone();
        EXPECT_EQ(c.m_passing, Passing(*clone, g_tableTypes)) << "clone of '" << c.m_list << "'";
    }
    // A null list means the argument was not given, so every type passes, in contrast to the empty
    // list above.
    VLMetadataFilter none(Connection(), tolva_wstring(), tolva_wstring("\""), DSI_TABLE_TYPE_COLUMN_TAG, true);
    EXPECT_EQ(g_tableTypes, Passing(none, g_tableTypes));
    // One comma at the end is accepted, but a second one leaves an empty item between them. The
    // constructor parses the list, so the error comes from the declaration itself.
    EXPECT_EQ("InvalidFilterVal", KeyOf([&]() {
                  VLMetadataFilter bad(Connection(), tolva_wstring("TABLE,,"), tolva_wstring("\""),
                                       DSI_TABLE_TYPE_COLUMN_TAG, true);
              }));
}

TEST_F(CatalogFilters, AnEmptyCatalogPassesOnlyNullOrEmptyCatalogs)
{
    // A single blank is neither null nor empty, so it must fail the filter just as a real catalog
    // name does.
    const std::vector<std::string> catalogs{"<NULL>", "", "db", " "};
    Populate(DSI_TABLES_METADATA, Arguments({"", "<NULL>", "<NULL>", "<NULL>"}));
    ASSERT_EQ(4u, m_filters.size());
    ASSERT_NE(nullptr, dynamic_cast<IsNullOrEmptyMetadataFilter*>(m_filters[0]));
    EXPECT_EQ((std::vector<std::string>{"<NULL>", ""}), Passing(*m_filters[0], catalogs));
    // A null catalog, schema and table and the types "%" pass every row.
    m_filters.DeleteClear();
    Populate(DSI_TABLES_METADATA, Arguments({"<NULL>", "<NULL>", "<NULL>", "%"}));
    // All four filters run over the same catalog values, since a filter without a condition passes
    // a value whatever column it is meant for.
    for (DSIMetadataFilter* filter : m_filters)
    {
        EXPECT_EQ(catalogs, Passing(*filter, catalogs));
    }
}

TEST_F(CatalogFilters, EachArgumentGetsTheKindOfItsPosition)
{
    // m_first tests the kind or the tag of the first filter and is null where no filter is
    // expected. The first two cases differ in the ODBC version alone: version 3 reads the catalog
    // of SQLTables as a pattern, version 2 as an ordinary argument. The third and fourth differ in
    // the metadata id setting, which turns an ordinary argument into an identifier.
    struct Case
    {
        DSIMetadataTableID m_table;
        tolva_int32 m_odbcVersion;
        std::vector<std::string> m_arguments;
        bool m_metadataID;
        std::function<bool(DSIMetadataFilter*)> m_first;
        size_t m_count;
    } const cases[] = {
        {DSI_TABLES_METADATA, 3, {"c", "s", "t", "TABLE"}, false,
         [](DSIMetadataFilter* f) { return nullptr != dynamic_cast<PVMetadataFilter*>(f); }, 4},
        {DSI_TABLES_METADATA, 2, {"c", "s", "t", "TABLE"}, false,
         [](DSIMetadataFilter* f) { return nullptr != dynamic_cast<OAMetadataFilter*>(f); }, 4},
        {DSI_COLUMNS_METADATA, 3, {"c", "s", "t", "col"}, false,
         [](DSIMetadataFilter* f) { return nullptr != dynamic_cast<OAMetadataFilter*>(f); }, 4},
        {DSI_COLUMNS_METADATA, 3, {"c", "s", "t", "col"}, true,
         [](DSIMetadataFilter* f) { return nullptr != dynamic_cast<IDMetadataFilter*>(f); }, 4},
        {DSI_CATALOGONLY_METADATA, 3, {"x"}, false, nullptr, 0},
        {DSI_PRIMARY_KEYS_METADATA, 3, {"c", "s", "t"}, false,
         [](DSIMetadataFilter* f) { return DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG == f->GetTag(); }, 3},
    };
    for (const Case& c : cases)
    {
        // The version is set before Populate because the factory picks the kind of filter while it
        // builds the list.
        m_objects.m_environment->SetProperty(DSI_ENV_ODBC_VERSION,
                                             AttributeData::MakeNewInt32AttributeData(c.m_odbcVersion));
        m_filters.DeleteClear();
        Populate(c.m_table, Arguments(c.m_arguments), c.m_metadataID);
        // This must stop the test on a wrong count, since m_filters[0] is read next.
        ASSERT_EQ(c.m_count, m_filters.size()) << c.m_table;
        if (c.m_first)
        {
            EXPECT_TRUE(c.m_first(m_filters[0])) << c.m_table << " ODBC " << c.m_odbcVersion;
        }
    }
}

TEST_F(CatalogFilters, OrdinaryArgumentsMatchExactBytes)
{
    // Neither case nor trailing blanks are forgiven: of the five values only the identical one
    // passes, and null fails.
    OAMetadataFilter filter(Connection(), tolva_wstring("orders"), DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG, true);
    EXPECT_EQ((std::vector<std::string>{"orders"}),
              Passing(filter, {"orders", "ORDERS", "orders ", "order", "<NULL>"}));
    // An empty argument that is not null passes empty and null values alike, since it asks for
    // objects without such a name.
    OAMetadataFilter empty(Connection(), tolva_wstring::Empty(), DSI_TABLE_NAME_COLUMN_TAG, true);
    EXPECT_EQ((std::vector<std::string>{"", "<NULL>"}), Passing(empty, {"", "x", "<NULL>"}));
}

TEST_F(CatalogFilters, IdentifiersMatchTheirQuotedTextWithoutRegardToCase)
{
    // The quotes are taken off but the two blanks inside them count, so "orders" without blanks
    // fails. Case is ignored even for a quoted identifier.
    IDMetadataFilter quoted(Connection(), tolva_wstring("\"Orders  \""), tolva_wstring("\""), DSI_TABLE_NAME_COLUMN_TAG,
                            true);
    EXPECT_EQ((std::vector<std::string>{"ORDERS  ", "orders  "}), Passing(quoted, {"ORDERS  ", "orders  ", "orders"}));
    // Without quotes the trailing blanks of the argument are dropped, but those of a value are
    // not: the argument becomes "orders", and the value "orders  " no longer matches.
    IDMetadataFilter bare(Connection(), tolva_wstring("orders  "), tolva_wstring("\""), DSI_TABLE_NAME_COLUMN_TAG,
                          true);
    EXPECT_EQ((std::vector<std::string>{"ORDERS", "orders"}),
              Passing(bare, {"ORDERS", "orders", "orders  ", "<NULL>"}));
    IDMetadataFilter none(Connection(), tolva_wstring(), tolva_wstring("\""), DSI_TABLE_NAME_COLUMN_TAG, true);
    EXPECT_EQ((std::vector<std::string>{"x", "<NULL>"}), Passing(none, {"x", "<NULL>"}));
}

TEST_F(CatalogFilters, PatternsMatchAsLike)
{
    // The percent sign also stands for no characters, so "ord" passes. Case counts, and the
    // pattern must match from the first character, so "ORDERS" and "xord" fail.
    PVMetadataFilter filter(Connection(), tolva_wstring("ord%"), tolva_wstring("\\"), DSI_TABLE_NAME_COLUMN_TAG, true);
    EXPECT_EQ((std::vector<std::string>{"orders", "ord"}), Passing(filter, {"orders", "ord", "ORDERS", "xord"}));
    // The pattern is a, backslash, underscore, b. The escape makes the underscore an ordinary
    // character, so "axb" fails.
    PVMetadataFilter escaped(Connection(), tolva_wstring("a\\_b"), tolva_wstring("\\"), DSI_TABLE_NAME_COLUMN_TAG,
                             true);
    EXPECT_EQ((std::vector<std::string>{"a_b"}), Passing(escaped, {"a_b", "axb"}));
    // An escape character alone makes a text count as a pattern, even where it can match one text
    // only; such an argument can't be compared as it stands.
    EXPECT_TRUE(escaped.HasSearchPattern());
    EXPECT_TRUE(PVMetadataFilter::HasSearchPattern(tolva_wstring("ab\\c"), tolva_wstring("\\")));
    EXPECT_FALSE(PVMetadataFilter::HasSearchPattern(tolva_wstring("abc"), tolva_wstring("\\")));
    EXPECT_FALSE(PVMetadataFilter::HasSearchPattern(tolva_wstring(), tolva_wstring("\\")));
    PVMetadataFilter none(Connection(), tolva_wstring(), tolva_wstring("\\"), DSI_TABLE_NAME_COLUMN_TAG, true);
    EXPECT_EQ((std::vector<std::string>{"x", "<NULL>"}), Passing(none, {"x", "<NULL>"}));
    // An escape character at the end has nothing to escape, and the constructor refuses the
    // pattern before any row is seen.
    EXPECT_EQ("InvalidEscapeSequence", KeyOf([&]() {
                  PVMetadataFilter bad(Connection(), tolva_wstring("ab\\"), tolva_wstring("\\"),
                                       DSI_TABLE_NAME_COLUMN_TAG, true);
              }));
}

TEST_F(CatalogFilters, NumbersFilterByValue)
{
    // SQLSpecialColumns' scope passes rows of that scope or wider.
    SmallIntMetadataFilter scope(Connection(), DSI_SCOPE_COLUMN_TAG, 1);
    const tolva_int16 values[] = {0, 1, 2};
    std::vector<int> passing;
    for (tolva_int16 value : values)
    {
        // A filter reads the row's value from its own SqlData, so the null mark is cleared and the
        // bytes are put in place before Filter is called. The size copied must fit the filter: 16
        // bits here, 32 for the integer set below.
        scope.GetSqlData()->SetNull(false);
        memcpy(scope.GetSqlData()->GetBuffer(), &value, sizeof(value));
        if (scope.Filter())
        {
            passing.push_back(value);
        }
    }
    EXPECT_EQ((std::vector<int>{1, 2}), passing);
    // What a null value does depends on the column: a null scope passes, while a null data type
    // fails further down.
    scope.GetSqlData()->SetNull(true);
    EXPECT_TRUE(scope.Filter());
    SmallIntMetadataFilter type(Connection(), DSI_DATA_TYPE_COLUMN_TAG, 12);
    type.GetSqlData()->SetNull(true);
    EXPECT_FALSE(type.Filter());

    IntegerSetMetadataFilter set(Connection(), DSI_UDT_DATA_TYPE_TAG, {2000, 2002});
    tolva_wstring text;
    // The members are joined by a comma without a blank, the form in which the restriction for
    // user-defined types appears in a later test.
    set.GetStringFilterValue(text);
    EXPECT_EQ("2000,2002", text.GetAsUTF8());
    const tolva_int32 member = 2002;
    set.GetSqlData()->SetNull(false);
    memcpy(set.GetSqlData()->GetBuffer(), &member, sizeof(member));
    EXPECT_TRUE(set.Filter());
    set.GetSqlData()->SetNull(true);
    EXPECT_FALSE(set.Filter());
    // A set without members sets no condition, so it passes even though no value was put in.
    IntegerSetMetadataFilter empty(Connection(), DSI_UDT_DATA_TYPE_TAG, {});
    EXPECT_TRUE(empty.Filter());
}

TEST_F(CatalogFilters, TypeInformationFiltersUnlessAllTypes)
{
    // Type 0 asks for all types, so there is nothing to filter. Any filter made for it would look
    // for rows whose type is 0 and leave the result empty.
    Populate(DSI_TYPE_INFO_METADATA, {Variant(tolva_int16(0))});
    EXPECT_TRUE(m_filters.empty());
    Populate(DSI_TYPE_INFO_METADATA, {Variant(tolva_int16(12))});
    ASSERT_EQ(1u, m_filters.size());
    SmallIntMetadataFilter* filter = dynamic_cast<SmallIntMetadataFilter*>(m_filters[0]);
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(12, filter->GetInt16FilterValue());
    EXPECT_EQ(DSI_DATA_TYPE_COLUMN_TAG, filter->GetTag());
}

TEST_F(CatalogFilters, TooFewArgumentsAddNoFilter)
{
    std::vector<DSIMetadataFilter*> filters;
    // SQLSpecialColumns takes six arguments: identifier type, catalog, schema, table, scope and
    // nullable. The last is left out here.
    const std::vector<Variant> five{Variant(tolva_int16(1)), Variant(tolva_wstring()), Variant(tolva_wstring()),
                                    Variant(tolva_wstring("t")), Variant(tolva_int16(2))};
    const ErrorException error = ErrorOf([&]() {
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(five, DSI_SPECIAL_COLUMNS_METADATA, tolva_wstring("\\"),
                                                                tolva_wstring("\""), false, true, filters,
                                                                m_objects.m_connection.Get());
    });
    EXPECT_EQ("CatFnTooFewFilters", error.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ("HY000", SqlStateOf(error));
    // The vector holds raw pointers that nobody would delete after an error, so the number of
    // arguments must be checked before the first filter is added.
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ("InvalidMetadataTableID", KeyOf([&]() {
                  DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
                      five, static_cast<DSIMetadataTableID>(22), tolva_wstring("\\"), tolva_wstring("\""), false, true,
                      filters, m_objects.m_connection.Get());
              }));
}

TEST_F(CatalogFilters, TheSourceIsToldWhatItCanApply)
{
    // With filtering on, the source is told only what it can compare exactly. ORDERS is passed on;
    // the list of two types is left to the filters, and a null argument is no restriction at all.
    const DSIMetadataRestrictions exact =
        Restrictions(DSI_TABLES_METADATA, Arguments({"<NULL>", "<NULL>", "ORDERS", "TABLE,VIEW"}), true);
    EXPECT_EQ("ORDERS", exact.at(DSI_TABLE_NAME_COLUMN_TAG).GetAsUTF8());
    EXPECT_EQ(0u, exact.count(DSI_TABLE_TYPE_COLUMN_TAG));
    EXPECT_EQ(0u, exact.count(DSI_CATALOG_NAME_COLUMN_TAG));
    const DSIMetadataRestrictions pattern =
        Restrictions(DSI_TABLES_METADATA, Arguments({"<NULL>", "<NULL>", "ORD%", "TABLE,VIEW"}), true);
    EXPECT_EQ(0u, pattern.count(DSI_TABLE_NAME_COLUMN_TAG));
    // With filtering off, the source gets everything as it was written, including the pattern and
    // the whole list of types.
    const DSIMetadataRestrictions everything =
        Restrictions(DSI_TABLES_METADATA, Arguments({"<NULL>", "<NULL>", "ORD%", "TABLE,VIEW"}), false);
    EXPECT_EQ("ORD%", everything.at(DSI_TABLE_NAME_COLUMN_TAG).GetAsUTF8());
    EXPECT_EQ("TABLE,VIEW", everything.at(DSI_TABLE_TYPE_COLUMN_TAG).GetAsUTF8());
    const DSIMetadataRestrictions emptyCatalog =
        Restrictions(DSI_TABLES_METADATA, Arguments({"", "<NULL>", "<NULL>", "<NULL>"}), true);
    // The entry has to exist and hold null: a missing entry would mean any catalog, while a null
    // one asks for tables without a catalog.
    ASSERT_EQ(1u, emptyCatalog.count(DSI_CATALOG_NAME_COLUMN_TAG));
    EXPECT_TRUE(emptyCatalog.at(DSI_CATALOG_NAME_COLUMN_TAG).IsNull());
    const DSIMetadataRestrictions quoted =
        Restrictions(DSI_COLUMNS_METADATA, Arguments({"<NULL>", "<NULL>", "\"Orders\"", "<NULL>"}), true, true);
    // The restriction is the identifier's text without its quotes, because the source compares it
    // with plain names.
    EXPECT_EQ("Orders", quoted.at(DSI_TABLE_NAME_COLUMN_TAG).GetAsUTF8());
}

TEST_F(CatalogFilters, NumberArgumentsAreRestrictionsToo)
{
    const DSIMetadataRestrictions statistics = Restrictions(
        DSI_STATISTICS_METADATA, {Variant(tolva_wstring()), Variant(tolva_wstring()), Variant(tolva_wstring("t")),
                                  Variant(tolva_int16(0)), Variant(tolva_int16(0))},
        true);
    EXPECT_EQ("0", statistics.at(DSI_UNIQUE_TAG).GetAsUTF8());
    EXPECT_EQ("0", statistics.at(DSI_RESERVED_TAG).GetAsUTF8());
    // These two numbers reach the restrictions from the arguments and not through a filter, which
    // is why the generator is given both lists.
    EXPECT_EQ(3u, m_filters.size()) << "unique and reserved make no filter";
    const DSIMetadataRestrictions special = Restrictions(
        DSI_SPECIAL_COLUMNS_METADATA, {Variant(tolva_int16(1)), Variant(tolva_wstring()), Variant(tolva_wstring()),
                                       Variant(tolva_wstring("t")), Variant(tolva_int16(2)), Variant(tolva_int16(1))},
        true);
    EXPECT_EQ("1", special.at(DSI_IDENTIFIER_TYPE_TAG).GetAsUTF8());
    EXPECT_EQ("2", special.at(DSI_SCOPE_COLUMN_TAG).GetAsUTF8());
    EXPECT_EQ("1", special.at(DSI_NULLABLE_TAG).GetAsUTF8());
    // The concise type codes of ODBC may be negative, as -9 for SQL_WVARCHAR is, so the sign has
    // to survive the change to text.
    const DSIMetadataRestrictions types = Restrictions(DSI_TYPE_INFO_METADATA, {Variant(tolva_int16(-9))}, true);
    EXPECT_EQ("-9", types.at(DSI_DATA_TYPE_COLUMN_TAG).GetAsUTF8());
    const DSIMetadataRestrictions schemas = Restrictions(DSI_SCHEMAONLY_METADATA, Arguments({"db"}), true);
    EXPECT_EQ("db", schemas.at(DSI_CATALOG_NAME_COLUMN_TAG).GetAsUTF8());
    // The type codes follow the three names as separate arguments, and there may be several; they
    // end up under one tag as a single text, 2000,2002.
    const DSIMetadataRestrictions udts =
        Restrictions(DSI_JDBC_UDT_METADATA,
                     {Variant(tolva_wstring()), Variant(tolva_wstring()), Variant(tolva_wstring("%")),
                      Variant(tolva_int32(2000)), Variant(tolva_int32(2002))},
                     true);
    EXPECT_EQ("2000,2002", udts.at(DSI_UDT_DATA_TYPE_TAG).GetAsUTF8());
}

TEST_F(CatalogFilters, ANullFilterCannotBeVisited)
{
    DSIMetadataRestrictions restrictions;
    DSIMetadataRestrictionGenerator generator(restrictions, true);
    EXPECT_EQ("InvalidFilterInMetadataRestrictionGenerator", KeyOf([&]() {
                  // The braces make a list with one null pointer in it, not an empty list. The
                  // generator must report it as an error before it uses the pointer.
                  generator.PopulateDSIInputFilterMap(DSI_TABLES_METADATA, {},
                                                      std::vector<DSIMetadataFilter*>{nullptr});
              }));
}

TEST_F(CatalogFilters, FiltersLogWhatTheyHold)
{
    // The recorder is opened at trace level, the level under which the messages are read back at
    // the end.
    SupportTest::RecordingLogger log(LOG_TRACE);
    PVMetadataFilter pattern(Connection(), tolva_wstring("ord%"), tolva_wstring("\\"), DSI_TABLE_NAME_COLUMN_TAG, true);
    pattern.LogFilter(&log);
    // The log shows the parsed items, without quotes and joined by a comma and a blank, unlike the
    // restriction, which keeps the list as it was written.
    VLMetadataFilter types(Connection(), tolva_wstring("'TABLE', 'VIEW'"), tolva_wstring("\""),
                           DSI_TABLE_TYPE_COLUMN_TAG, true);
    types.LogFilter(&log);
    SmallIntMetadataFilter number(Connection(), DSI_SCOPE_COLUMN_TAG, 2);
    number.LogFilter(&log);
    // A null argument is logged as <NULL>, so that it can be told from an empty one.
    IDMetadataFilter none(Connection(), tolva_wstring(), tolva_wstring("\""), DSI_TABLE_NAME_COLUMN_TAG, true);
    none.LogFilter(&log);
    EXPECT_EQ(
        (std::vector<std::string>{"Filter string (in UTF-8) is ord%", "Filter strings are (in UTF-8): TABLE, VIEW",
                                  "Filter value is 2", "Filter string (in UTF-8) is <NULL>"}),
        log.Messages("LogTrace"));
}

} // namespace CatalogFilterTests
