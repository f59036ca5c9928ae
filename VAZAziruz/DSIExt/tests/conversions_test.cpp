// The engine's supported conversions between SQL types, the types hash
// aggregation may group by, and the frame of native text.
#include "resultset_support.h"
#include "test_data_store.h"

#include "DSI/DSIConnPropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"
#include "VAZAziruz/DSIExt/DSIExtSupportedConversions.h"
#include "VAZAziruz/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <gtest/gtest.h>

using namespace ResultSetTest;

namespace {

// Every type code that has a conversion bit.
const tolva_int16 s_conversionTestTypes[] = {
    SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR, SQL_NUMERIC, SQL_DECIMAL,
    SQL_INTEGER, SQL_SMALLINT, SQL_FLOAT, SQL_REAL, SQL_DOUBLE, SQL_TINYINT, SQL_BIGINT, SQL_BIT, SQL_BINARY,
    SQL_VARBINARY, SQL_LONGVARBINARY, SQL_DATE, SQL_TYPE_DATE, SQL_TIME, SQL_TYPE_TIME, SQL_TIMESTAMP,
    SQL_TYPE_TIMESTAMP, SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_DAY,
    SQL_INTERVAL_HOUR, SQL_INTERVAL_MINUTE, SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_HOUR,
    SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_MINUTE,
    SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND, SQL_GUID};

// The mask of the targets a source converts to, asked target by target.
tolva_uint32 ConversionTargetsOf(const DSIExtSupportedConversions& in_conversions, tolva_int16 in_source)
{
    // Built from single answers rather than read from a stored mask, so it can be held against the
    // mask that the connection reports.
    tolva_uint32 mask = 0;
    for (tolva_int16 target : s_conversionTestTypes)
    {
        if (in_conversions.IsSupportedConversion(in_source, target))
        {
            // Codes that share a bit, such as SQL_DATE and SQL_TYPE_DATE, land in the same place,
            // so naming both in the list does not change the result.
            mask |= DSIExtSupportedConversions::SqlTypeToBitMask(target);
        }
    }
    return mask;
}

class DSIExtConversionsTest : public ::testing::Test
{
protected:
    // Declared before the conversions, so it is set up before they are constructed and torn down
    // after they are gone.
    EngineTypeServices m_services;
    DSIExtSupportedConversions m_conversions;
};

} // namespace

TEST_F(DSIExtConversionsTest, ChosenPairs)
{
    const struct
    {
        tolva_int16 m_source;
        tolva_int16 m_target;
        // Support has a direction. An interval of seconds does not convert to DOUBLE, yet the
        // DOUBLE mask in the next test includes the day-time intervals. A pair must therefore not
        // be read backwards.
        bool m_expected;
    } cases[] = {
        {SQL_INTEGER, SQL_TYPE_DATE, false},     {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, true},
        {SQL_TYPE_DATE, SQL_TYPE_TIME, false},   {SQL_LONGVARCHAR, SQL_BINARY, false},
        {SQL_WLONGVARCHAR, SQL_VARBINARY, false}, {SQL_LONGVARCHAR, SQL_GUID, true},
        {SQL_VARCHAR, SQL_GUID, true},           {SQL_GUID, SQL_WCHAR, true},
        {SQL_GUID, SQL_INTEGER, false},          {SQL_BIT, SQL_LONGVARBINARY, true},
        {SQL_INTEGER, SQL_LONGVARBINARY, false}, {SQL_DECIMAL, SQL_BIT, false},
        {SQL_DECIMAL, SQL_INTERVAL_DAY, true},   {SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, true},
        {SQL_INTERVAL_YEAR, SQL_INTERVAL_DAY, false}, {SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_SECOND, true},
        {SQL_INTERVAL_SECOND, SQL_DOUBLE, false}, {SQL_INTERVAL_SECOND, SQL_BIGINT, true},
        {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIME, true}, {SQL_VARBINARY, SQL_TYPE_DATE, false},
        // The old and new codes of dates and times behave alike, on both sides.
        {SQL_DATE, SQL_TIMESTAMP, true},         {SQL_DATE, SQL_TYPE_TIMESTAMP, true},
        {SQL_TYPE_DATE, SQL_TIMESTAMP, true},    {SQL_TIME, SQL_DATE, false},
        {SQL_TIMESTAMP, SQL_DATE, true},         {SQL_TYPE_TIMESTAMP, SQL_TIME, true},
    };
    // The pairs sit on the borders between groups of types. A date widens to a timestamp but has
    // no time to give, while a timestamp yields either part. Years convert to months but not to
    // days. Long character types reach GUID but not the binary types, and DECIMAL reaches
    // intervals but not BIT.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, m_conversions.IsSupportedConversion(c.m_source, c.m_target))
            << c.m_source << " to " << c.m_target;
    }
}

