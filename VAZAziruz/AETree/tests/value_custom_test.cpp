// Nodes of the data store's own scalar and aggregate functions: the name
// and borrowed result type of the function object, re-typing through it,
// equality, copies sharing the object, and marker arguments.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"
#include "VAZAziruz/AETree/Value/AECustomScalarFn.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtAggregateFunction.h"
#include "VAZAziruz/DSIExt/DSIExtScalarFunction.h"

using namespace ValueTest;

namespace {

// A data-store function of a name, declared argument types and a result
// type that re-typing replaces by a VARCHAR of the first argument's length.
class StoreScalarFunction : public DSIExtScalarFunction
{
public:
    // The counter is held by reference and raised in the destructor, so the int has to be declared
    // before the function object, as the tests do. The result starts as VARCHAR of length 12.
    StoreScalarFunction(const char* in_name, std::vector<tolva_int16> in_inputs, int& io_destroyed)
        : m_name(in_name), m_result(MakeType(SQL_VARCHAR, 12)), m_destroyed(io_destroyed)
    {
        for (tolva_int16 type : in_inputs)
        {
            // Declared types get length 40, the result 12 and the arguments in the tests 30, so a
            // length tells which of the three it was taken from.
            m_inputs.push_back(MakeType(type, 40).Detach());
        }
    }
    ~StoreScalarFunction() override
    {
        // GetInputMetadata hands out raw pointers, so this object owns the declared types and must
        // free them itself.
        for (SqlTypeMetadata* type : m_inputs)
        {
            delete type;
        }
        ++m_destroyed;
    }
    void Execute(std::vector<DSIExtInputParameterValue>&) override {}
    void GetFunctionName(tolva_wstring& out_name) const override { out_name = tolva_wstring(m_name); }
    const std::vector<SqlTypeMetadata*>& GetInputMetadata() const override { return m_inputs; }
    SqlTypeMetadata* GetResultMetadata() override { return m_result.Get(); }
    bool RetrieveData(SqlData*, tolva_int64, tolva_int64) override { return false; }
    // Records what the node passed in, then tells by its return value whether the result type was
    // replaced. False keeps the old type object; true means the caller has to fetch the result
    // type again.
    bool RetypeForArguments(const std::vector<SqlTypeMetadata*>& in_types, bool in_isFirstTyping) override
    {
        m_retyped.push_back(in_isFirstTyping);
        m_seenTypes.clear();
        for (const SqlTypeMetadata* type : in_types)
        {
            m_seenTypes.push_back(type->GetSqlType());
        }
        if (!m_changes || in_types.empty())
        {
            return false;
        }
        // A new object takes the place of the old one, so a pointer got earlier from
        // GetResultMetadata no longer serves.
        m_result = MakeType(SQL_VARCHAR, in_types[0]->GetLengthOrIntervalPrecision());
        return true;
    }

    std::string m_name;
    std::vector<SqlTypeMetadata*> m_inputs;
    AutoPtr<SqlTypeMetadata> m_result;
    // Off by default, which makes re-typing answer that nothing changed.
    bool m_changes = false;
    // One entry for each call, whereas m_seenTypes holds only the types of the latest call.
    std::vector<bool> m_retyped;
    std::vector<tolva_int16> m_seenTypes;
    int& m_destroyed;
};

// Aggregate counterpart. Its result starts as DOUBLE and re-typing turns it into the type of the
// argument, so the two states are easy to tell apart.
class StoreAggregateFunction : public DSIExtAggregateFunction
{
public:
    StoreAggregateFunction(const char* in_name, SESetQuantifier in_quantifier)
        : m_name(in_name), m_quantifier(in_quantifier), m_result(MakeType(SQL_DOUBLE))
    {
    }
    void GetFunctionName(tolva_wstring& out_name) const override { out_name = tolva_wstring(m_name); }
    SqlTypeMetadata* GetResultMetadata() override { return m_result.Get(); }
    SESetQuantifier GetSetQuantifier() const override { return m_quantifier; }
    bool RetypeForArguments(const std::vector<SqlTypeMetadata*>& in_types, bool) override
    {
        m_seenTypes.clear();
        for (const SqlTypeMetadata* type : in_types)
        {
            m_seenTypes.push_back(type->GetSqlType());
        }
        // Uses at(), which throws on an empty list; an aggregate is expected to pass its one
        // operand.
        m_result = MakeType(in_types.at(0)->GetSqlType());
        return true;
    }

    std::string m_name;
    SESetQuantifier m_quantifier;
    AutoPtr<SqlTypeMetadata> m_result;
    std::vector<tolva_int16> m_seenTypes;
};

AutoPtr<AEValueList> ArgumentsOf(const std::vector<SharedPtr<AEValueExpr> >& in_values)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (const SharedPtr<AEValueExpr>& value : in_values)
    {
        list->AddNode(value);
    }
    return list;
}

