// Find filters from SQL predicates without a server: the document each
// comparison, IN list, LIKE and null test becomes for each family of
// column (text, ObjectId text, integers, doubles, exact numbers, bits,
// timestamps), with and without the mixed-type filter, on fields outside
// and inside arrays, whether it keeps exactly the engine's rows, and the
// predicates left to the engine; LIKE patterns as regular expressions;
// filters that take a parameter's value each time they are rendered.
#include "md_sql_values.h"
#include "md_test_support.h"

#include "DataStore/DataEngine/Passdown/MDFieldTestBuilder.h"
#include "DataStore/DataEngine/Passdown/MDFilter.h"
#include "DataStore/DataEngine/Passdown/MDFilterShapes.h"
#include "DataStore/DataEngine/Passdown/MDLikePattern.h"
#include "DataStore/DataEngine/Passdown/MDPredicateLeaf.h"
#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tolva;
using namespace Tolva::DocODBC;
using VAZAziruz::SEComparisonType;

namespace {

const SEComparisonType EQ = VAZAziruz::SE_COMP_EQ;
const SEComparisonType NE = VAZAziruz::SE_COMP_NE;
const SEComparisonType GT = VAZAziruz::SE_COMP_GT;
const SEComparisonType GE = VAZAziruz::SE_COMP_GE;
const SEComparisonType LT = VAZAziruz::SE_COMP_LT;
const SEComparisonType LE = VAZAziruz::SE_COMP_LE;

// Reads the capabilities from a buildInfo reply given as JSON. The length -1 means that the text
// ends at its null byte. The parser's result is used without a check, so the text must be valid
// JSON.
MDServerCapabilities Capabilities(const char* in_buildInfo, int in_major)
{
    bson_t* reply = bson_new_from_json(reinterpret_cast<const uint8_t*>(in_buildInfo), -1, nullptr);
    MDServerCapabilities capabilities = MDServerCapabilities::FromBuildInfo(*reply, in_major, 0);
    bson_destroy(reply);
    return capabilities;
}

// Three servers to build filters for, each made on first use and then shared. This one is
// recognized as MongoDB by the "gitVersion" in its reply; the next answers with an empty reply,
// and the last names itself as FerretDB.
const MDServerCapabilities& MongoDB()
{
    static const MDServerCapabilities s_capabilities = Capabilities(R"({"gitVersion": "x"})", 7);
    return s_capabilities;
}
const MDServerCapabilities& LookAlike()
{
    static const MDServerCapabilities s_capabilities = Capabilities("{}", 4);
    return s_capabilities;
}
const MDServerCapabilities& Ferret()
{
    static const MDServerCapabilities s_capabilities = Capabilities(R"({"ferretdbVersion": "v1.24.2"})", 7);
    return s_capabilities;
}

// JSON without blanks; "-" for no test.
std::string Json(const bson_t* in_document)
{
    // A missing document and a refused test print alike, so one kind of comparison serves for
    // both.
    if (nullptr == in_document)
    {
        return "-";
    }
    char* json = bson_as_relaxed_extended_json(in_document, nullptr);
    std::string text(json);
    // The text belongs to libbson and must go back through bson_free. It has been copied by then.
    bson_free(json);
    // This also removes blanks inside string values. A pattern that holds a class of blank and tab
    // therefore appears in the expected texts as "[\\t]", and " *\\z" as "*\\z".
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

class FilterShapes : public ::testing::Test
{
protected:
    // Makes a new type in m_values and builds the column model from it. Until another value or
    // type is made, LastType() is the type of this column, which a test below relies on.
    MDColumnModel Model(tolva_int16 in_sqlType, tolva_uint32 in_source = 0, unsigned in_size = 0,
                        bool in_unsigned = false)
    {
        m_values.New(in_sqlType, in_unsigned);
        return MDColumnModel::Of(*m_values.LastType(), in_source, in_size);
    }

    // The filter on field "a" (or in_field), "-" when refused; the flags.
    std::string Comparison(const MDColumnModel& in_model, SEComparisonType in_op, const Support::SqlData* in_value,
                           bool in_mixed, bool* out_superset = nullptr, bool* out_typeExact = nullptr,
                           const FieldInfo& in_field = FieldInfo{"a"}, const MDServerCapabilities& in_server = MongoDB())
    {
        // A refused test returns before Place() is reached. That is why the superset flag is
        // cleared first: otherwise a refusal would leave the flag of the comparison before it.
        MDFieldTestBuilder::Options options;
        options.m_mixedTypes = in_mixed;
        options.m_capabilities = in_server;
        MDFieldTest test;
        if (nullptr != out_superset)
        {
            *out_superset = false;
        }
        if (!MDFieldTestBuilder::Comparison(in_model, in_op, *in_value, options, test))
        {
            return "-";
        }
        return Place(test, options, out_superset, out_typeExact, in_field);
    }

    // The second half, shared by comparisons, lists, null tests and LIKE: the builder has said
    // what the field must pass, and here that becomes a document for one field. Either flag
    // pointer may be null when a test does not ask.
    std::string Place(const MDFieldTest& in_test, const MDFieldTestBuilder::Options& in_options, bool* out_superset,
                      bool* out_typeExact, const FieldInfo& in_field)
    {
        if (nullptr != out_superset)
        {
            *out_superset = in_test.m_isSuperset;
        }
        if (nullptr != out_typeExact)
        {
            *out_typeExact = in_test.m_otherTypes.empty();
        }
        // The holder owns the document until the end of the function, and the text made from it is
        // a copy.
        MDBsonHolder filter = MDFilterShapes::Build(in_field, in_test, in_options.m_mixedTypes, in_options.m_capabilities);
        return Json(filter.Get());
    }

    // The value makers below return plain pointers that no caller frees: the values stay with
    // m_values.
    Support::SqlData* Int(tolva_int32 in_value) { return m_values.Fixed<tolva_int32>(SQL_INTEGER, in_value); }
    Support::SqlData* Big(tolva_int64 in_value) { return m_values.Fixed<tolva_int64>(SQL_BIGINT, in_value); }
    Support::SqlData* Double(double in_value) { return m_values.Fixed<double>(SQL_DOUBLE, in_value); }
    // Made from text and not from a double, so that the digits are kept as written: "12.50" keeps
    // its last zero in the filter.
    Support::SqlData* Exact(const std::string& in_text)
    {
        Support::TDWExactNumericType number;
        number.Set(in_text, true);
        return m_values.Fixed<Support::TDWExactNumericType>(SQL_DECIMAL, number);
    }
    // From text too, which lets a test give fractions finer than the milliseconds a BSON date can
    // hold.
    Support::SqlData* Stamp(const std::string& in_text)
    {
        Support::TDWTimestamp timestamp;
        timestamp.Set(in_text, true);
        return m_values.Fixed<Support::TDWTimestamp>(SQL_TYPE_TIMESTAMP, timestamp);
    }
    Support::SqlData* Text(const std::string& in_text) { return m_values.Text(SQL_VARCHAR, in_text); }
    // Takes UTF-8 and stores the value in UTF-16, as a wide column has it.
    Support::SqlData* Wide(const std::string& in_text)
    {
        return m_values.Encoded(SQL_WVARCHAR, in_text, Support::ENC_UTF16_LE);
    }

    // The process-wide holder and converter factories the pass-down values
    // are made and converted with, as the driver's start-up installs them.
    template <typename T>
    struct Installed
    {
        // Installs a factory just where none is set and remembers having done so. A factory that
        // was there before the test is left in place by the destructor.
        Installed() : m_installed(!Support::SingletonWrapperT<T>::IsSet())
        {
            if (m_installed)
            {
                Support::SingletonWrapperT<T>::SetInstance(new T());
            }
        }
        ~Installed()
        {
            if (m_installed)
            {
                Support::SingletonWrapperT<T>::SetInstance(nullptr);
            }
        }
        bool m_installed;
    };

    // The order of these members matters. The values come last, so they are destroyed while the
    // type services and the factories are still installed.
    MDTest::TypeServicesScope m_types;
    Installed<Support::SqlDataFactory> m_dataFactory;
    Installed<Support::SqlConverterFactory> m_converters;
    MDTest::SqlValues m_values;
};

struct ComparisonCase
{
    const char* m_what;
    std::string m_json;
    bool m_superset;
};

TEST_F(FilterShapes, NumbersAndTimestampsGetTheBoundsThatKeepTheSameCells)
{
    const MDColumnModel integer = Model(SQL_INTEGER, MD_SOURCE_INT32);
    const MDColumnModel bigint = Model(SQL_BIGINT, MD_SOURCE_INT64);
    const MDColumnModel dbl = Model(SQL_DOUBLE, MD_SOURCE_DOUBLE);
    const MDColumnModel decimal = Model(SQL_DECIMAL, MD_SOURCE_DECIMAL128);
    const MDColumnModel bit = Model(SQL_BIT, MD_SOURCE_BOOLEAN);
    const MDColumnModel stamp = Model(SQL_TYPE_TIMESTAMP, MD_SOURCE_DATE_TIME);
    bool superset = false;
    // The filter text is an argument of this lambda, so Comparison() has run and has written the
    // flag before the body reads it. The flag says whether the filter may let through rows that
    // the predicate does not take; false means exactly the engine's rows.
    const auto check = [&](const char* in_what, const std::string& in_json, bool in_superset, const std::string& in_got) {
        EXPECT_EQ(in_json, in_got) << in_what;
        EXPECT_EQ(in_superset, superset) << in_what;
    };
    check("integer =", R"({"a":5})", false, Comparison(integer, EQ, Int(5), false, &superset));
    // In SQL a NULL is not unequal to 5, while "$ne": 5 alone would also take documents where the
    // field is null or missing.
    check("integer <> keeps NULL and missing out", R"({"a":{"$nin":[5,null]}})", false,
          Comparison(integer, NE, Int(5), false, &superset));
    // A fraction cannot be a bound in the filter of an integer column. No integer lies between 2
    // and 2.5, so "> 2.5" and "> 2" keep the same cells.
    check("integer > 2.5 is > 2", R"({"a":{"$gt":2}})", false, Comparison(integer, GT, Exact("2.5"), false, &superset));
    check("integer >= 2.5 is >= 3", R"({"a":{"$gte":3}})", false,
          Comparison(integer, GE, Exact("2.5"), false, &superset));
    check("integer < -2.5 is < -2", R"({"a":{"$lt":-2}})", false,
          Comparison(integer, LT, Exact("-2.5"), false, &superset));
    // The bound moves down to -3, not towards zero: with -2 the cell -2 would pass, and -2 is
    // greater than -2.5.
    check("integer <= -2.5 is <= -3", R"({"a":{"$lte":-3}})", false,
          Comparison(integer, LE, Exact("-2.5"), false, &superset));
    // An empty "$in" matches no document. It is the filter for a predicate that is false for every
    // cell.
    check("integer = 2.5: no integer", R"({"a":{"$in":[]}})", false,
          Comparison(integer, EQ, Exact("2.5"), false, &superset));
    // No integer equals 2.5, so what is left of the test is that the cell is not NULL.
    check("integer <> 2.5: every integer", R"({"a":{"$ne":null}})", false,
          Comparison(integer, NE, Double(2.5), false, &superset));
    check("a double bound", R"({"a":{"$lte":1}})", false, Comparison(integer, LE, Double(1.99), false, &superset));
    // 1e30 is above the largest 64-bit integer, so every cell that is not NULL is less. Converting
    // the bound to an integer would overflow.
    check("beyond 64 bits", R"({"a":{"$ne":null}})", false, Comparison(bigint, LT, Double(1e30), false, &superset));
    check("below 64 bits", R"({"a":{"$in":[]}})", false, Comparison(bigint, LE, Double(-1e30), false, &superset));
    // 8589934592 is 2 to the power of 33, which does not fit in 32 bits, so the bound has to stay
    // a 64-bit value.
    check("64-bit value", R"({"a":{"$gte":8589934592}})", false,
          Comparison(bigint, GE, Big(8589934592LL), false, &superset));
    check("NaN: refused", "-", false, Comparison(integer, GT, Double(NAN), false, &superset));
    // Doubles: NaN sorts apart on each server, SQL orders it nowhere.
    check("double =", R"({"a":-25.0})", false, Comparison(dbl, EQ, Double(-25), false, &superset));
    // The second condition keeps NaN out, which a server may otherwise count as greater than 1.5.
    check("double >", R"({"a":{"$gt":1.5,"$ne":{"$numberDouble":"NaN"}}})", false, Comparison(dbl, GT, Double(1.5), false, &superset));
    check("double <>: NaN is unequal", R"({"a":{"$nin":[1.5,null]}})", false,
          Comparison(dbl, NE, Double(1.5), false, &superset));
    // At 2 to the power of 53 the spacing of doubles changes: the neighbour below is 1 away, the
    // one above 2. The range from ...991 to ...994 takes in both, so the filter is wider than the
    // predicate and the flag is true.
    check("double past 2^53: one ulp either way", R"({"a":{"$gte":9007199254740991.0,"$lte":9007199254740994.0}})",
          true, Comparison(dbl, EQ, Double(9007199254740992.0), false, &superset));
    check("double against an integer comparison type: refused", "-", false,
          Comparison(dbl, EQ, Int(3), false, &superset));
    // A NaN or an infinity is NULL in an exact column, where servers compare
    // it: the engine checks every row again.
    check("decimal", R"({"a":{"$numberDecimal":"12.50"}})", true,
          Comparison(decimal, EQ, Exact("12.50"), false, &superset));
    // This calls the builder directly and does not touch the flag. The true it expects is still
    // the one set by the decimal comparison just above, so the two checks must stay in this order.
    check("decimal on a server without decimal128", "-", true, [&] {
        MDFieldTestBuilder::Options options;
        options.m_capabilities = Ferret();
        MDFieldTest test;
        return MDFieldTestBuilder::Comparison(decimal, EQ, *Exact("1"), options, test) ? "made" : "-";
    }());
    // A bit column holds true and false, which compare as 1 and 0. The builder asks which of the
    // two pass: above 0.5 just true does, unequal to 7 both do, equal to 7 neither.
    check("bit = 1", R"({"a":true})", false, Comparison(bit, EQ, Int(1), false, &superset));
    check("bit > 0.5", R"({"a":true})", false, Comparison(bit, GT, Double(0.5), false, &superset));
    check("bit <> 7: both", R"({"a":{"$in":[false,true]}})", false, Comparison(bit, NE, Int(7), false, &superset));
    check("bit = 7: none", R"({"a":{"$in":[]}})", false, Comparison(bit, EQ, Int(7), false, &superset));
    check("whole-ms timestamp", R"({"a":{"$lte":{"$date":"2020-01-02T03:04:05.006Z"}}})", false,
          Comparison(stamp, LE, Stamp("2020-01-02 03:04:05.006"), false, &superset));
    // Cells hold whole milliseconds. .006 is less than .0061 and .007 is not, so "<" against the
    // finer value becomes "<=" against .006.
    check("sub-ms <: the millisecond below and itself", R"({"a":{"$lte":{"$date":"2020-01-02T03:04:05.006Z"}}})",
          false, Comparison(stamp, LT, Stamp("2020-01-02 03:04:05.0061"), false, &superset));
    // The other way round: .006 is below .0069 and must stay out, so ">=" becomes ">" against the
    // same millisecond. The fraction is cut, not rounded, in both cases.
    check("sub-ms >=: above the millisecond", R"({"a":{"$gt":{"$date":"2020-01-02T03:04:05.006Z"}}})", false,
          Comparison(stamp, GE, Stamp("2020-01-02 03:04:05.0069"), false, &superset));
    check("sub-ms =: no date", R"({"a":{"$in":[]}})", false,
          Comparison(stamp, EQ, Stamp("2020-01-02 03:04:05.0061"), false, &superset));
    // One millisecond before the epoch is -1. Cutting towards zero would give 0. Relaxed JSON
    // writes dates before 1970 as a number.
    check("before 1970", R"({"a":{"$gt":{"$date":{"$numberLong":"-1"}}}})", false,
          Comparison(stamp, GT, Stamp("1969-12-31 23:59:59.999"), false, &superset));
    check("text against a timestamp column: refused", "-", false,
          Comparison(stamp, EQ, Text("2020-01-01 00:00:00"), false, &superset));
}

TEST_F(FilterShapes, TextIsMatchedAsTheCollationComparesIt)
{
    const MDColumnModel text = Model(SQL_VARCHAR, MD_SOURCE_STRING);
    const MDColumnModel sized = Model(SQL_VARCHAR, MD_SOURCE_STRING, 5);
    const MDColumnModel wide = Model(SQL_WVARCHAR, MD_SOURCE_STRING);
    const MDColumnModel objectId = Model(SQL_VARCHAR, MD_SOURCE_OBJECT_ID, 24);
    // The frame around each expected pattern. Backslashes are doubled because this is JSON text:
    // the server gets "\z" and "\t".
    const std::string regex = R"({"a":{"$regularExpression":{"pattern":")";
    const std::string end = R"(","options":"s"}}})";
    // Starts as true, so that the first check shows the flag being written and not just left
    // alone.
    bool superset = true;
    const auto check = [&](const char* in_what, const std::string& in_json, bool in_superset, const std::string& in_got) {
        EXPECT_EQ(in_json, in_got) << in_what;
        EXPECT_EQ(in_superset, superset) << in_what;
    };
    // Blanks and tabs after the end are no difference; "\z", not "$": a
    // final line break is one.
    check("=", regex + R"(^n3[\\t]*\\z)" + end, false, Comparison(text, EQ, Text("n3  "), false, &superset));
    check("= escapes what a pattern would read", regex + R"(^a\\.b\\*[\\t]*\\z)" + end, false,
          Comparison(text, EQ, Text("a.b*"), false, &superset));
    // The engine sees five characters of a cell. "ab" leaves three of them, so the field "ab
    // xyz" reads as "ab" and three blanks and is equal. The second branch takes such fields: three
    // blanks or tabs and then anything.
    check("= cut at the column size", regex + R"(^ab(?:[\\t]*\\z|[\\t]{3}.))" + end, false,
          Comparison(sized, EQ, Text("ab"), false, &superset));
    // The text has six characters and a cell of this column at most five, so nothing can be equal.
    check("= longer than any cell", R"({"a":{"$in":[]}})", false,
          Comparison(sized, EQ, Text("abcdef"), false, &superset));
    check("<>", R"({"a":{"$nin":[{"$regularExpression":{"pattern":"^x[\\t]*\\z","options":"s"}},null]}})", false,
          Comparison(text, NE, Text("x"), false, &superset));
    check("wide =", regex + R"(^é[\\t]*\\z)" + end, false, Comparison(wide, EQ, Wide("é"), false, &superset));
    // The blank at the end of the value is dropped from the bound. The server then takes a field
    // "m " as greater than "m" although SQL holds them equal, so the engine has to check again.
    check("> : wider", R"({"a":{"$gt":"m"}})", true, Comparison(text, GT, Text("m "), false, &superset));
    // "!" is the character right after the blank, so "m" with blanks after it still sorts below
    // "m!". So does "m a", which is greater than "m" in SQL: that is why the flag is true.
    check("<= : below the text and its blanks", R"({"a":{"$lt":"m!"}})", true,
          Comparison(text, LE, Text("m"), false, &superset));
    check("< with a control character: refused", "-", false, Comparison(text, LT, Text("a\x01"), false, &superset));
    check("< on a cut column, text as long as a cell: refused", "-", false,
          Comparison(sized, LT, Text("abcde"), false, &superset));
    check("wide order is not MongoDB's: refused", "-", false, Comparison(wide, GT, Wide("m"), false, &superset));
    // The column shows an ObjectId as 24 lower-case hexadecimal digits, so such a text can be
    // turned back into the value itself. A text of another length or in upper case equals no cell.
    check("ObjectId text", R"({"a":{"$oid":"0123456789abcdef01234567"}})", false,
          Comparison(objectId, EQ, Text("0123456789abcdef01234567"), false, &superset));
    check("23 digits: no ObjectId", R"({"a":{"$in":[]}})", false,
          Comparison(objectId, EQ, Text("0123456789abcdef0123456"), false, &superset));
    check("upper case: no ObjectId reads so", R"({"a":{"$in":[]}})", false,
          Comparison(objectId, EQ, Text("0123456789ABCDEF01234567"), false, &superset));
    // Order carries over as well: the texts have one length, and "0" to "9" sort before "a" to
    // "f", as the bytes behind them do.
    check("ObjectId order", R"({"a":{"$lt":{"$oid":"0123456789abcdef01234567"}}})", false,
          Comparison(objectId, LT, Text("0123456789abcdef01234567"), false, &superset));
    check("ObjectId <>", R"({"a":{"$nin":[{"$oid":"0123456789abcdef01234567"},null]}})", false,
          Comparison(objectId, NE, Text("0123456789abcdef01234567"), false, &superset));
    // 24 hexadecimal digits over a column sampled as text stay text.
    check("24 digits over text", regex + R"(^0123456789abcdef01234567[\\t]*\\z)" + end, false,
          Comparison(text, EQ, Text("0123456789abcdef01234567"), false, &superset));
}

