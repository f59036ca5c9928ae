// Procedure nodes and procedure calls: the expected types from the
// procedure's parameters, the argument checks, the columns of the current
// result, and copies.
#include "statement_test_support.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSIRowCountResult.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Statement/AEProcedureCall.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"

using namespace StatementTest;

namespace {

// Scripts procedures from short parameter tables and checks how a procedure node matches them with
// the arguments of a call. The node's constructor does most of the work: it checks numbers,
// directions, defaults and argument counts, and arranges the expected types by parameter number. A
// procedure's results have to be in place before the node is made, because their number is checked
// there too. The later tests take the argument list or the whole procedure node out and put it
// back, and compare copies with their originals.
struct Parameter
{
    tolva_uint16 m_number;
    DSIParameterType m_direction;
    // The last two members have defaults, so an entry such as {0, DSI_PARAM_INPUT} describes an
    // integer input without a default value.
    bool m_hasDefault = false;
    tolva_int16 m_type = SQL_INTEGER;
};

// A result with select columns.
class ColumnsResult : public DSIRowCountResult
{
public:
    explicit ColumnsResult(const std::vector<std::string>& in_names) : m_columns(true)
    {
        for (const std::string& name : in_names)
        {
            m_columns.AddColumn(ResultSetTest::NewColumn(name, SQL_INTEGER));
        }
    }
    // The columns belong to this result, so the pointer is good only as long as the result lives.
    IColumns* GetSelectColumns() override { return &m_columns; }
    // The base class is a row-count result, so the count has to be denied here for this to stand
    // for a result of columns.
    bool HasRowCount() override { return false; }

private:
    DSIResultSetColumns m_columns;
};

// A procedure of scripted parameters; its results are a row count unless
// the test gives others.
class ScriptedProcedure : public EngineTest::TestProcedure
{
public:
    explicit ScriptedProcedure(const std::vector<Parameter>& in_parameters)
        : TestProcedure(tolva_wstring("c"), tolva_wstring("s"), tolva_wstring("proc"))
    {
        // The parameters are added in the order given, without sorting or checking, which lets a
        // test script gaps, repeated numbers and numbers out of order.
        for (const Parameter& parameter : in_parameters)
        {
            m_parameters.push_back(new DSIExtParameterMetadata(parameter.m_number, parameter.m_direction,
                                                               parameter.m_type, false, parameter.m_hasDefault));
        }
    }
};

SharedPtr<ScriptedProcedure> Procedure(const std::vector<Parameter>& in_parameters)
{
    return SharedPtr<ScriptedProcedure>(new ScriptedProcedure(in_parameters));
}

class Procedures : public StatementNodes
{
protected:
    // The arguments are literals and never markers, so a list made here cannot serve an output
    // parameter. Tests that need that make markers themselves.
    static AutoPtr<AEValueList> Arguments(size_t in_count)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (size_t i = 0; i < in_count; ++i)
        {
            list->AddNode(Literal(PS_LITERAL_USINT, "3"));
        }
        return list;
    }

    // The argument count includes the return value's target when in_hasTarget is set: two
    // parameters and a target make three arguments.
    static AutoPtr<AEProcedure> Call(SharedPtr<ScriptedProcedure> in_procedure, size_t in_arguments,
                                     bool in_hasTarget = false)
    {
        // A second shared pointer is made from the plain pointer to get the base type. This needs
        // the reference count to be kept in the object itself, since two separate counts would
        // each free the procedure.
        return AutoPtr<AEProcedure>(new AEProcedure(SharedPtr<DSIExtProcedure>(in_procedure.Get()),
                                                    Arguments(in_arguments), in_hasTarget));
    }
};