// Adds nothing of its own beyond a suite name; the base supplies the context that re-typing and
// markers need.
class CustomCallsOverParameters : public ValueEngineNodes
{
};

TEST_F(ValueNodes, ACustomCallBorrowsTheFunctionsNameAndResult)
{
    int destroyed = 0;
    // The test keeps its own reference, so the function can be examined after the nodes in the
    // inner block are gone.
    SharedPtr<StoreScalarFunction> function(new StoreScalarFunction("Reverse", {SQL_VARCHAR}, destroyed));
    {
        SharedPtr<AECustomScalarFn> call(
            new AECustomScalarFn(function, ArgumentsOf({Operand(SQL_VARCHAR, 30)})));
        EXPECT_EQ("Reverse", Text(call->GetScalarFnName()));
        // Compared by pointer: the call does not own a result type but borrows the function's.
        EXPECT_EQ(function->GetResultMetadata(), call->GetMetadata());
        // The 12 comes from the function's result type, not from the argument's 30 or the declared
        // 40.
        EXPECT_EQ(12u, call->GetColumnMetadata().m_charOrBinarySize);
        EXPECT_EQ(DSI_COLLATING_COERCIBLE, call->GetCollatingCoercibility());
        EXPECT_EQ(&function->GetInputMetadata(), &call->GetExpectedArgMetadata());
        EXPECT_EQ("AECustomScalarFn: Reverse", Text(call->GetLogString()));
        EXPECT_EQ("CustomScalarFn", VisitedBy(*call));
        EXPECT_EQ(call.Get(), call->GetAsValueExpr()->GetAsCustomScalarFn());
        ASSERT_EQ(1u, call->GetChildCount());
        EXPECT_EQ(call->GetArguments(), call->GetChild(0));
        EXPECT_TRUE(ThrowsInvalidArgument([&] { call->GetChild(1); }));

        SharedPtr<AECustomScalarFn> copy(call->Clone());
        EXPECT_EQ(function->GetResultMetadata(), copy->GetMetadata()) << "the copy borrows the same type";
        EXPECT_EQ(function.Get(), copy->GetScalarFunction().Get());
        // The copy shares the function object but has an argument list of its own.
        EXPECT_NE(call->GetArguments(), copy->GetArguments());
        EXPECT_TRUE(copy->IsEquivalent(call.Get()));
        // Drops the original first, to show that the copy does not depend on it: the shared
        // function keeps the borrowed type alive.
        call.Reset();
        EXPECT_EQ(SQL_VARCHAR, copy->GetMetadata()->GetSqlType()) << "the function and its type outlive the node";
    }
    EXPECT_EQ(SQL_VARCHAR, function->GetResultMetadata()->GetSqlType());
    // Both nodes have gone and the function has not, since the test still holds a reference. Only
    // the reset below gives up the last one, and the counter moves to 1.
    EXPECT_EQ(0, destroyed);
    function.Reset();
    EXPECT_EQ(1, destroyed);

    int unused = 0;
    SharedPtr<StoreScalarFunction> noArguments(new StoreScalarFunction("Now", {}, unused));
    // An empty list pointer stands for a call without arguments. Such a node has no children, and
    // GetChild throws for the operation, not for the index as it does when a list is present.
    AECustomScalarFn bare(noArguments, AutoPtr<AEValueList>());
    EXPECT_EQ(0u, bare.GetChildCount());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { bare.GetChild(0); }, "GetChild"));
    EXPECT_FALSE(bare.HasDynamicParameterExpr());
}

TEST_F(ValueNodes, CustomCallsAreEqualByExactNameAndDeclaredArity)
{
    int destroyed = 0;
    SharedPtr<StoreScalarFunction> one(new StoreScalarFunction("Fn", {SQL_INTEGER}, destroyed));
    // Same name and number of arguments but another function object and another declared type,
    // which still counts as equal. A name in other letter case or a second declared argument does
    // not.
    SharedPtr<StoreScalarFunction> sameName(new StoreScalarFunction("Fn", {SQL_DOUBLE}, destroyed));
    SharedPtr<StoreScalarFunction> otherCase(new StoreScalarFunction("FN", {SQL_INTEGER}, destroyed));
    SharedPtr<StoreScalarFunction> twoArguments(new StoreScalarFunction("Fn", {SQL_INTEGER, SQL_INTEGER}, destroyed));
    AECustomScalarFn a(one, ArgumentsOf({Operand(SQL_INTEGER)}));
    AECustomScalarFn b(sameName, ArgumentsOf({Operand(SQL_DOUBLE)}));
    AECustomScalarFn c(otherCase, ArgumentsOf({Operand(SQL_INTEGER)}));
    AECustomScalarFn d(twoArguments, ArgumentsOf({Operand(SQL_INTEGER), Operand(SQL_INTEGER)}));
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(&c));
    EXPECT_FALSE(a.IsEqual(&d));
}