TEST_F(FilterShapes, TheMixedTypeFilterLetsThroughWhatOtherTypesMayGive)
{
    const MDColumnModel integer = Model(SQL_INTEGER, MD_SOURCE_INT32);
    const MDColumnModel text = Model(SQL_VARCHAR, MD_SOURCE_STRING);
    const MDColumnModel objectId = Model(SQL_VARCHAR, MD_SOURCE_OBJECT_ID, 24);
    // Starts as true so that the false from the first comparison is seen to be written.
    bool typeExact = true;
    // Doubles, booleans (0 and 1 only) and text read into an integer column.
    EXPECT_EQ(R"({"$or":[{"a":7},{"a":{"$type":[1,2]}}]})", Comparison(integer, EQ, Int(7), true, nullptr, &typeExact));
    EXPECT_FALSE(typeExact);
    // True reads as 1 in an integer column, so booleans, type 8, join doubles and strings here. No
    // boolean reads as 7, so the filter above has no need of them.
    EXPECT_EQ(R"({"$or":[{"a":1},{"a":{"$type":[1,2,8]}}]})", Comparison(integer, EQ, Int(1), true));
    // Only JavaScript code reads as this text: named where the server can.
    EXPECT_EQ(R"({"$or":[{"a":{"$regularExpression":{"pattern":"^n3[\\t]*\\z","options":"s"}}},{"a":{"$type":13}}]})",
              Comparison(text, EQ, Text("n3"), true));
    // This server cannot be given the number 13. The same rows are caught from the other side: a
    // field that exists and is neither a string, type 2, nor null, type 10. That lets more
    // through, which the engine then sorts out.
    EXPECT_EQ(R"({"$or":[{"a":{"$regularExpression":{"pattern":"^n3[\\t]*\\z","options":"s"}}},)"
              R"({"a":{"$exists":true,"$not":{"$type":[2,10]}}}]})",
              Comparison(text, EQ, Text("n3"), true, nullptr, nullptr, FieldInfo{"a"}, LookAlike()));
    // Text that a number could read as.
    EXPECT_EQ(R"({"$or":[{"a":{"$regularExpression":{"pattern":"^12[\\t]*\\z","options":"s"}}},)"
              R"({"a":{"$type":[1,13,16,18,19]}}]})",
              Comparison(text, EQ, Text("12"), true));
    // Text, code and symbols, types 2, 13 and 14, may hold these same 24 digits in a column
    // sampled as ObjectId. The text "12" above has the numeric types instead, as each of them can
    // read as those two digits.
    EXPECT_EQ(R"({"$or":[{"a":{"$oid":"0123456789abcdef01234567"}},{"a":{"$type":[2,13,14]}}]})",
              Comparison(objectId, EQ, Text("0123456789abcdef01234567"), true));
}

