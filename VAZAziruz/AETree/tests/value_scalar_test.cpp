// Built-in scalar function calls and CAST: arguments as the one child,
// equality by function, the expected argument types that type a parameter,
// log strings, copies and re-typing.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Value/AECastFn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"

#include <limits>

using namespace ValueTest;

namespace {

// A call of in_id over in_arguments, of result type in_result, each
// argument expected as in_expected.
SharedPtr<AEScalarFn> Call(const char* in_name, SEScalarFnID in_id, std::vector<SharedPtr<AEValueExpr> > in_arguments,
                           tolva_int16 in_result = SQL_VARCHAR, tolva_int16 in_expected = SQL_VARCHAR,
                           bool in_withArguments = true)
{
    // The expected types are bare pointers that have been detached from their holders. Until the
    // node is built nothing would free them; the constructor then takes them over and empties the
    // vector, which the check below confirms.
    std::vector<SqlTypeMetadata*> expected;
    AutoPtr<AEValueList> list;
    // With in_withArguments false the list stays null instead of being an empty list. That is how
    // a call without arguments is expressed, and HasArguments answers false for it.
    if (in_withArguments)
    {
        // One expected type is pushed for each argument, so positions in the two sequences agree.
        // The node relies on this match when it types a parameter by its position.
        list = new AEValueList();
        for (const SharedPtr<AEValueExpr>& argument : in_arguments)
        {
            list->AddNode(argument);
            expected.push_back(MakeType(in_expected, 50).Detach());
        }
    }
    SharedPtr<AEScalarFn> call(new AEScalarFn(tolva_wstring(in_name), in_id, MakeType(in_result, 50),
                                              AutoPtr<DSIColumnMetadata>(), list, expected));
    EXPECT_TRUE(expected.empty()) << "the node takes the expected types";
    return call;
}

SharedPtr<AECastFn> Cast(SharedPtr<AEValueExpr> in_argument, const char* in_format)
{
    AutoPtr<AEValueList> list(new AEValueList());
    list->AddNode(in_argument);
    // The helper fixes both the result type and the expected argument type to INTEGER, so the
    // tests vary the argument and the format alone.
    std::vector<SqlTypeMetadata*> expected{MakeType(SQL_INTEGER).Detach()};
    return SharedPtr<AECastFn>(new AECastFn(tolva_wstring("CAST"), SE_FN_CAST, MakeType(SQL_INTEGER),
                                            AutoPtr<DSIColumnMetadata>(), list, expected,
                                            tolva_wstring::CreateFromUTF8(in_format)));
}

TEST_F(ValueNodes, ACallWithoutArgumentsHasNoChild)
{
    SharedPtr<AEScalarFn> now = Call("NOW", SE_FN_NOW, {}, SQL_TYPE_TIMESTAMP, SQL_INTEGER, false);
    EXPECT_FALSE(now->HasArguments());
    EXPECT_EQ(0u, now->GetChildCount());
    // Index 0 would be the argument list, so asking for it when there is none is an invalid
    // operation. Index 1 can never exist on a call and is an invalid argument. Callers should
    // check GetChildCount first.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { now->GetChild(0); }, "GetChild", "AETree/Value/AEScalarFn"));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { now->GetChild(1); }));
    std::vector<AENode*> dependencies;
    now->GetDirectDependencies(dependencies);
    EXPECT_TRUE(dependencies.empty());
    EXPECT_FALSE(now->HasDynamicParameterExpr());
    EXPECT_EQ("AEScalarFn: NOW", Text(now->GetLogString()));
    EXPECT_EQ("ScalarFn", VisitedBy(*now));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { now->GetAsCastFn(); }, "GetAsCastFn"));
}