TEST_F(DSIExtConversionsTest, EachSourceAllowsItsMaskAndTheConnectionReportsTheSame)
{
    // Supplies a real connection, whose properties are the second source for the same masks.
    DSITest::TestObjects objects;
    const struct
    {
        tolva_int16 m_source;
        DSIConnPropertyKey m_key;
        // One bit per target type, from 0x1 for CHAR up to 0x1000000 for GUID, so 0x1FFFFFF allows
        // all 25. LONGVARCHAR has 0x1FBF3FF, which is that value less 0x40C00, the bits of the
        // three binary types. DATE has 0x0E28F01: it holds 0x8000 for dates and 0x20000 for
        // timestamps, but not 0x10000 for times.
        tolva_uint32 m_mask;
    } cases[] = {
        {SQL_CHAR, DSI_CONN_SUPPORTED_SQL_CHAR_CONVERSIONS, 0x1FFFFFF},
        {SQL_VARCHAR, DSI_CONN_SUPPORTED_SQL_VARCHAR_CONVERSIONS, 0x1FFFFFF},
        {SQL_LONGVARCHAR, DSI_CONN_SUPPORTED_SQL_LONGVARCHAR_CONVERSIONS, 0x1FBF3FF},
        {SQL_WCHAR, DSI_CONN_SUPPORTED_SQL_WCHAR_CONVERSIONS, 0x1FFFFFF},
        {SQL_WVARCHAR, DSI_CONN_SUPPORTED_SQL_WVARCHAR_CONVERSIONS, 0x1FFFFFF},
        {SQL_WLONGVARCHAR, DSI_CONN_SUPPORTED_SQL_WLONGVARCHAR_CONVERSIONS, 0x1FBF3FF},
        {SQL_NUMERIC, DSI_CONN_SUPPORTED_SQL_NUMERIC_CONVERSIONS, 0x0F863FF},
        {SQL_DECIMAL, DSI_CONN_SUPPORTED_SQL_DECIMAL_CONVERSIONS, 0x0F863FF},
        {SQL_INTEGER, DSI_CONN_SUPPORTED_SQL_INTEGER_CONVERSIONS, 0x0F87FFF},
        {SQL_SMALLINT, DSI_CONN_SUPPORTED_SQL_SMALLINT_CONVERSIONS, 0x0F87FFF},
        {SQL_FLOAT, DSI_CONN_SUPPORTED_SQL_FLOAT_CONVERSIONS, 0x0F87FFF},
        {SQL_REAL, DSI_CONN_SUPPORTED_SQL_REAL_CONVERSIONS, 0x0F87FFF},
        {SQL_DOUBLE, DSI_CONN_SUPPORTED_SQL_DOUBLE_CONVERSIONS, 0x0F87FFF},
        {SQL_TINYINT, DSI_CONN_SUPPORTED_SQL_TINYINT_CONVERSIONS, 0x0F87FFF},
        {SQL_BIGINT, DSI_CONN_SUPPORTED_SQL_BIGINT_CONVERSIONS, 0x0F87FFF},
        {SQL_BIT, DSI_CONN_SUPPORTED_SQL_BIT_CONVERSIONS, 0x0E47FFF},
        {SQL_BINARY, DSI_CONN_SUPPORTED_SQL_BINARY_CONVERSIONS, 0x0E40F01},
        {SQL_VARBINARY, DSI_CONN_SUPPORTED_SQL_VARBINARY_CONVERSIONS, 0x0E40F01},
        {SQL_LONGVARBINARY, DSI_CONN_SUPPORTED_SQL_LONGVARBINARY_CONVERSIONS, 0x0E40F01},
        {SQL_DATE, DSI_CONN_SUPPORTED_SQL_DATE_CONVERSIONS, 0x0E28F01},
        {SQL_TYPE_DATE, DSI_CONN_SUPPORTED_SQL_DATE_CONVERSIONS, 0x0E28F01},
        {SQL_TIME, DSI_CONN_SUPPORTED_SQL_TIME_CONVERSIONS, 0x0E30F01},
        {SQL_TYPE_TIME, DSI_CONN_SUPPORTED_SQL_TIME_CONVERSIONS, 0x0E30F01},
        {SQL_TIMESTAMP, DSI_CONN_SUPPORTED_SQL_TIMESTAMP_CONVERSIONS, 0x0E38F01},
        {SQL_TYPE_TIMESTAMP, DSI_CONN_SUPPORTED_SQL_TIMESTAMP_CONVERSIONS, 0x0E38F01},
        {SQL_INTERVAL_YEAR, DSI_CONN_SUPPORTED_SQL_INTERVAL_YEAR_MONTH_CONVERSIONS, 0x0E86F1F},
        {SQL_INTERVAL_MONTH, DSI_CONN_SUPPORTED_SQL_INTERVAL_YEAR_MONTH_CONVERSIONS, 0x0E86F1F},
        {SQL_INTERVAL_YEAR_TO_MONTH, DSI_CONN_SUPPORTED_SQL_INTERVAL_YEAR_MONTH_CONVERSIONS, 0x0E86F1F},
        {SQL_INTERVAL_DAY, DSI_CONN_SUPPORTED_SQL_INTERVAL_DAY_TIME_CONVERSIONS, 0x0F06F1F},
        {SQL_INTERVAL_HOUR, DSI_CONN_SUPPORTED_SQL_INTERVAL_DAY_TIME_CONVERSIONS, 0x0F06F1F},
        {SQL_INTERVAL_SECOND, DSI_CONN_SUPPORTED_SQL_INTERVAL_DAY_TIME_CONVERSIONS, 0x0F06F1F},
        {SQL_INTERVAL_DAY_TO_SECOND, DSI_CONN_SUPPORTED_SQL_INTERVAL_DAY_TIME_CONVERSIONS, 0x0F06F1F},
        {SQL_INTERVAL_MINUTE_TO_SECOND, DSI_CONN_SUPPORTED_SQL_INTERVAL_DAY_TIME_CONVERSIONS, 0x0F06F1F},
        {SQL_GUID, DSI_CONN_SUPPORTED_SQL_GUID_CONVERSIONS, 0x1E00F01},
    };
    // Several sources read the same property: the old and new code of a date share one key, and so
    // do the intervals within the year-month group and within the day-time group. Their expected
    // masks must therefore stay equal, or one of the rows fails.
    for (const auto& c : cases)
    {
        // Asked target by target, the answers make up the mask.
        EXPECT_EQ(c.m_mask, ConversionTargetsOf(m_conversions, c.m_source)) << c.m_source;
        const AttributeData* reported = objects.m_connection->GetProperty(c.m_key);
        // Stops the test before the null pointer would be dereferenced in the next check.
        ASSERT_NE(nullptr, reported);
        EXPECT_EQ(c.m_mask, reported->GetUInt32Value()) << c.m_source;
    }
}