TEST_F(FilterShapes, ListsAndNullTests)
{
    const MDColumnModel integer = Model(SQL_INTEGER, MD_SOURCE_INT32);
    const MDColumnModel text = Model(SQL_VARCHAR, MD_SOURCE_STRING);
    MDFieldTestBuilder::Options exactTypes;
    exactTypes.m_capabilities = MongoDB();
    // Copied after the server is set, so the two differ in the mixed-type setting alone.
    MDFieldTestBuilder::Options mixed = exactTypes;
    mixed.m_mixedTypes = true;
    // The filter of an IN list, or of NOT IN when negated. A null pointer among the values stands
    // for a NULL in the list.
    const auto list = [&](const MDColumnModel& in_model, bool in_negated,
                          const std::vector<const Support::SqlData*>& in_values, const MDFieldTestBuilder::Options& in_options) {
        MDFieldTest test;
        if (!MDFieldTestBuilder::InList(in_model, in_negated, in_values, in_options, test))
        {
            return std::string("-");
        }
        return Place(test, in_options, nullptr, nullptr, FieldInfo{"a"});
    };
    EXPECT_EQ(R"({"a":{"$in":[1,-2,3]}})", list(integer, false, {Int(1), Int(-2), Int(3)}, exactTypes));
    // A NULL in the list takes nothing; NOT IN with one is never true.
    EXPECT_EQ(R"({"a":{"$in":[1,3]}})", list(integer, false, {Int(1), nullptr, Int(3)}, exactTypes));
    // For a cell of 2, "2 <> 1 AND 2 <> NULL" is unknown, and for 1 it is false. No cell makes it
    // true, hence the filter that matches nothing.
    EXPECT_EQ(R"({"a":{"$in":[]}})", list(integer, true, {Int(1), nullptr}, exactTypes));
    // The null at the end is not from the list: it keeps NULL and missing fields out, as for "<>".
    EXPECT_EQ(R"({"a":{"$nin":[1,2,null]}})", list(integer, true, {Int(1), Int(2)}, exactTypes));
    // 2.5 equals no integer.
    EXPECT_EQ(R"({"a":1})", list(integer, false, {Int(1), Exact("2.5")}, exactTypes));
    // "$in" takes regular expressions beside plain values, so a text list becomes one pattern per
    // value. The blank after "b" does not reach its pattern.
    EXPECT_EQ(R"({"a":{"$in":[{"$regularExpression":{"pattern":"^a[\\t]*\\z","options":"s"}},)"
              R"({"$regularExpression":{"pattern":"^b[\\t]*\\z","options":"s"}}]}})",
              list(text, false, {Text("a"), Text("b ")}, exactTypes));
    // The boolean type is there because the list holds a 1, by the rule shown for "=" above.
    EXPECT_EQ(R"({"$or":[{"a":{"$in":[1,2]}},{"a":{"$type":[1,2,8]}}]})", list(integer, false, {Int(1), Int(2)}, mixed));

    const auto null = [&](const MDColumnModel& in_model, bool in_negated, const MDFieldTestBuilder::Options& in_options,
                          const FieldInfo& in_field, bool in_typeExact) {
        MDFieldTest test;
        MDFieldTestBuilder::Null(in_model, in_negated, in_field.IsInArray(), in_options, test);
        // Starts as the opposite of what is expected, so that the comparison fails if the flag is
        // never written.
        bool typeExact = !in_typeExact;
        const std::string json = Place(test, in_options, nullptr, &typeExact, in_field);
        EXPECT_EQ(in_typeExact, typeExact) << json;
        // Values another type gives may read as NULL: the engine checks again.
        EXPECT_TRUE(!in_options.m_mixedTypes || test.m_isSuperset) << json;
        return json;
    };
    // "$eq": null also matches documents in which the field is missing, and both are NULL cells.
    EXPECT_EQ(R"({"a":{"$eq":null}})", null(integer, false, exactTypes, FieldInfo{"a"}, true));
    EXPECT_EQ(R"({"a":{"$ne":null}})", null(integer, true, exactTypes, FieldInfo{"a"}, true));
    // Where fields may hold other types, IS NULL also takes what the
    // column's type may not read (a NULL cell): text reads every value but
    // binary data, an integer column its numbers, booleans and number text.
    // An array holding a null is no NULL cell of a text column; undefined
    // reads as its text.
    EXPECT_EQ(R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},{"a":{"$type":5}}]})",
              null(text, false, mixed, FieldInfo{"a"}, false));
    // The types missing from this list are 16 and 18, the integers such a column reads, and 10,
    // null, which the first branch covers. Strings and doubles are listed because not every one of
    // them reads as an integer.
    EXPECT_EQ(R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},)"
              R"({"a":{"$type":[-1,1,2,3,4,5,6,7,8,9,11,12,13,14,15,17,19,127]}}]})",
              null(integer, false, mixed, FieldInfo{"a"}, false));
    MDFieldTestBuilder::Options lookAlike = mixed;
    lookAlike.m_capabilities = LookAlike();
    // On an array the type test also looks at the elements. An array that holds an integer passes
    // the test for 16, so the negation leaves it out, and type 4 is named on its own to bring it
    // back.
    EXPECT_EQ(R"({"$or":[{"a":{"$eq":null,"$not":{"$type":4}}},{"a":{"$type":4}},{"a":{"$exists":true,"$not":{"$type":[16,18,10]}}}]})",
              null(integer, false, lookAlike, FieldInfo{"a"}, false));
    // An array with a null in it equals null for the server, so "$ne" drops it although the cell
    // is not NULL.
    EXPECT_EQ(R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})", null(integer, true, mixed, FieldInfo{"a"}, true));
    FieldInfo inArray{"a.y", 1};
    EXPECT_EQ(R"({"$or":[{"a.y":{"$eq":null}},{"a":{"$not":{"$type":4}}},{"a":{"$elemMatch":{"$not":{"$type":4}}}}]})",
              null(integer, false, exactTypes, inArray, true));
    // "$ne": null would drop the document as soon as one element has a null or no "y". "$exists"
    // takes it when one element has the field.
    EXPECT_EQ(R"({"a.y":{"$exists":true}})", null(integer, true, exactTypes, inArray, true));
}