TEST_F(ValueNodes, ArgumentsAreTheOneChildAndCanBeTakenAndGivenBack)
{
    SharedPtr<AEScalarFn> convert = Call("CONVERT", SE_FN_CONVERT, {NamedValue("x"), NamedValue("t")});
    // Two arguments to CONVERT do not count as having the type parameter; a third one does. The
    // names x, t and n play no part in the answer expected here.
    EXPECT_FALSE(convert->HasConvertTypeParameter());
    EXPECT_TRUE(Call("CONVERT", SE_FN_CONVERT, {NamedValue("x"), NamedValue("t"), NamedValue("n")})
                    ->HasConvertTypeParameter());
    ASSERT_EQ(1u, convert->GetChildCount());
    // The list is the child, not the single arguments: two arguments still give a child count of
    // 1, and the arguments are reached one level further down.
    EXPECT_EQ(convert->GetArguments(), convert->GetChild(0));
    EXPECT_EQ(convert.Get(), convert->GetArguments()->GetParent());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { convert->GetChild(1); }));
    EXPECT_EQ(2u, convert->GetExpectedArgMetadata().size());

    // Taking the list leaves the call without a child, so the call is incomplete until
    // SetArguments gives a list back.
    AutoPtr<AEValueList> taken = convert->TakeArguments();
    EXPECT_FALSE(convert->HasArguments());
    EXPECT_EQ(0u, convert->GetChildCount());
    // A null list is refused even while the call has none, so SetArguments cannot be used to clear
    // the arguments.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { convert->SetArguments(AutoPtr<AEValueList>()); }));
    convert->SetArguments(taken);
    // A call that already holds a list refuses another one. To replace the arguments, take the old
    // list first and then set the new one.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { convert->SetArguments(AutoPtr<AEValueList>(new AEValueList())); },
                                       "SetArguments"));
}

TEST_F(ValueNodes, CallsAreEqualByFunctionAndEquivalentByArguments)
{
    // Literals tell their texts apart where test values would not.
    const auto text = [](const char* in_text) {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, tolva_wstring(in_text), false, true));
    };
    SharedPtr<AEScalarFn> upperA = Call("UPPER", SE_FN_UPPER, {text("'a'")});
    // The name is written in another case and the argument differs, yet the function ID is the
    // same, so the two calls are equal. Equivalence goes on to the arguments and separates 'a'
    // from 'b'.
    SharedPtr<AEScalarFn> upperB = Call("upper", SE_FN_UPPER, {text("'b'")});
    SharedPtr<AEScalarFn> lower = Call("LOWER", SE_FN_LOWER, {NamedValue("a")});
    EXPECT_TRUE(upperA->IsEqual(upperB.Get()));
    EXPECT_FALSE(upperA->IsEquivalent(upperB.Get()));
    EXPECT_FALSE(upperA->IsEqual(lower.Get()));

    // SE_FN_NONE says nothing about which function is meant, so the names decide, ignoring case:
    // MyFn equals MYFN but not Other.
    SharedPtr<AEScalarFn> custom = Call("MyFn", SE_FN_NONE, {NamedValue("a")});
    SharedPtr<AEScalarFn> sameName = Call("MYFN", SE_FN_NONE, {NamedValue("a")});
    SharedPtr<AEScalarFn> otherName = Call("Other", SE_FN_NONE, {NamedValue("a")});
    SharedPtr<AEScalarFn> builtIn = Call("MyFn", SE_FN_UPPER, {NamedValue("a")});
    EXPECT_TRUE(custom->IsEqual(sameName.Get()));
    EXPECT_FALSE(custom->IsEqual(otherName.Get()));
    // The same name with a different ID is not equal. Both directions are checked because either
    // node may be the one asked, and equality has to give the same answer each way.
    EXPECT_FALSE(custom->IsEqual(builtIn.Get()));
    EXPECT_FALSE(builtIn->IsEqual(custom.Get()));
    EXPECT_FALSE(upperA->IsEqual(Cast(NamedValue("a"), "").Get())) << "a CAST is another kind";
}

TEST_F(ValueNodes, TheResultIsUnnamedAndSizedByItsLength)
{
    AutoPtr<DSIColumnMetadata> named(new DSIColumnMetadata());
    // The description handed in carries a name on purpose. The constructor must clear it and mark
    // the result unnamed while keeping the nullability, and it takes the size of 77 from the
    // result type.
    named->m_name = tolva_wstring("given");
    named->m_unnamed = false;
    named->m_nullable = DSI_NO_NULLS;
    std::vector<SqlTypeMetadata*> none;
    AEScalarFn call(tolva_wstring("SPACE"), SE_FN_SPACE, MakeType(SQL_VARCHAR, 77), named, AutoPtr<AEValueList>(),
                    none);
    EXPECT_TRUE(call.IsUnnamed());
    EXPECT_TRUE(call.GetColumnMetadata().m_name.IsEmpty());
    EXPECT_EQ(DSI_NO_NULLS, call.GetColumnMetadata().m_nullable) << "the given description is kept";
    EXPECT_EQ(77u, call.GetColumnMetadata().m_charOrBinarySize);

    // Only where the native unsigned type is wider than 4 bytes can a length exceed the 32-bit
    // column size, so the check is skipped elsewhere.
    if (sizeof(tolva_unsigned_native) > 4)
    {
        AutoPtr<SqlTypeMetadata> huge = MakeType(SQL_LONGVARCHAR);
        // The cast comes before the addition so that the sum is done in the wide type. 4294967295
        // + 1 then gives 4294967296; in 32 bits it would wrap to 0 and the error would never
        // arise.
        huge->SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(std::numeric_limits<tolva_uint32>::max()) + 1);
        // A length that does not fit is reported as an error from the constructor instead of being
        // cut down to 32 bits.
        EXPECT_EQ("NumberCastError", RaisedBy([&] {
                                         AEScalarFn tooLong(tolva_wstring("REPEAT"), SE_FN_REPEAT, huge,
                                                            AutoPtr<DSIColumnMetadata>(), AutoPtr<AEValueList>(), none);
                                     }).m_key);
    }
    // The result type is required because the size in the description is derived from it. The
    // missing argument list is no cause for the exception, as the SPACE call above was built
    // without one.
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        AEScalarFn untyped(tolva_wstring("PI"), SE_FN_PI, AutoPtr<SqlTypeMetadata>(), AutoPtr<DSIColumnMetadata>(),
                           AutoPtr<AEValueList>(), none);
    }));
}

