// Aggregate nodes and COUNT(*): the result type of each function over each
// operand family, the operands refused, equality, log strings and copies.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"

using namespace ValueTest;

namespace {

// Fixture whose helper builds an aggregate over one operand. The node receives the address of
// m_handler; as a fixture member, the handler outlives nodes that are local to a test body.
class Aggregates : public ValueNodes
{
protected:
    SharedPtr<AEAggrFunction> Aggregate(SEAggrFunctionID in_function, SharedPtr<AEValueExpr> in_operand,
                                        SESetQuantifier in_quantifier = SE_SQ_ALL)
    {
        // The result type is worked out during construction, so an operand the function cannot
        // take raises its error from this expression, before the caller gets a node.
        return SharedPtr<AEAggrFunction>(new AEAggrFunction(in_function, in_quantifier, in_operand, &m_handler));
    }

    DSIExtCoercionHandler m_handler;
};

TEST_F(Aggregates, ResultTypesByFunctionAndOperand)
{
    struct Case
    {
        const char* m_name;
        SEAggrFunctionID m_function;
        SharedPtr<AEValueExpr> m_operand;
        // The fields are SQL type, unsigned flag, precision, scale and length; ANY_SIZE stands
        // where a row pins no value. For an interval, precision counts the fractional second
        // digits and length the leading field's, so DAY(3) TO SECOND(2) is expected as 2 and 3.
        ExpectedType m_type;
    };
    // In the AVG rows a decimal's precision and scale grow by the same number of digits, up to
    // precision 134: DECIMAL(10,2) gains 11 and gives (21,13), while DECIMAL(130,5) has room for 4
    // and gives (134,9). SUM goes straight to precision 134 and keeps the scale. SUM(BIGINT) moves
    // to NUMERIC because a total of BIGINT values can outgrow BIGINT.
    const Case cases[] = {
        {"SUM(DECIMAL(10,2))", SE_FUNCT_SUM, Operand(SQL_DECIMAL, 0, 10, 2), {SQL_DECIMAL, false, 134, 2, ANY_SIZE}},
        {"AVG(DECIMAL(10,2))", SE_FUNCT_AVG, Operand(SQL_DECIMAL, 0, 10, 2), {SQL_DECIMAL, false, 21, 13, ANY_SIZE}},
        {"AVG(DECIMAL(130,5))", SE_FUNCT_AVG, Operand(SQL_DECIMAL, 0, 130, 5), {SQL_DECIMAL, false, 134, 9, ANY_SIZE}},
        // Sums of integers stay exact; averages may be approximate.
        {"SUM(INTEGER)", SE_FUNCT_SUM, Operand(SQL_INTEGER), {SQL_BIGINT, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"SUM(SMALLINT)", SE_FUNCT_SUM, Operand(SQL_SMALLINT), {SQL_BIGINT, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"SUM(BIT)", SE_FUNCT_SUM, Operand(SQL_BIT), {SQL_BIGINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"SUM(BIGINT)", SE_FUNCT_SUM, Operand(SQL_BIGINT), {SQL_NUMERIC, false, 134, 0, ANY_SIZE}},
        {"SUM(unsigned BIGINT)", SE_FUNCT_SUM, Operand(SQL_BIGINT, 0, -1, -1, true),
         {SQL_NUMERIC, false, 134, 0, ANY_SIZE}},
        {"AVG(INTEGER)", SE_FUNCT_AVG, Operand(SQL_INTEGER), {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"SUM(DOUBLE)", SE_FUNCT_SUM, Operand(SQL_DOUBLE), {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"AVG(INTERVAL DAY(3) TO SECOND(2))", SE_FUNCT_AVG, Operand(SQL_INTERVAL_DAY_TO_SECOND, 3, 2),
         {SQL_INTERVAL_DAY_TO_SECOND, false, 2, ANY_SIZE, 3}},
        {"VAR(DECIMAL(10,2))", SE_FUNCT_VAR, Operand(SQL_DECIMAL, 0, 10, 2), {SQL_DECIMAL, false, 38, 13, ANY_SIZE}},
        {"STDDEV_POP(DECIMAL(30,30))", SE_FUNCT_STDDEV_POP, Operand(SQL_DECIMAL, 0, 30, 30),
         {SQL_DECIMAL, false, 38, 37, ANY_SIZE}},
        {"VAR_POP(DOUBLE)", SE_FUNCT_VAR_POP, Operand(SQL_DOUBLE), {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"STDDEV(INTEGER)", SE_FUNCT_STDDEV, Operand(SQL_INTEGER), {SQL_DOUBLE, false, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"COUNT(VARCHAR)", SE_FUNCT_COUNT, Operand(SQL_VARCHAR, 30), {SQL_BIGINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"MAX(VARCHAR(30))", SE_FUNCT_MAX, Operand(SQL_VARCHAR, 30), {SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 30}},
        {"MIN(LONGVARCHAR)", SE_FUNCT_MIN, Operand(SQL_LONGVARCHAR, 9000),
         {SQL_LONGVARCHAR, false, ANY_SIZE, ANY_SIZE, 9000}},
    };
    for (const Case& c : cases)
    {
        SharedPtr<AEAggrFunction> aggregate = Aggregate(c.m_function, c.m_operand);
        ExpectType(c.m_type, aggregate->GetMetadata(), c.m_name);
        // The pointers must differ even for MAX and MIN, whose type equals the operand's: the
        // aggregate holds its own metadata, so a change to one object does not alter the other.
        EXPECT_NE(c.m_operand->GetMetadata(), aggregate->GetMetadata()) << c.m_name;
        const DSIColumnMetadata& description = aggregate->GetColumnMetadata();
        // An aggregate is a computed column, so neither a column name nor a table name may carry
        // over from the operand.
        EXPECT_TRUE(description.m_unnamed) << c.m_name;
        EXPECT_TRUE(description.m_name.IsEmpty() && description.m_tableName.IsEmpty()) << c.m_name;
    }
}

TEST_F(Aggregates, CountIsAnUnsignedBigintOfTwentyAndCountStarASignedOne)
{
    SharedPtr<AEAggrFunction> count = Aggregate(SE_FUNCT_COUNT, Operand(SQL_VARCHAR, 30));
    EXPECT_EQ(20u, count->GetColumnMetadata().m_charOrBinarySize);
    // The 20 in the description is what the metadata needs to work out the column size, so the
    // node must give the same answer as asking its metadata with that number.
    EXPECT_EQ(count->GetMetadata()->GetColumnSize(20u), count->GetColumnSize());
    EXPECT_TRUE(count->GetMetadata()->IsUnsigned());

    // COUNT(*) has no operand and takes no coercion handler, so its type is fixed by the node
    // itself. It differs from COUNT(x) above in being signed.
    AECountStarAggrFunction star;
    EXPECT_EQ(SQL_BIGINT, star.GetMetadata()->GetSqlType());
    EXPECT_FALSE(star.GetMetadata()->IsUnsigned());
    EXPECT_EQ(SE_FUNCT_COUNT_STAR, star.GetAggrFunctionID());
    EXPECT_TRUE(star.IsUnnamed());
    EXPECT_EQ("AECountStarAggrFunction", Text(star.GetLogString()));
    EXPECT_EQ("CountStarAggrFunction", VisitedBy(star));
    EXPECT_EQ(&star, star.GetAsCountStarAggrFunction());
    AutoPtr<AECountStarAggrFunction> copy(star.Clone());
    EXPECT_EQ(SQL_BIGINT, copy->GetMetadata()->GetSqlType());
    EXPECT_TRUE(copy->IsEquivalent(&star));
}

TEST_F(Aggregates, OperandsAFunctionCannotTakeAreRefused)
{
    // The operand types refused depend on the function: MIN takes LONGVARCHAR in the result type
    // table but refuses LONGVARBINARY here.
    const struct
    {
        SEAggrFunctionID m_function;
        tolva_int16 m_type;
        const char* m_function_name;
    } cases[] = {
        {SE_FUNCT_SUM, SQL_VARCHAR, "SUM"},       {SE_FUNCT_AVG, SQL_TYPE_DATE, "AVG"},
        {SE_FUNCT_AVG, SQL_VARBINARY, "AVG"},     {SE_FUNCT_SUM, SQL_WCHAR, "SUM"},
        {SE_FUNCT_STDDEV, SQL_VARCHAR, "STDDEV"}, {SE_FUNCT_VAR, SQL_TYPE_TIMESTAMP, "VAR"},
        {SE_FUNCT_MAX, SQL_LONGVARBINARY, "MAX"}, {SE_FUNCT_MIN, SQL_LONGVARBINARY, "MIN"},
    };
    for (const auto& c : cases)
    {
        // Operand and aggregate are both built inside the lambda, because the error comes out of
        // the constructor and RaisedBy has to be around it.
        const SupportTest::ErrorShape error = RaisedBy([&] { Aggregate(c.m_function, Operand(c.m_type, 10)); });
        EXPECT_EQ("InvalidOperandTypeForSetFn", error.m_key) << c.m_function_name << " " << c.m_type;
        // A fatal check, since the lines below index both parameters: the operand's type name
        // first, then the function's name.
        ASSERT_EQ(2u, error.m_params.size());
        EXPECT_EQ(SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(c.m_type).GetAsUTF8(),
                  error.m_params[0]);
        EXPECT_EQ(c.m_function_name, error.m_params[1]);
    }
    // COUNT(*) has its own node class, so this class refuses its ID. The INTEGER operand is
    // acceptable to COUNT and SUM, which leaves the function ID as the reason for the error, here
    // and for the cast value below.
    EXPECT_EQ("InvalidAET", RaisedBy([&] { Aggregate(SE_FUNCT_COUNT_STAR, Operand(SQL_INTEGER)); }).m_key);
    EXPECT_EQ("InvalidAET", RaisedBy([&] { Aggregate(static_cast<SEAggrFunctionID>(10), Operand(SQL_INTEGER)); }).m_key);
    // A null operand pointer is reported as an invalid argument, apart from the keyed errors
    // above.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Aggregate(SE_FUNCT_SUM, SharedPtr<AEValueExpr>()); }));
}

TEST_F(Aggregates, EqualByFunctionAndQuantifierAndLoggedWithBoth)
{
    SharedPtr<AEAggrFunction> countAll = Aggregate(SE_FUNCT_COUNT, Operand(SQL_INTEGER));
    // The nodes are paired so that one property differs at a time: countAll and countDistinct by
    // quantifier, sumDistinct and countDistinct by function, and the two sums by operand type.
    SharedPtr<AEAggrFunction> countDistinct = Aggregate(SE_FUNCT_COUNT, Operand(SQL_INTEGER), SE_SQ_DISTINCT);
    SharedPtr<AEAggrFunction> sumDistinct = Aggregate(SE_FUNCT_SUM, Operand(SQL_INTEGER), SE_SQ_DISTINCT);
    SharedPtr<AEAggrFunction> otherSumDistinct = Aggregate(SE_FUNCT_SUM, Operand(SQL_DOUBLE), SE_SQ_DISTINCT);
    EXPECT_FALSE(countAll->IsEqual(countDistinct.Get()));
    EXPECT_TRUE(sumDistinct->IsEqual(otherSumDistinct.Get())) << "operands are not compared";
    EXPECT_FALSE(sumDistinct->IsEqual(countDistinct.Get()));
    EXPECT_EQ("AEAggrFunction: SUM DISTINCT", Text(sumDistinct->GetLogString()));
    EXPECT_EQ("AEAggrFunction: COUNT ALL", Text(countAll->GetLogString()));
    EXPECT_EQ("AggrFunction", VisitedBy(*countAll));
    EXPECT_EQ(countAll.Get(), countAll->GetAsValueExpr()->GetAsAggrFunction());

    SharedPtr<AEAggrFunction> copy(sumDistinct->Clone());
    EXPECT_TRUE(copy->IsEquivalent(sumDistinct.Get()));
    EXPECT_EQ(SE_SQ_DISTINCT, copy->GetSetQuantifier());
    // The copy points to the same handler object instead of duplicating it, so a handler has to
    // outlive the clones of a node as well as the node.
    EXPECT_EQ(&m_handler, copy->GetCoercionHandler());
    EXPECT_EQ(SQL_BIGINT, copy->GetMetadata()->GetSqlType());
    EXPECT_NE(sumDistinct->GetMetadata(), copy->GetMetadata());
    // Cloning must also clone the operand and hook it to the new node; a parent link left on the
    // original would lead a walk up the tree into the wrong aggregate.
    EXPECT_EQ(copy.Get(), copy->GetOperand()->GetParent());
}

// The data store may type an aggregate and adjust its description.
class TextualSums : public DSIExtCoercionHandler
{
public:
    CoercedType CoerceAggrFunctionType(SEAggrFunctionID in_function, const SqlTypeMetadata&) override
    {
        // An empty CoercedType declines the decision and the engine's own rule applies. SUM
        // becomes VARCHAR(40) here, while AVG(INTEGER) stays DOUBLE.
        return (SE_FUNCT_SUM == in_function) ? MakeType(SQL_VARCHAR, 40) : CoercedType();
    }
    void CoerceAggrFunctionColumnMetadata(SEAggrFunctionID, const DSIColumnMetadata&,
                                          DSIColumnMetadata& io_result) override
    {
        // The description is changed in place, after the handler's or the engine's type has been
        // chosen for the result.
        io_result.m_nullable = DSI_NO_NULLS;
    }
};

TEST_F(Aggregates, TheCoercionHandlerMayTypeTheAggregate)
{
    TextualSums handler;
    AEAggrFunction sum(SE_FUNCT_SUM, SE_SQ_ALL, Operand(SQL_INTEGER), &handler);
    ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 40}, sum.GetMetadata(), "the handler's type");
    EXPECT_EQ(DSI_NO_NULLS, sum.GetColumnMetadata().m_nullable);
    AEAggrFunction average(SE_FUNCT_AVG, SE_SQ_ALL, Operand(SQL_INTEGER), &handler);
    EXPECT_EQ(SQL_DOUBLE, average.GetMetadata()->GetSqlType());
}

// Parameter nodes need a context when they are built and when types are updated; this base
// supplies it through Context().
class AggregatesOverParameters : public ValueEngineNodes
{
};

TEST_F(AggregatesOverParameters, AnAggregateIsTypedAgainWhenItsOperandIsBound)
{
    DSIExtCoercionHandler handler;
    SharedPtr<AEParameter> marker(new AEParameter(1, false, Context()));
    AEAggrFunction sum(SE_FUNCT_SUM, SE_SQ_ALL, marker, &handler);
    EXPECT_TRUE(sum.HasDynamicParameterExpr());
    EXPECT_EQ(SQL_BIGINT, sum.GetMetadata()->GetSqlType()) << "a marker under an aggregate is an INTEGER";
    // Stands for the application binding a DOUBLE. Detach hands the new metadata over to the
    // marker, and the UpdateMetadata call that follows carries the type into the sum.
    marker->SetMetadata(MakeType(SQL_DOUBLE).Detach());
    sum.UpdateMetadata(*Context());
    EXPECT_EQ(SQL_DOUBLE, sum.GetMetadata()->GetSqlType());
    marker->SetMetadata(MakeType(SQL_VARCHAR, 5).Detach());
    // Typing again applies the same operand check as construction, so a late binding to VARCHAR
    // fails with the same key as SUM over a VARCHAR column.
    EXPECT_EQ("InvalidOperandTypeForSetFn", ThrownBy([&] { sum.UpdateMetadata(*Context()); }).m_key);
}

} // namespace