// IS [NOT] NULL under the mixed-type filter, model by model, on a server
// that names every type and on one that cannot name the deprecated ones:
// IS NULL takes a missing field, null and what the column's type may not
// read (text: binary data; the other families every type but their own,
// arrays by name where the rest is written as a negation; an exact
// column's NaN and infinities); IS NOT NULL takes back the arrays (and
// undefined) that "$ne": null leaves out.
TEST_F(FilterShapes, NullTestsOfEachModelUnderTheMixedTypeFilter)
{
    struct Case
    {
        tolva_int16 m_sqlType;
        tolva_uint32 m_source;
        bool m_lookAlike;
        const char* m_isNull;
        const char* m_isNotNull;
    };
    // A type list names what the column's type may fail to read, so what it leaves out is telling:
    // 16 and 18 for BIGINT, 1, 16 and 18 for DOUBLE, 16, 18 and 19 for DECIMAL, 8 for BIT and 9
    // for timestamps. Null, type 10, is left out of each, as the first branch has it.
    const Case cases[] = {
        {SQL_VARCHAR, MD_SOURCE_OBJECT_ID, false,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},{"a":{"$type":5}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})"},
        {SQL_VARCHAR, MD_SOURCE_OBJECT_ID, true,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":4}}},{"a":{"$type":5}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":4}}]})"},
        {SQL_VARCHAR, MD_SOURCE_STRING, true,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":4}}},{"a":{"$type":5}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":4}}]})"},
        {SQL_BIGINT, MD_SOURCE_INT64, false,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},{"a":{"$type":[-1,1,2,3,4,5,6,7,8,9,11,12,13,14,15,17,19,127]}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})"},
        {SQL_DOUBLE, MD_SOURCE_DOUBLE, false,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},{"a":{"$type":[-1,2,3,4,5,6,7,8,9,11,12,13,14,15,17,19,127]}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})"},
        {SQL_DOUBLE, MD_SOURCE_DOUBLE, true,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":4}}},{"a":{"$type":4}},{"a":{"$exists":true,"$not":{"$type":[1,16,18,10]}}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":4}}]})"},
        // An exact column's NaN and infinities are NULL too.
        {SQL_DECIMAL, MD_SOURCE_DECIMAL128, false,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},)"
         R"({"a":{"$in":[{"$numberDouble":"NaN"},{"$numberDouble":"Infinity"},{"$numberDouble":"-Infinity"}]}},)"
         R"({"a":{"$type":[-1,1,2,3,4,5,6,7,8,9,11,12,13,14,15,17,127]}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})"},
        {SQL_BIT, MD_SOURCE_BOOLEAN, false,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},{"a":{"$type":[-1,1,2,3,4,5,6,7,9,11,12,13,14,15,16,17,18,19,127]}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})"},
        {SQL_BIT, MD_SOURCE_BOOLEAN, true,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":4}}},{"a":{"$type":4}},{"a":{"$exists":true,"$not":{"$type":[8,10]}}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":4}}]})"},
        {SQL_TYPE_TIMESTAMP, MD_SOURCE_DATE_TIME, false,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":[4,6]}}},{"a":{"$type":[-1,1,2,3,4,5,6,7,8,11,12,13,14,15,16,17,18,19,127]}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":[4,6]}}]})"},
        {SQL_TYPE_TIMESTAMP, MD_SOURCE_DATE_TIME, true,
         R"({"$or":[{"a":{"$eq":null,"$not":{"$type":4}}},{"a":{"$type":4}},{"a":{"$exists":true,"$not":{"$type":[9,10]}}}]})",
         R"({"$or":[{"a":{"$ne":null}},{"a":{"$type":4}}]})"},
    };
    for (const Case& c : cases)
    {
        const MDColumnModel model = Model(c.m_sqlType, c.m_source);
        MDFieldTestBuilder::Options options;
        options.m_mixedTypes = true;
        options.m_capabilities = c.m_lookAlike ? LookAlike() : MongoDB();
        for (bool negated : {false, true})
        {
            MDFieldTest test;
            MDFieldTestBuilder::Null(model, negated, false, options, test);
            // Under the mixed-type filter both directions are wider than the predicate, for each
            // model and server here, and the engine looks at the rows again.
            EXPECT_TRUE(test.m_isSuperset);
            EXPECT_EQ(negated ? c.m_isNotNull : c.m_isNull, Place(test, options, nullptr, nullptr, FieldInfo{"a"}))
                << c.m_sqlType << (c.m_lookAlike ? " look-alike" : " MongoDB") << (negated ? " IS NOT NULL" : " IS NULL");
        }
    }
}