TEST_F(ValueNodes, CopiesHoldTheirOwnArgumentsAndExpectedTypes)
{
    SharedPtr<AEScalarFn> call = Call("UPPER", SE_FN_UPPER, {NamedValue("a")});
    SharedPtr<AEScalarFn> copy(call->Clone());
    EXPECT_TRUE(copy->IsEquivalent(call.Get()));
    // Argument list, expected types and result type are each compared by address: the copy shares
    // none of them, so either call can be retyped or destroyed on its own.
    EXPECT_NE(call->GetArguments(), copy->GetArguments());
    EXPECT_EQ(copy.Get(), copy->GetArguments()->GetParent());
    ASSERT_EQ(1u, copy->GetExpectedArgMetadata().size());
    EXPECT_NE(call->GetExpectedArgMetadata()[0], copy->GetExpectedArgMetadata()[0]);
    EXPECT_EQ(SQL_VARCHAR, copy->GetExpectedArgMetadata()[0]->GetSqlType());
    EXPECT_NE(call->GetMetadata(), copy->GetMetadata());
}

TEST_F(ValueNodes, CastLogsItsFormatAndComparesIt)
{
    SharedPtr<AECastFn> plain = Cast(NamedValue("a"), "");
    // An empty format leaves out the FORMAT part but keeps the colon and space after the class
    // name.
    EXPECT_EQ("AECastFn: ", Text(plain->GetLogString()));
    SharedPtr<AECastFn> quoted = Cast(NamedValue("a"), "YYYY\"MM");
    // A quote inside the format is doubled in the log string, so YYYY"MM is written as "YYYY""MM".
    // GetFormatString still returns the text with its single quote.
    EXPECT_EQ("AECastFn: FORMAT: \"YYYY\"\"MM\"", Text(quoted->GetLogString()));
    EXPECT_EQ("YYYY\"MM", Text(quoted->GetFormatString()));

    SharedPtr<AECastFn> upper = Cast(NamedValue("a"), "YYYY");
    SharedPtr<AECastFn> lower = Cast(NamedValue("a"), "yyyy");
    SharedPtr<AECastFn> same = Cast(NamedValue("a"), "YYYY");
    // Formats are compared with regard to case, unlike the names of custom functions, so YYYY and
    // yyyy make two different casts.
    EXPECT_FALSE(upper->IsEqual(lower.Get()));
    EXPECT_TRUE(upper->IsEqual(same.Get()));
    EXPECT_TRUE(upper->IsEquivalent(same.Get()));
    // The format is read at the time of the comparison, so changing it on one node changes the
    // result of IsEqual at once.
    lower->SetFormatString(tolva_wstring("YYYY"));
    EXPECT_TRUE(upper->IsEqual(lower.Get()));

    EXPECT_EQ("CastFn", VisitedBy(*upper));
    EXPECT_EQ(upper.Get(), upper->GetAsCastFn());
    // A cast also answers as a scalar function. Code that must treat CAST differently has to look
    // for it before handling scalar functions in general.
    EXPECT_EQ(static_cast<AEScalarFn*>(upper.Get()), upper->GetAsValueExpr()->GetAsScalarFn());
    SharedPtr<AECastFn> copy(upper->Clone());
    EXPECT_EQ("YYYY", Text(copy->GetFormatString()));
    EXPECT_EQ(SE_FN_CAST, copy->GetScalarFnID());
}