// An empty key means that the call must be accepted. Where a case breaks one rule, its argument
// count is chosen so that this rule is the one reported.
TEST_F(Procedures, ParametersAndArgumentsMustAgree)
{
    struct Case
    {
        const char* m_what;
        std::vector<Parameter> m_parameters;
        size_t m_arguments;
        bool m_hasTarget;
        const char* m_key;
        std::vector<std::string> m_params;
    };
    // A return value needs no argument when there is no target, so the first case passes with
    // none. The second passes with 3 arguments, one target and two inputs, although the procedure
    // returns nothing. Where a literal meets an output, the message gives 0 for the target and
    // otherwise, in these cases, the parameter's number plus one: parameter 1 is reported as 2 and
    // parameter 0 as 1.
    const Case cases[] = {
        {"return value only, no target", {{0, DSI_PARAM_RETURN_VALUE}}, 0, false, "", {}},
        {"target for a procedure without return value", {{0, DSI_PARAM_INPUT}, {1, DSI_PARAM_INPUT}}, 3, true, "", {}},
        // The target must be a parameter marker.
        {"a literal as the return value's target", {{0, DSI_PARAM_RETURN_VALUE}, {1, DSI_PARAM_INPUT}}, 2, true,
         "InvalidOutputParameter", {"0"}},
        {"a gap in the numbers", {{0, DSI_PARAM_INPUT}, {2, DSI_PARAM_INPUT}}, 2, false, "InvalidParameterIndex", {"2"}},
        {"a number twice", {{1, DSI_PARAM_INPUT}, {1, DSI_PARAM_INPUT}}, 2, false, "DuplicateParameterIndex", {"1"}},
        {"an output with a default", {{0, DSI_PARAM_OUTPUT, true}}, 1, false, "InvalidDefaultParam", {"0"}},
        {"a return value after the first", {{0, DSI_PARAM_INPUT}, {1, DSI_PARAM_RETURN_VALUE}}, 1, false,
         "InvalidReturnValueIndex", {}},
        {"too few arguments", {{0, DSI_PARAM_INPUT}, {1, DSI_PARAM_INPUT}}, 1, false,
         "InvalidNumberProcedureParameters", {"proc", "2", "1"}},
        // Parameter 1 meets argument 2, past the target: a literal cannot
        // take an output.
        {"a literal for an output", {{0, DSI_PARAM_INPUT}, {1, DSI_PARAM_OUTPUT}}, 3, true, "InvalidOutputParameter",
         {"2"}},
        {"a literal for an input-output", {{0, DSI_PARAM_INPUT_OUTPUT}, {1, DSI_PARAM_OUTPUT}}, 2, false,
         "InvalidOutputParameter", {"1"}},
    };
    for (const Case& c : cases)
    {
        SharedPtr<ScriptedProcedure> procedure = Procedure(c.m_parameters);
        // The node is dropped at once, as only the error from its construction matters.
        const ThrownError thrown = ThrownBy([&] { Call(procedure, c.m_arguments, c.m_hasTarget); });
        EXPECT_EQ(c.m_key, thrown.m_key) << c.m_what;
        // A case without parameters leaves the error's parameters unchecked. It does not claim
        // that there are none.
        if (!c.m_params.empty())
        {
            EXPECT_EQ(c.m_params, thrown.m_params) << c.m_what;
        }
    }
}