TEST_F(FilterShapes, FieldsInsideArraysMatchAnElementOrTheValueThatIsNoArray)
{
    const MDColumnModel integer = Model(SQL_INTEGER, MD_SOURCE_INT32);
    // A path through an array matches when one of its elements passes, so a plain comparison needs
    // no "$elemMatch".
    EXPECT_EQ(R"({"a.y":{"$gt":5}})", Comparison(integer, GT, Int(5), false, nullptr, nullptr, FieldInfo{"a.y", 1}));
    // An array of plain values.
    EXPECT_EQ(R"({"a":{"$gt":5}})", Comparison(integer, GT, Int(5), false, nullptr, nullptr, FieldInfo{"a.", 1}));
    // The test for other types goes on the same path as the value, so it too is satisfied by one
    // element.
    EXPECT_EQ(R"({"$or":[{"a.y":5},{"a.y":{"$type":[1,2]}}]})",
              Comparison(integer, EQ, Int(5), true, nullptr, nullptr, FieldInfo{"a.y", 1}));
}

TEST_F(FilterShapes, NegatedTestsOnFieldsInArraysStayWithTheEngine)
{
    // MongoDB takes an array when one element passes a test, but a negated
    // one only when every element does.
    struct Case
    {
        const char* m_what;
        MDPredicateLeaf::Kind m_kind;
        SEComparisonType m_op;
        bool m_negated;
        bool m_passedInArray;
    };
    // Equality and IN are positive tests. "<>" and NOT IN are negated ones, the first by its
    // operator and the second by its flag, and the leaf has to notice both.
    const Case cases[] = {
        {"= 5", MDPredicateLeaf::COMPARISON, EQ, false, true},
        {"<> 5", MDPredicateLeaf::COMPARISON, NE, false, false},
        {"IN (5)", MDPredicateLeaf::IN_LIST, EQ, false, true},
        {"NOT IN (5)", MDPredicateLeaf::IN_LIST, EQ, true, false},
    };
    for (const Case& c : cases)
    {
        for (const bool inArray : {false, true})
        {
            MDPredicateLeaf::Spec spec;
            spec.m_kind = c.m_kind;
            spec.m_op = c.m_op;
            spec.m_negated = c.m_negated;
            spec.m_field = inArray ? FieldInfo{"a.", 1} : FieldInfo{"a"};
            spec.m_model = Model(SQL_INTEGER, MD_SOURCE_INT32);
            // LastType() is still the type made by Model() in the line above. The clone must be
            // taken before Int(5) makes another one.
            spec.m_type.reset(m_values.LastType()->Clone());
            spec.m_values.push_back(MDPassdownValue::FromData(*Int(5)));
            spec.m_options.m_capabilities = MongoDB();
            MDBsonHolder filter;
            bool superset = false;
            bool typeExact = false;
            // Outside an array all four are built. Inside one, "= 5" and "IN (5)" are, while
            // Build() gives false for the other two and the predicate is left to the engine.
            EXPECT_EQ(!inArray || c.m_passedInArray, MDPredicateLeaf(spec).Build(filter, superset, typeExact))
                << c.m_what << (inArray ? " in an array" : "");
        }
    }
}