TEST_F(DSIExtConversionsTest, TypesWithoutABitAndADataStoresOwnTypes)
{
    EXPECT_EQ(0x1u, DSIExtSupportedConversions::SqlTypeToBitMask(SQL_CHAR));
    EXPECT_EQ(0x8000u, DSIExtSupportedConversions::SqlTypeToBitMask(SQL_DATE));
    // The old and the new date code share one bit, so a mask cannot tell them apart.
    EXPECT_EQ(0x8000u, DSIExtSupportedConversions::SqlTypeToBitMask(SQL_TYPE_DATE));
    EXPECT_EQ(0x1000000u, DSIExtSupportedConversions::SqlTypeToBitMask(SQL_GUID));
    // A code without a bit gives 0, so it can never show up in a mask.
    EXPECT_EQ(0u, DSIExtSupportedConversions::SqlTypeToBitMask(-150));

    // A data store's own type converts to itself only.
    EXPECT_TRUE(m_conversions.IsSupportedConversion(-150, -150));
    const struct
    {
        tolva_int16 m_source;
        tolva_int16 m_target;
    } refused[] = {{-150, SQL_INTEGER}, {SQL_INTEGER, -150}, {SQL_VARCHAR, 0}};
    for (const auto& r : refused)
    {
        try
        {
            m_conversions.IsSupportedConversion(r.m_source, r.m_target);
            // Reached whether the call returned true or false; either answer would be wrong here.
            ADD_FAILURE() << r.m_source << " to " << r.m_target << " was answered";
        }
        catch (const SESqlErrorException& e)
        {
            EXPECT_EQ(DIAG_INVALID_SQL_DATA_TYPE, e.GetStateKey());
            const SupportTest::ErrorShape shape = SupportTest::ShapeOf(e);
            EXPECT_EQ("InvalidSqlDataType", shape.m_key);
            // The count is asserted first because the next line indexes into the list. Its second
            // entry names the class that raised the error.
            ASSERT_EQ(3u, shape.m_params.size());
            EXPECT_EQ("DSIExtSupportedConversions", shape.m_params[1]);
        }
    }
}

