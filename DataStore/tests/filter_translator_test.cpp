// Find filters from SQL predicates: the document each comparison, IN list
// and null test becomes, with and without the mixed-type filter, whether
// it is exact, and the predicates left to the engine.
#include "md_test_support.h"

#include "DataStore/DataEngine/Passdown/MDFilterTranslator.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DocODBC;
using VAZAziruz::SEComparisonType;

namespace {

typedef MDFilterTranslator::Literal Literal;

// The literal carries the sign apart from the digits: Int("7", true) holds the text 7 and the
// negated flag, and the translator must write -7.
Literal Int(const std::string& in_text, bool in_negated = false)
{
    return Literal{VAZAziruz::PS_LITERAL_USINT, in_text, in_negated};
}
// An approximate literal keeps a minus sign in its own text, as in -2.5E1, so the negated flag
// stays false.
Literal Approx(const std::string& in_text) { return Literal{VAZAziruz::PS_LITERAL_APPROXNUM, in_text, false}; }
Literal Decimal(const std::string& in_text) { return Literal{VAZAziruz::PS_LITERAL_DECIMAL, in_text, false}; }
Literal Text(const std::string& in_text) { return Literal{VAZAziruz::PS_LITERAL_CHARSTR, in_text, false}; }
// As a hand-built literal holds it: in quotes.
Literal Stamp(const std::string& in_text)
{
    // The quotes are part of the literal's text. The last case of the comparison table builds its
    // timestamp without them, so both forms are covered.
    return Literal{VAZAziruz::PS_LITERAL_TIMESTAMP, "'" + in_text + "'", false};
}

// The filter as relaxed JSON without blanks; "-" for none.
std::string Json(const MDBsonHolder& in_filter)
{
    // A refused predicate comes back as a null holder, which the tables write as "-". Testing for
    // it first keeps a null document away from the JSON writer.
    if (in_filter.IsNull())
    {
        return "-";
    }
    char* json = bson_as_relaxed_extended_json(in_filter.Get(), nullptr);
    // The string is allocated by libbson, so it is copied before bson_free releases it.
    std::string text(json);
    bson_free(json);
    // Blanks inside string values go too, so expected texts must hold none at all. The dates
    // compared here survive because their ISO form uses a T between day and time.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

struct ComparisonCase
{
    const char* m_what;
    tolva_int16 m_sqlType;
    Literal m_literal;
    SEComparisonType m_op;
    // Passed to the translator's constructor. When true, the filter also lets through arrays and
    // values of other BSON types, which the engine then has to judge.
    bool m_mixed;
    std::string m_json;
    // True when the filter alone decides the predicate. False covers both a filter that may pass
    // too many rows and a refusal.
    bool m_exact;
};

// The branch a mixed-type filter adds for an INTEGER column: BSON type 16 is a 32-bit integer, so
// this matches any field not stored as one.
const std::string NOT_NUMBER_32 = R"({"$and":[{"a":{"$not":{"$type":16}}}]})";

TEST(FilterTranslator, ComparisonsBecomeFieldTestsOrAreRefused)
{
    // BSON dates hold whole milliseconds, which explains the sub-ms rows. For < .0061 the bound
    // becomes <= .007, which also admits .007 itself; for > .0069 it becomes >= .006, which also
    // admits .006. Both are supersets, hence not exact, while an equality has no such bound and is
    // refused. The integer limits sit one past the edge: 9223372036854775808 is int64's maximum
    // plus one, and 9007199254740993 is the first whole number a double cannot hold. One
    // millisecond before the epoch must come out as -1.
    const ComparisonCase cases[] = {
        {"integer =", SQL_INTEGER, Int("5"), VAZAziruz::SE_COMP_EQ, false, R"({"a":{"$eq":5}})", true},
        {"negated literal", SQL_BIGINT, Int("7", true), VAZAziruz::SE_COMP_LT, false, R"({"a":{"$lt":-7}})", true},
        {"<> keeps NULL and missing out", SQL_INTEGER, Int("5"), VAZAziruz::SE_COMP_NE, false,
         R"({"$and":[{"a":{"$ne":5}},{"a":{"$ne":null}}]})", true},
        {"mixed types: a superset", SQL_INTEGER, Int("5"), VAZAziruz::SE_COMP_GE, true,
         (std::string(R"({"$or":[{"a":{"$gte":5}},{"a":{"$type":4}},)") + NOT_NUMBER_32 + "]}"), false},
        {"bigint mixed", SQL_BIGINT, Int("1"), VAZAziruz::SE_COMP_GT, true,
         R"({"$or":[{"a":{"$gt":1}},{"a":{"$type":4}},{"$and":[{"a":{"$not":{"$type":16}}},{"a":{"$not":{"$type":18}}}]}]})",
         false},
        {"double >: NaN's order is the engine's", SQL_DOUBLE, Approx("1.5E0"), VAZAziruz::SE_COMP_GT, false, "-",
         false},
        {"double <>", SQL_DOUBLE, Approx("1.5E0"), VAZAziruz::SE_COMP_NE, true, "-", false},
        {"double = approximate", SQL_DOUBLE, Approx("-2.5E1"), VAZAziruz::SE_COMP_EQ, false,
         R"({"a":{"$eq":-25.0}})", false},
        {"double =", SQL_DOUBLE, Int("3"), VAZAziruz::SE_COMP_EQ, false, R"({"a":{"$eq":3}})", false},
        {"whole-ms timestamp", SQL_TYPE_TIMESTAMP, Stamp("2020-01-02 03:04:05.006"), VAZAziruz::SE_COMP_LE, false,
         R"({"a":{"$lte":{"$date":"2020-01-02T03:04:05.006Z"}}})", true},
        {"sub-ms <: bound rounded up", SQL_TYPE_TIMESTAMP, Stamp("2020-01-02 03:04:05.0061"), VAZAziruz::SE_COMP_LT,
         false, R"({"a":{"$lte":{"$date":"2020-01-02T03:04:05.007Z"}}})", false},
        {"sub-ms >: bound rounded down", SQL_TYPE_TIMESTAMP, Stamp("2020-01-02 03:04:05.0069"),
         VAZAziruz::SE_COMP_GT, false, R"({"a":{"$gte":{"$date":"2020-01-02T03:04:05.006Z"}}})", false},
        {"sub-ms =: refused", SQL_TYPE_TIMESTAMP, Stamp("2020-01-02 03:04:05.0061"), VAZAziruz::SE_COMP_EQ, false,
         "-", false},
        {"decimal literal: refused", SQL_INTEGER, Decimal("2.5"), VAZAziruz::SE_COMP_GT, false, "-", false},
        {"text column: refused", SQL_VARCHAR, Text("x"), VAZAziruz::SE_COMP_EQ, false, "-", false},
        {"24 hex digits stay with the engine", SQL_VARCHAR, Text("0123456789abcdef01234567"),
         VAZAziruz::SE_COMP_EQ, false, "-", false},
        {"integer past int64", SQL_BIGINT, Int("9223372036854775808"), VAZAziruz::SE_COMP_EQ, false, "-", false},
        {"integer past 2^53 on a double", SQL_DOUBLE, Int("9007199254740993"), VAZAziruz::SE_COMP_EQ, false, "-",
         false},
        {"text literal on a timestamp", SQL_TYPE_TIMESTAMP, Text("2020-01-01 00:00:00"), VAZAziruz::SE_COMP_EQ,
         false, "-", false},
        {"bad timestamp", SQL_TYPE_TIMESTAMP, Stamp("2020-13-45 00:00:00"), VAZAziruz::SE_COMP_EQ, false, "-",
         false},
        {"timestamp as the parser gives it", SQL_TYPE_TIMESTAMP,
         Literal{VAZAziruz::PS_LITERAL_TIMESTAMP, "1969-12-31 23:59:59.999", false}, VAZAziruz::SE_COMP_GT, false,
         R"({"a":{"$gt":{"$date":{"$numberLong":"-1"}}}})", true},
    };
    for (const ComparisonCase& c : cases)
    {
        MDFilterTranslator translator(c.m_mixed);
        // Starting from the opposite of the expected value makes a call that never writes the flag
        // fail the check.
        bool exact = !c.m_exact;
        MDBsonHolder filter = translator.Comparison("a", c.m_sqlType, c.m_literal, c.m_op, exact);
        EXPECT_EQ(c.m_json, Json(filter)) << c.m_what;
        EXPECT_EQ(c.m_exact, exact) << c.m_what;
    }
}

TEST(FilterTranslator, OnlyTopLevelFieldsAreNamed)
{
    MDFilterTranslator translator(false);
    // A dot would name a nested path, a leading $ an operator, and the empty string no field at
    // all, so none may reach a filter as a key.
    for (const char* field : {"a.b", "a.*", "*", "$x", ""})
    {
        bool exact = true;
        EXPECT_EQ("-", Json(translator.Comparison(field, SQL_INTEGER, Int("1"), VAZAziruz::SE_COMP_EQ, exact)))
            << field;
        EXPECT_EQ("-", Json(translator.IsNull(field, SQL_INTEGER, true, exact))) << field;
        EXPECT_FALSE(exact) << field;
    }
}

TEST(FilterTranslator, InListsAndNullTests)
{
    // Two translators differing only in the mixed flag, so the same list can be compared with and
    // without the widening branches.
    MDFilterTranslator exactTypes(false);
    MDFilterTranslator mixed(true);
    bool exact = false;
    EXPECT_EQ(R"({"a":{"$in":[1,-2,3]}})",
              Json(exactTypes.InList("a", SQL_INTEGER, {Int("1"), Int("2", true), Int("3")}, false, exact)));
    EXPECT_TRUE(exact);
    // The $in test is widened just as a single comparison is: arrays and anything not a 32-bit
    // integer pass as well, so the result is no longer exact.
    EXPECT_EQ(R"({"$or":[{"a":{"$in":[1]}},{"a":{"$type":4}},)" + NOT_NUMBER_32 + "]}",
              Json(mixed.InList("a", SQL_INTEGER, {Int("1")}, false, exact)));
    EXPECT_FALSE(exact);
    // NOT IN keeps NULL and missing fields out, as SQL does.
    EXPECT_EQ(R"({"$and":[{"a":{"$nin":[1,2]}},{"a":{"$ne":null}}]})",
              Json(exactTypes.InList("a", SQL_BIGINT, {Int("1"), Int("2")}, true, exact)));
    EXPECT_TRUE(exact);
    // On a double column NOT IN is refused, as <> is, while the plain IN below is written but left
    // inexact, as = is.
    EXPECT_EQ("-", Json(exactTypes.InList("a", SQL_DOUBLE, {Int("1")}, true, exact)));
    EXPECT_EQ(R"({"a":{"$in":[1]}})", Json(exactTypes.InList("a", SQL_DOUBLE, {Int("1")}, false, exact)));
    EXPECT_FALSE(exact);
    // One element the translator cannot write refuses the whole list.
    EXPECT_EQ("-", Json(exactTypes.InList("a", SQL_INTEGER, {Int("1"), Decimal("2.5")}, false, exact)));
    // A tenth of a millisecond cannot be matched by equality, so the element is refused here as it
    // is in a comparison.
    EXPECT_EQ("-", Json(exactTypes.InList("a", SQL_TYPE_TIMESTAMP, {Stamp("2020-01-01 00:00:00.0001")}, false, exact)));
    // An empty list gives no filter, even for NOT IN.
    EXPECT_EQ("-", Json(exactTypes.InList("a", SQL_INTEGER, {}, true, exact)));

    // A null test only narrows: an array holding a null matches MongoDB's
    // null test but is no NULL cell.
    exact = true;
    // The flag was set to true beforehand, so the check below proves that IsNull cleared it.
    EXPECT_EQ(R"({"a":{"$eq":null}})", Json(exactTypes.IsNull("a", SQL_VARCHAR, true, exact)));
    EXPECT_FALSE(exact);
    // Where fields may hold other types, IS NULL takes every value the
    // column's type may read as NULL too.
    const struct
    {
        // The type picks the added branches: binary values (type 5) for text columns, anything but
        // the column's own number types for numeric ones, and no filter for BIT and NUMERIC.
        tolva_int16 m_sqlType;
        std::string m_json;
    } nullTests[] = {
        {SQL_VARCHAR, R"({"$or":[{"a":{"$eq":null}},{"a":{"$type":5}}]})"},
        {SQL_WLONGVARCHAR, R"({"$or":[{"a":{"$eq":null}},{"a":{"$type":5}}]})"},
        {SQL_INTEGER, R"({"$or":[{"a":{"$eq":null}},{"a":{"$type":4}},)" + NOT_NUMBER_32 + "]}"},
        {SQL_DOUBLE,
         R"({"$or":[{"a":{"$eq":null}},{"a":{"$type":4}},{"$and":[{"a":{"$not":{"$type":1}}},{"a":{"$not":{"$type":16}}}]}]})"},
        {SQL_BIT, "-"},
        {SQL_NUMERIC, "-"},
    };
    for (const auto& c : nullTests)
    {
        // Reset for each row, or a false left by the row before would satisfy the check.
        exact = true;
        EXPECT_EQ(c.m_json, Json(mixed.IsNull("a", c.m_sqlType, true, exact))) << c.m_sqlType;
        EXPECT_FALSE(exact);
    }
    // IS NOT NULL needs the array branch even without mixed types: $ne null drops an array that
    // contains a null, though such a cell is not NULL.
    EXPECT_EQ(R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":4}}]})",
              Json(exactTypes.IsNull("a", SQL_VARCHAR, false, exact)));
    EXPECT_FALSE(exact);
}

// No filters give none, a single one comes back without an $and around it, and two are wrapped in
// the order they were added.
TEST(FilterTranslator, AndFiltersCombineInOrder)
{
    std::vector<MDBsonHolder> filters;
    EXPECT_EQ("-", Json(MDFilterTranslator::AndFilters(filters)));
    // The length of -1 tells libbson to read up to the terminating zero.
    filters.emplace_back(bson_new_from_json(reinterpret_cast<const uint8_t*>(R"({"a": 1})"), -1, nullptr));
    EXPECT_EQ(R"({"a":1})", Json(MDFilterTranslator::AndFilters(filters)));
    // AndFilters empties the vector it is given. The next two filters rely on this, since a
    // leftover would appear as a third member of the $and.
    EXPECT_TRUE(filters.empty());
    filters.emplace_back(bson_new_from_json(reinterpret_cast<const uint8_t*>(R"({"a": 1})"), -1, nullptr));
    filters.emplace_back(bson_new_from_json(reinterpret_cast<const uint8_t*>(R"({"b": 2})"), -1, nullptr));
    EXPECT_EQ(R"({"$and":[{"a":1},{"b":2}]})", Json(MDFilterTranslator::AndFilters(filters)));
}

} // namespace