// A table of patterns with what the translation must yield: the expression, whether it takes
// exactly the rows of the LIKE, whether it is a prefix with nothing but "%" after it, and the
// plain text before the first wildcard.
TEST(LikePatterns, BecomeAnchoredRegularExpressions)
{
    struct Case
    {
        const char* m_pattern;
        // The escape character, or -1 when the LIKE has none.
        int m_escape;
        // Bytes in one code unit of the column. With 2, "__" may be two characters or a single one
        // outside the basic plane that takes two units, hence ".{1,2}". With 4 a unit is a whole
        // character, and the expression is exact.
        unsigned m_unitBytes;
        // The column size at which cells are cut, 0 for no cut. With 3, the field "abxyz" reads as
        // "abx" and is LIKE "%x", so the expression must not ask for the end of the field. "abcd%"
        // fits no cell of three characters, yet its expression still takes longer fields, so it is
        // not exact.
        unsigned m_size;
        // "-" when not translated.
        const char* m_regex;
        // False when the expression may take rows the LIKE does not. Such a filter is usable as it
        // stands, with the engine checking, but must not be negated.
        bool m_exact;
        bool m_prefixOnly;
        const char* m_prefix;
    };
    const Case cases[] = {
        {"abc", -1, 1, 0, R"(^abc *\z)", true, false, "abc"},
        {"a%", -1, 1, 0, "^a", true, true, "a"},
        {"%a", -1, 1, 0, R"(^.*a *\z)", true, false, ""},
        {"a%%b", -1, 1, 0, R"(^a.*b *\z)", true, false, "a"},
        {"%", -1, 1, 0, "^", true, true, ""},
        {"", -1, 1, 0, R"(^ *\z)", true, false, ""},
        {"a.b", -1, 1, 0, R"(^a\.b *\z)", true, false, "a.b"},
        {"(x)[y]{z}|^$+?*\\", -1, 1, 0, R"(^\(x\)\[y]\{z}\|\^\$\+\?\*\\ *\z)", true, false, "(x)[y]{z}|^$+?*\\"},
        // "_" is a code unit: one to four characters' worth in UTF-8.
        {"a_c", -1, 1, 0, R"(^a.{1}c *\z)", false, false, "a"},
        {"a__", -1, 2, 0, R"(^a.{1,2} *\z)", false, false, "a"},
        {"a_", -1, 4, 0, R"(^a.{1} *\z)", true, false, "a"},
        {"10!%", '!', 1, 0, R"(^10% *\z)", true, false, "10%"},
        {"a!!", '!', 1, 0, R"(^a! *\z)", true, false, "a!"},
        {"a!", '!', 1, 0, "-", false, false, ""},
        {"a!b", '!', 1, 0, "-", false, false, ""},
        // Cut at the column size: a prefix that fits stays exact.
        {"ab%", -1, 1, 3, "^ab", true, true, "ab"},
        {"abcd%", -1, 1, 3, "^abcd", false, true, "abcd"},
        {"%x", -1, 1, 3, "^.*x", false, false, ""},
    };
    for (const Case& c : cases)
    {
        const MDLikePattern pattern(c.m_pattern, c.m_escape, c.m_unitBytes, c.m_size);
        // A translated pattern starts with "^", so "-" is free to mark the refused ones: an escape
        // character at the end, or before a character that needs no escape. Nothing more is
        // compared for them.
        if ('-' == c.m_regex[0])
        {
            EXPECT_FALSE(pattern.IsValid()) << c.m_pattern;
            continue;
        }
        ASSERT_TRUE(pattern.IsValid()) << c.m_pattern;
        EXPECT_EQ(c.m_regex, pattern.GetRegex()) << c.m_pattern;
        EXPECT_EQ(c.m_exact, pattern.IsExact()) << c.m_pattern;
        EXPECT_EQ(c.m_prefixOnly, pattern.IsPrefixOnly()) << c.m_pattern;
        EXPECT_EQ(c.m_prefix, pattern.GetPrefix()) << c.m_pattern;
    }
}