// A marker stands for any argument; one that asks for the default needs a
// parameter that has one.
TEST_F(Procedures, MarkersAskForDefaultsOnlyWhereThereAreSome)
{
    // Makes one marker for each flag, numbered from 1, and the flag says whether that marker asks
    // for the default.
    auto markers = [&](std::vector<bool> in_asksDefault) {
        AutoPtr<AEValueList> list(new AEValueList());
        tolva_uint16 index = 1;
        for (bool asksDefault : in_asksDefault)
        {
            list->AddNode(SharedPtr<AEValueExpr>(new AEParameter(index++, asksDefault, Context())));
        }
        return list;
    };
    auto call = [&](const std::vector<Parameter>& in_parameters, std::vector<bool> in_asksDefault,
                    bool in_hasTarget) {
        // The temporary procedure lives until the end of this declaration, and by then the node
        // has been built with a shared pointer to it. The node itself goes at the end of the call,
        // so the calls below test construction alone.
        AEProcedure node(SharedPtr<DSIExtProcedure>(Procedure(in_parameters).Get()), markers(in_asksDefault),
                         in_hasTarget);
    };
    // The second marker asks for a default that parameter 1 does not have, and the message counts
    // arguments from 1, giving 2.
    EXPECT_TRUE(Raises([&] { call({{0, DSI_PARAM_INPUT}, {1, DSI_PARAM_INPUT}}, {false, true}, false); },
                       "DefaultSpecForNonDefaultParam", {"2"}));
    // The same call passes once parameter 1 has a default. No expectation is needed, since an
    // exception would fail the test.
    call({{0, DSI_PARAM_INPUT}, {1, DSI_PARAM_INPUT, true}}, {false, true}, false);
    // A marker may take an output, and the return value's target.
    call({{0, DSI_PARAM_RETURN_VALUE}, {1, DSI_PARAM_OUTPUT}}, {false, false}, true);
}

TEST_F(Procedures, ExpectedTypesFollowTheParameterNumbers)
{
    // The parameters come as 0, 2, 1, so the types can only be right if they are placed by number:
    // the character type in slot 1 and the double in slot 2.
    SharedPtr<ScriptedProcedure> procedure = Procedure(
        {{0, DSI_PARAM_RETURN_VALUE}, {2, DSI_PARAM_INPUT, true, SQL_DOUBLE}, {1, DSI_PARAM_INPUT, false, SQL_VARCHAR}});
    // Two arguments are enough for three parameters, because the return value takes none without a
    // target. It still has slot 0 among the expected types.
    AutoPtr<AEProcedure> node = Call(procedure, 2);
    const std::vector<SqlTypeMetadata*>& types = node->GetExpectedArgMetadata();
    ASSERT_EQ(3u, types.size());
    EXPECT_EQ(SQL_INTEGER, types[0]->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, types[1]->GetSqlType());
    EXPECT_EQ(SQL_DOUBLE, types[2]->GetSqlType());
    // The procedure declares a return value, but this call gives it no target, and the node
    // answers for the call.
    EXPECT_FALSE(node->HasReturnValue());
    EXPECT_TRUE(node->HasArguments());
    EXPECT_EQ(procedure.Get(), node->GetProcedure());
    EXPECT_EQ("AEProcedure: ", Text(node->GetLogString()));
    EXPECT_EQ(1u, node->GetChildCount());
    EXPECT_EQ(node->GetArguments(), node->GetChild(0));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(1); }));
}

TEST_F(Procedures, ColumnsAreThoseOfTheCurrentResult)
{
    SharedPtr<ScriptedProcedure> counted = Procedure({});
    AutoPtr<AEProcedure> rowCount = Call(counted, 0);
    // With a row count as the result, the node can be built, but asking it for columns is an
    // error.
    EXPECT_TRUE(Raises([&] { rowCount->GetColumnCount(); }, "InvalidAET"));
    EXPECT_TRUE(Raises([&] { rowCount->GetColumn(0); }, "InvalidAET"));

    SharedPtr<ScriptedProcedure> selecting = Procedure({});
    // The results are attached before the node is made, so that its constructor already finds
    // them.
    selecting->m_results.Attach(new DSIResults());
    selecting->m_results->AddResult(new ColumnsResult({"x", "y"}));
    AutoPtr<AEProcedure> node = Call(selecting, 0);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ColumnNames(*node));

    SharedPtr<ScriptedProcedure> twoResults = Procedure({});
    twoResults->m_results.Attach(new DSIResults());
    twoResults->m_results->AddResult(new ColumnsResult({"x"}));
    twoResults->m_results->AddResult(new DSISimpleRowCountResult(1));
    // Having columns in the first result does not help: two results are refused while the node is
    // being built.
    EXPECT_TRUE(Raises([&] { Call(twoResults, 0); }, "InvalidNumberStoredProcedureResults"));
}