// A pass that handles scalar functions handles CAST unless it tells it apart.
class ScalarFunctionPass : public AENodeVisitor
{
public:
    // This is the one visit method overridden, so a cast is recorded here only if the base
    // visitor's handling of casts passes it on as a scalar function.
    void VisitScalarFn(AEScalarFn* in_node) override { m_seen.push_back(in_node); }
    std::vector<AEScalarFn*> m_seen;
};

TEST_F(ValueNodes, APassOverScalarFunctionsSeesCastsToo)
{
    SharedPtr<AECastFn> cast = Cast(NamedValue("a"), "");
    ScalarFunctionPass pass;
    cast->AcceptVisitor(pass);
    EXPECT_EQ(std::vector<AEScalarFn*>{cast.Get()}, pass.m_seen);
}

// Adds nothing to its base. It gives these tests a suite of their own on top of ValueEngineNodes,
// whose Context() the parameters and UpdateMetadata need.
class ScalarCallsOverParameters : public ValueEngineNodes
{
};

// A marker among the arguments takes the type expected at its position.
TEST_F(ScalarCallsOverParameters, AMarkerArgumentTakesItsExpectedType)
{
    // The test keeps its own reference to the marker so that it can read the type the call has
    // given it.
    SharedPtr<AEParameter> marker(new AEParameter(1, false, Context()));
    // The two expected types differ so that a mix-up of positions would show: the marker is the
    // second argument and must become WVARCHAR of length 33, not INTEGER.
    std::vector<SqlTypeMetadata*> expected{MakeType(SQL_INTEGER).Detach(), MakeType(SQL_WVARCHAR, 33).Detach()};
    AutoPtr<AEValueList> arguments(new AEValueList());
    arguments->AddNode(NamedValue("s"));
    arguments->AddNode(marker);
    AEScalarFn call(tolva_wstring("LEFT"), SE_FN_LEFT, MakeType(SQL_WVARCHAR, 33), AutoPtr<DSIColumnMetadata>(),
                    arguments, expected);
    EXPECT_TRUE(call.HasDynamicParameterExpr());
    ExpectType({SQL_WVARCHAR, false, ANY_SIZE, ANY_SIZE, 33}, marker->GetMetadata(), "the second argument");
    // The marker owns its type separately from the call. Sharing one object would leave two owners
    // for it and let a change to the marker alter the call's expectation.
    EXPECT_NE(call.GetExpectedArgMetadata()[1], marker->GetMetadata()) << "a copy";

    SharedPtr<AEParameter> cast(new AEParameter(2, false, Context()));
    // The cast's constructor types the marker, with no further call needed. The node is held in a
    // variable so that it lives until the check.
    SharedPtr<AECastFn> castNode = Cast(cast, "");
    EXPECT_EQ(SQL_INTEGER, cast->GetMetadata()->GetSqlType());
}

// ABS(x) follows its argument's digits: once the argument is retyped from
// NUMERIC(13,2) to NUMERIC(30,8), a change of precision and scale alone,
// the call takes the new result type.
TEST_F(ScalarCallsOverParameters, UpdateMetadataTakesAChangeOfPrecisionAndScaleAlone)
{
    SharedPtr<AEValueExpr> argument = Operand(SQL_NUMERIC, 0, 13, 2);
    AutoPtr<AEValueList> arguments(new AEValueList());
    arguments->AddNode(argument);
    std::vector<SqlTypeMetadata*> expected{MakeType(SQL_NUMERIC, -1, 13, 2).Detach()};
    AEScalarFn call(tolva_wstring("ABS"), SE_FN_ABS, MakeType(SQL_NUMERIC, -1, 13, 2), AutoPtr<DSIColumnMetadata>(),
                    arguments, expected);
    // The first update runs with nothing changed and must leave NUMERIC(13,2) as it is, which
    // gives a baseline for the second one.
    call.UpdateMetadata(*Context());
    ExpectType({SQL_NUMERIC, false, 13, 2, ANY_SIZE}, call.GetMetadata(), "ABS over NUMERIC(13,2)");

    // The argument's type is edited in place, and the SQL type stays NUMERIC. An update that
    // compared SQL types alone would see no change and keep the old digits. The call learns of the
    // edit only when UpdateMetadata runs again.
    argument->GetMetadata()->SetPrecision(30);
    argument->GetMetadata()->SetScale(8);
    call.UpdateMetadata(*Context());
    ExpectType({SQL_NUMERIC, false, 30, 8, ANY_SIZE}, call.GetMetadata(), "ABS over NUMERIC(30,8)");
    ASSERT_EQ(1u, call.GetExpectedArgMetadata().size());
    EXPECT_EQ(8, call.GetExpectedArgMetadata()[0]->GetScale()) << "the expected argument follows as well";
}

} // namespace