TEST_F(CustomCallsOverParameters, ACustomCallRetypesThroughItsFunction)
{
    int destroyed = 0;
    SharedPtr<StoreScalarFunction> function(new StoreScalarFunction("Pad", {SQL_VARCHAR, SQL_INTEGER}, destroyed));
    AECustomScalarFn call(function, ArgumentsOf({Operand(SQL_VARCHAR, 30), Operand(SQL_INTEGER)}));
    SqlTypeMetadata* before = call.GetMetadata();
    call.UpdateMetadata(*Context());
    EXPECT_EQ(before, call.GetMetadata()) << "an unchanged answer keeps the type";
    // A single entry: building the node did not ask the function, and the update did, with the
    // first-typing flag false.
    EXPECT_EQ((std::vector<bool>{false}), function->m_retyped);
    EXPECT_EQ((std::vector<tolva_int16>{SQL_VARCHAR, SQL_INTEGER}), function->m_seenTypes);

    function->m_changes = true;
    call.UpdateMetadata(*Context());
    // The function now puts a new type in place, and the node has to follow the new pointer. The
    // length goes from 12 to the first argument's 30, and the column description is renewed with
    // it.
    EXPECT_EQ(function->GetResultMetadata(), call.GetMetadata());
    EXPECT_EQ(30u, call.GetColumnMetadata().m_charOrBinarySize);
}

TEST_F(CustomCallsOverParameters, ACustomAggregateBorrowsItsFunctionsTypeAndQuantifier)
{
    SharedPtr<StoreAggregateFunction> distinct(new StoreAggregateFunction("Median", SE_SQ_DISTINCT));
    SharedPtr<StoreAggregateFunction> all(new StoreAggregateFunction("Median", SE_SQ_ALL));
    SharedPtr<StoreAggregateFunction> otherCase(new StoreAggregateFunction("MEDIAN", SE_SQ_DISTINCT));
    SharedPtr<AECustomAggregateFn> median(new AECustomAggregateFn(distinct, Operand(SQL_INTEGER)));
    AECustomAggregateFn medianAll(all, Operand(SQL_INTEGER));
    AECustomAggregateFn medianUpper(otherCase, Operand(SQL_INTEGER));
    // Shares the function of the first node but has a DOUBLE operand. They are equal all the same,
    // since the name and the quantifier match.
    AECustomAggregateFn same(distinct, Operand(SQL_DOUBLE));
    EXPECT_EQ("AECustomAggregateFn: Median DISTINCT", Text(median->GetLogString()));
    EXPECT_EQ("AECustomAggregateFn: Median ALL", Text(medianAll.GetLogString()));
    EXPECT_EQ(distinct->GetResultMetadata(), median->GetMetadata());
    EXPECT_EQ(SE_SQ_DISTINCT, median->GetSetQuantifier());
    EXPECT_EQ(distinct.Get(), median->GetDSICustomAggrFunction().Get());
    EXPECT_TRUE(median->IsEqual(&same));
    EXPECT_FALSE(median->IsEqual(&medianAll));
    EXPECT_FALSE(median->IsEqual(&medianUpper));
    EXPECT_EQ("CustomAggregateFn", VisitedBy(*median));
    EXPECT_EQ(median.Get(), median->GetAsValueExpr()->GetAsCustomAggregateFn());

    SharedPtr<AECustomAggregateFn> copy(median->Clone());
    EXPECT_EQ(distinct->GetResultMetadata(), copy->GetMetadata());
    // The operand is cloned, while the result type is still the one borrowed from the shared
    // function.
    EXPECT_NE(median->GetOperand(), copy->GetOperand());

    median->UpdateMetadata(*Context());
    // The operand's INTEGER was passed to the function, which changed its result from DOUBLE to
    // INTEGER; the node then points at the new type object.
    EXPECT_EQ(std::vector<tolva_int16>{SQL_INTEGER}, distinct->m_seenTypes);
    EXPECT_EQ(distinct->GetResultMetadata(), median->GetMetadata());
    EXPECT_EQ(SQL_INTEGER, median->GetMetadata()->GetSqlType());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AECustomAggregateFn empty(distinct, SharedPtr<AEValueExpr>()); }));
}

TEST_F(CustomCallsOverParameters, AMarkerArgumentTakesTheDeclaredType)
{
    int destroyed = 0;
    SharedPtr<StoreScalarFunction> function(new StoreScalarFunction("Fn", {SQL_INTEGER, SQL_TYPE_DATE}, destroyed));
    SharedPtr<AEParameter> marker(new AEParameter(1, false, Context()));
    // Arguments are matched to declared types by position. The marker comes second, so it becomes
    // a DATE and not the INTEGER declared first, and this happens while the call is being built.
    AECustomScalarFn call(function, ArgumentsOf({Operand(SQL_INTEGER), marker}));
    EXPECT_TRUE(call.HasDynamicParameterExpr());
    EXPECT_EQ(SQL_TYPE_DATE, marker->GetMetadata()->GetSqlType());
}

} // namespace