TEST_F(Procedures, ArgumentListIsTakenAndReplaced)
{
    AutoPtr<AEProcedure> node = Call(Procedure({{0, DSI_PARAM_INPUT}}), 1);
    // The list in place holds an argument, so it must be taken out before another can be set.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->SetArguments(Arguments(1)); }, "SetArguments"));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->SetArguments(AutoPtr<AEValueList>()); }));
    AutoPtr<AEValueList> taken = node->TakeArguments();
    EXPECT_EQ(0u, node->GetChildCount());
    EXPECT_FALSE(node->HasArguments());
    // With the list gone, index 0 is an invalid operation and not an invalid argument: the place
    // exists but is empty.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->GetChild(0); }, "GetChild"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->GetArguments(); }, "GetArguments"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->TakeArguments(); }, "TakeArguments"));

    // A copy made now has no list and no child.
    AutoPtr<AEProcedure> copy(node->Clone());
    EXPECT_EQ(0u, copy->GetChildCount());
    // The expected types come from the procedure's parameters and not from the arguments, so they
    // outlast the list. The copy has metadata objects of its own.
    EXPECT_EQ(1u, copy->GetExpectedArgMetadata().size());
    EXPECT_NE(node->GetExpectedArgMetadata()[0], copy->GetExpectedArgMetadata()[0]);

    // An empty list may be replaced.
    node->SetArguments(AutoPtr<AEValueList>(new AEValueList()));
    // This is accepted without a take first because the list set just before is empty.
    node->SetArguments(taken);
    EXPECT_EQ(node.Get(), node->GetArguments()->GetParent());
    node->Validate();

    // A missing procedure is reported as an invalid operation under the name GetProcedure, while a
    // missing argument list is an invalid argument.
    EXPECT_TRUE(ThrowsInvalidOperation(
        [&] { AEProcedure bad(SharedPtr<DSIExtProcedure>(), Arguments(0), false); }, "GetProcedure"));
    EXPECT_TRUE(ThrowsInvalidArgument(
        [&] { AEProcedure bad(SharedPtr<DSIExtProcedure>(Procedure({}).Get()), AutoPtr<AEValueList>(), false); }));
}

TEST_F(Procedures, CallHoldsTheProcedureAndCopiesIt)
{
    AEProcedureCall call(Call(Procedure({{0, DSI_PARAM_INPUT}}), 1));
    EXPECT_EQ(AE_NT_STMT_PROCEDURECALL, call.GetNodeType());
    EXPECT_EQ(&call, call.GetAsProcedureCall());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { call.GetChild(1); }));
    // The call is a statement that holds a procedure node. It is not one itself, so this
    // conversion is refused.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { call.GetAsProcedure(); }, "GetAsProcedure"));

    AutoPtr<AEProcedureCall> copy(call.Clone());
    EXPECT_EQ(AE_NT_STMT_PROCEDURECALL, copy->GetNodeType());
    EXPECT_EQ("AEProcedureCall", Text(copy->GetLogString()));
    EXPECT_EQ(DSI::ExecutedSQLInfo::CALL.GetCode(), copy->GetExecutedSQLInfo().GetCode());
    // The copy has its own procedure node, with the copy as parent, but both nodes refer to the
    // same underlying procedure.
    EXPECT_NE(call.GetOperand(), copy->GetOperand());
    EXPECT_EQ(call.GetOperand()->GetProcedure(), copy->GetOperand()->GetProcedure());
    EXPECT_EQ(copy.Get(), copy->GetOperand()->GetParent());

    // Taking empties the place, so a second take fails until SetOperand has put the node back.
    AutoPtr<AEProcedure> taken = call.TakeOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { call.TakeOperand(); }, "TakeOperand"));
    call.SetOperand(taken);
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEProcedureCall bad{AutoPtr<AEProcedure>()}; }));
}

} // namespace