TEST_F(FilterShapes, LikeGivesARangeForAPrefixAndRefusesAWiderNegation)
{
    const MDColumnModel text = Model(SQL_VARCHAR, MD_SOURCE_STRING);
    MDFieldTestBuilder::Options options;
    options.m_capabilities = MongoDB();
    // The filter for a LIKE without an escape character on a text column of one-byte units and no
    // size limit, or "-" when it is refused.
    const auto like = [&](const char* in_pattern, bool in_negated, bool in_mixed = false) {
        MDFieldTestBuilder::Options chosen = options;
        chosen.m_mixedTypes = in_mixed;
        MDFieldTest test;
        if (!MDFieldTestBuilder::Like(text, in_negated, MDLikePattern(in_pattern, -1, 1, 0), chosen, test))
        {
            return std::string("-");
        }
        return Place(test, chosen, nullptr, nullptr, FieldInfo{"a"});
    };
    // A pure prefix becomes a range, which an index can serve. The upper bound is the prefix with
    // its last character raised by one: "ab" to "ac", and below "x" to "y".
    EXPECT_EQ(R"({"a":{"$gte":"ab","$lt":"ac"}})", like("ab%", false));
    // Text after the wildcard leaves no range to give. In the pattern sent, a blank stands before
    // the last star, which allows blanks at the end of the field.
    EXPECT_EQ(R"({"a":{"$regularExpression":{"pattern":"^a.*c*\\z","options":"s"}}})", like("a%c", false));
    // The negation goes back to the expression, as "$not" around one test is simpler than two open
    // ranges. NOT LIKE on NULL is not true, so null and missing fields are taken out as well.
    EXPECT_EQ(R"({"a":{"$not":{"$regularExpression":{"pattern":"^ab","options":"s"}},"$ne":null}})", like("ab%", true));
    // "_" is one byte here but "." is one character, so the expression also takes "a" with a
    // two-byte letter after it. Negated, it would lose that row although NOT LIKE keeps it, and
    // the engine cannot bring back a row it never gets.
    EXPECT_EQ("-", like("a_", true));
    EXPECT_EQ(R"({"$or":[{"a":{"$gte":"x","$lt":"y"}},{"a":{"$type":13}}]})", like("x%", false, true));
}