TEST_F(DSIExtConversionsTest, HashAggregationGroupsByAllButFloatDoubleAndOwnTypes)
{
    DSITest::TestObjects objects;
    // A null connection is a valid argument, and the answers must not depend on whether there is
    // one.
    const DSIExtSupportedSqlTypeForHashAggregation withoutConnection(nullptr);
    const DSIExtSupportedSqlTypeForHashAggregation withConnection(objects.m_connection.Get());
    // Iterates over pointers so that both checkers go through the same expectations without being
    // copied.
    for (const DSIExtSupportedSqlTypeForHashAggregation* check : {&withoutConnection, &withConnection})
    {
        EXPECT_TRUE(check->IsSupportedForHashAggregation(SQL_REAL));
        // FLOAT goes with DOUBLE and not with REAL: in ODBC it is a double precision type, while
        // REAL, which is accepted above, is single precision.
        EXPECT_FALSE(check->IsSupportedForHashAggregation(SQL_FLOAT));
        EXPECT_FALSE(check->IsSupportedForHashAggregation(SQL_DOUBLE));
        for (tolva_int16 type : {SQL_INTEGER, SQL_WVARCHAR, SQL_TYPE_TIMESTAMP, SQL_DECIMAL, SQL_GUID, SQL_BIT})
        {
            EXPECT_TRUE(check->IsSupportedForHashAggregation(type)) << type;
        }
    }
}

namespace {

// Adds no behaviour and only takes over the constructors, so what the test sees is the work of the
// base class.
class ConversionsTestNativeQuery : public DSIExtNativeResultSet
{
public:
    using DSIExtNativeResultSet::DSIExtNativeResultSet;
};

// The same thin wrapper for a native value in place of a whole native query.
class ConversionsTestNativeValue : public DSIExtNativeValueExpression
{
public:
    using DSIExtNativeValueExpression::DSIExtNativeValueExpression;
};

} // namespace

TEST_F(DSIExtConversionsTest, NativeTextIsKeptAndMustNotBeEmpty)
{
    // The text comes back exactly as given, braces and dollar sign included.
    SharedPtr<ConversionsTestNativeQuery> query(new ConversionsTestNativeQuery(tolva_wstring("{ $match: {} }")));
    EXPECT_EQ("{ $match: {} }", query->GetNativeText().GetAsUTF8());
    SharedPtr<ConversionsTestNativeValue> value(new ConversionsTestNativeValue(tolva_wstring("$x")));
    EXPECT_EQ("$x", value->GetNativeText().GetAsUTF8());

    EXPECT_THROW(ConversionsTestNativeQuery(tolva_wstring("")), SELogicErrorException);
    // Braces are needed here. With parentheses the statement would declare a function named
    // tolva_wstring, construct nothing and throw nothing. The line above can use parentheses
    // because its string literal rules out that reading. A default-constructed string is refused
    // just like an empty literal.
    EXPECT_THROW(ConversionsTestNativeValue{tolva_wstring()}, SELogicErrorException);
    try
    {
        ConversionsTestNativeValue empty{tolva_wstring("")};
    }
    catch (const SELogicErrorException& e)
    {
        EXPECT_EQ("LogicError", SupportTest::ShapeOf(e).m_key);
        // The message names the base class that checks the text, not the test's subclass. Using
        // at() turns an empty parameter list into an exception instead of an invalid read.
        EXPECT_EQ("DSIExtNativeValueExpression", SupportTest::ShapeOf(e).m_params.at(0));
    }

    // Without a columns clause reader the columns are refused; the clause is
    // not read, so any storage stands in for it.
    alignas(16) const unsigned char clause[64] = {};
    try
    {
        // The cast is only tolerable because the call throws before it looks at the clause. Giving
        // the query a columns reader would make this line read meaningless bytes.
        query->GetColumns(*reinterpret_cast<const AEValueList*>(clause));
        ADD_FAILURE() << "columns without a reader";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("EmptyColumnsClauseError", SupportTest::ShapeOf(e).m_key);
        // Unlike the empty text above, which is a logic error, this is reported as a general error
        // of the DSI component.
        EXPECT_EQ(DSI_ERROR, e.GetComponentId());
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
    }
}