TEST_F(FilterShapes, EveryShapeCombinesInOrderAndDeferredTestsRenderEachTime)
{
    // Nothing to combine gives a null filter, which means no restriction, and not an empty "$and".
    std::vector<MDFilter> none;
    EXPECT_TRUE(MDFilter::And(none).IsNull());
    // Wraps ready JSON as a filter. The holder takes over the parsed document, so nothing is freed
    // here.
    const auto fixed = [](const char* in_json) {
        return MDFilter::Fixed(MDBsonHolder(bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json), -1, nullptr)));
    };
    // The null filter drops out, and a single one left over is not wrapped in "$and".
    EXPECT_EQ(R"({"a":1})", Json(MDFilter::And({fixed(R"({"a": 1})"), MDFilter()}).Render().Get()));
    EXPECT_EQ(R"({"$and":[{"a":1},{"b":2}]})", Json(MDFilter::And({fixed(R"({"a": 1})"), fixed(R"({"b": 2})")}).Render().Get()));

    // Stands in for a test that depends on a parameter. It writes a new number each time it is
    // asked, so the number in the output tells how often it was rendered.
    struct Counter : MDFilter::IDeferredTest
    {
        mutable int m_value = 0;
        void Append(bson_t* io_document) const override { bson_append_int32(io_document, "n", -1, ++m_value); }
    };
    auto counter = std::make_shared<Counter>();
    // The deferred part sits two levels down, inside "$or" and the wrapper. The whole filter must
    // still report itself as deferred.
    const MDFilter deferred = MDFilter::Wrap("$match", MDFilter::Or({fixed(R"({"a": 1})"), MDFilter::Deferred(counter)}));
    EXPECT_TRUE(deferred.IsDeferred());
    EXPECT_EQ(R"({"$match":{"$or":[{"a":1},{"n":1}]}})", Json(deferred.Render().Get()));
    // The second rendering asks the test again and gets 2, while the fixed part is unchanged. A
    // filter that kept its first document would show 1 here.
    EXPECT_EQ(R"({"$match":{"$or":[{"a":1},{"n":2}]}})", Json(deferred.Render().Get()));
    EXPECT_FALSE(fixed("{}").IsDeferred());
}

TEST_F(FilterShapes, ServersAreToldApartByTheirBuildInfo)
{
    EXPECT_TRUE(MongoDB().m_isMongoDB && MongoDB().m_stringTrim && MongoDB().m_everyTypeNumber);
    // Without the mark of MongoDB the server is not credited with what MongoDB alone is known to
    // have, such as naming every type by number.
    EXPECT_FALSE(LookAlike().m_isMongoDB || LookAlike().m_stringTrim || LookAlike().m_everyTypeNumber);
    // What it may still be given, though it is not recognized as MongoDB.
    EXPECT_TRUE(LookAlike().m_groupAccumulators && LookAlike().m_severalAccumulators && LookAlike().m_elemMatch &&
                LookAlike().m_nanInFilter);
    // For FerretDB these are off even though the reply was read with version 7: the name in it
    // counts for more than the number.
    EXPECT_FALSE(Ferret().m_groupAccumulators || Ferret().m_severalAccumulators || Ferret().m_elemMatch ||
                 Ferret().m_decimal128 || Ferret().m_nanInFilter || Ferret().m_projectExpressions);
}

TEST_F(FilterShapes, PassdownValuesConvertAndNegate)
{
    // A conversion that loses anything gives no value.
    m_values.New(SQL_INTEGER);
    // Taken now, because LastType() moves on with the doubles made below, while this reference
    // must go on meaning the INTEGER type.
    Support::SqlTypeMetadata& integer = *m_values.LastType();
    // 2.5 has no integer that equals it. The result is null and not an exception, so a caller has
    // to look before using it.
    EXPECT_TRUE(SqlDataUtilities::ConvertData(*Double(2.5), integer).IsNull());
    Support::AutoPtr<Support::SqlData> converted = SqlDataUtilities::ConvertData(*Double(2), integer);
    // Fatal, as the buffer is read in the next line.
    ASSERT_FALSE(converted.IsNull());
    EXPECT_EQ(2, *static_cast<tolva_int32*>(converted->GetBuffer()));
    Support::SqlData* text = Text("héllo");
    std::string utf8;
    SqlDataUtilities::GetAsUTF8(*Wide("héllo"), utf8);
    EXPECT_EQ(std::string("h\xc3\xa9llo"), utf8);
    // Five characters but six bytes, since the accented letter takes two in UTF-8: the length
    // counts bytes.
    EXPECT_EQ(6u, text->GetLength());
    Support::SqlData* number = Int(5);
    // Changes the value in place, so the pointer made above now holds -5.
    SqlDataUtilities::NegateData(*number);
    EXPECT_EQ(-5, *static_cast<tolva_int32*>(number->GetBuffer()));
    Support::SqlData* unsignedNumber = m_values.Fixed<tolva_uint32>(SQL_INTEGER, 5u, true);
    // An unsigned value has no room for the negative result, so this throws instead of wrapping
    // around.
    EXPECT_TRUE(MDTest::ErrorOf([&] { SqlDataUtilities::NegateData(*unsignedNumber); }).m_thrown);
    // The translator asks first, and leaves a sign over text to the engine.
    EXPECT_TRUE(SqlDataUtilities::CanNegate(*number->GetMetadata()));
    EXPECT_FALSE(SqlDataUtilities::CanNegate(*unsignedNumber->GetMetadata()));
    EXPECT_FALSE(SqlDataUtilities::CanNegate(*text->GetMetadata()));
    Support::SqlData* nothing = m_values.Null(SQL_INTEGER);
    // A NULL has no number to turn round. It stays NULL and does not throw.
    SqlDataUtilities::NegateData(*nothing);
    EXPECT_TRUE(nothing->IsNull());
}

} // namespace
