// CASE expressions: the result type across the branches, NULL branches, the
// comparison types of a simple CASE, children taken and set again, and the
// types markers take inside a CASE.
#include "value_test_support.h"

#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"
#include "VAZAziruz/AETree/Value/AESimpleCase.h"
#include "VAZAziruz/AETree/Value/AESimpleWhenClause.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"

using namespace ValueTest;

namespace {

// The SQL quotes are part of the text handed in: "'abc'" makes a literal that types as CHAR of
// length 3, so the quotes are not counted in the lengths expected below.
SharedPtr<AEValueExpr> CharText(const char* in_quoted)
{
    return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, tolva_wstring(in_quoted), false, true));
}

SharedPtr<AEValueExpr> Integer(const char* in_digits)
{
    return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, tolva_wstring(in_digits), false, true));
}

SharedPtr<AEValueExpr> Decimal(const char* in_digits)
{
    return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_DECIMAL, tolva_wstring(in_digits), false, true));
}

// A new node on each call, with a type object of its own. As an ELSE this is a branch whose value
// is NULL, which is not the same as an empty pointer, meaning no ELSE at all.
SharedPtr<AEValueExpr> Null()
{
    return SharedPtr<AEValueExpr>(new AENull());
}

// WHEN TRUE THEN result, for each result.
AutoPtr<AEValueList> SearchedClauses(const std::vector<SharedPtr<AEValueExpr> >& in_results)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (const SharedPtr<AEValueExpr>& result : in_results)
    {
        // The condition is constantly TRUE because these tests look only at how the THEN results
        // are typed; no clause is ever evaluated. The result node is shared with the caller, which
        // is how a test can still look at it after the CASE is built.
        list->AddNode(SharedPtr<AEValueExpr>(
            new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), result)));
    }
    return list;
}

// WHEN value THEN result, for each pair.
AutoPtr<AEValueList> SimpleClauses(
    const std::vector<std::pair<SharedPtr<AEValueExpr>, SharedPtr<AEValueExpr> > >& in_pairs)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (const auto& pair : in_pairs)
    {
        list->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(pair.first, pair.second)));
    }
    return list;
}

// Fixture for both CASE forms. It owns the coercion handler that decides the common types, and the
// helpers build a fresh WHEN list for each node.
class Cases : public ValueNodes
{
protected:
    // Leaving out in_else gives a CASE without an ELSE clause and so with one child, the WHEN
    // list; passing Null() gives two children. The constructor types the node at once, so branches
    // that do not fit together raise their error inside this call.
    SharedPtr<AESearchedCase> Searched(const std::vector<SharedPtr<AEValueExpr> >& in_results,
                                       SharedPtr<AEValueExpr> in_else = SharedPtr<AEValueExpr>())
    {
        return SharedPtr<AESearchedCase>(new AESearchedCase(SearchedClauses(in_results), in_else, &m_handler));
    }

    // Nodes get its address, and later calls such as SetElseClause type the node again without
    // being handed a handler. It must therefore live as long as the nodes; the test bodies' locals
    // are gone before this member is.
    DSIExtCoercionHandler m_handler;
};

TEST_F(Cases, TheResultTypeLeavesOutNullBranches)
{
    struct Case
    {
        const char* m_name;
        std::vector<SharedPtr<AEValueExpr> > m_results;
        // Empty for a CASE without ELSE, as in the row of 1 and 2.5.
        SharedPtr<AEValueExpr> m_else;
        ExpectedType m_type;
    };
    // Held in a variable because the last check compares the type object of the CASE with the one
    // of this very node; the other NULLs can be temporaries.
    SharedPtr<AEValueExpr> firstNull = Null();
    // The last number of a row is the expected length, and ANY_SIZE leaves a field unchecked. One
    // typed branch beside NULL keeps its own type, so 'abc' stays CHAR of 3, while 'ab' and 'abcd'
    // differ in length and meet in VARCHAR of the longer, 4. With nothing but NULL branches the
    // result is WCHAR of length 1.
    const Case cases[] = {
        {"every branch NULL", {firstNull, Null()}, Null(), {SQL_WCHAR, false, ANY_SIZE, ANY_SIZE, 1}},
        {"THEN 'abc' ELSE NULL", {CharText("'abc'")}, Null(), {SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 3}},
        {"THEN NULL ELSE 5", {Null()}, Integer("5"), {SQL_SMALLINT, true, ANY_SIZE, ANY_SIZE, ANY_SIZE}},
        {"THEN 1 THEN 2.5", {Integer("1"), Decimal("2.5")}, SharedPtr<AEValueExpr>(),
         {SQL_DECIMAL, false, ANY_SIZE, 1, ANY_SIZE}},
        // Character results of several lengths meet as in a UNION.
        {"THEN 'ab' ELSE 'abcd'", {CharText("'ab'")}, CharText("'abcd'"), {SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 4}},
    };
    for (const Case& c : cases)
    {
        SharedPtr<AESearchedCase> node = Searched(c.m_results, c.m_else);
        ExpectType(c.m_type, node->GetMetadata(), c.m_name);
        // A CASE is a computed value, so its column description carries no name, whatever its
        // branches are.
        EXPECT_TRUE(node->GetColumnMetadata().m_unnamed) << c.m_name;
    }
    // A single literal branch sizes the description by the literal.
    SharedPtr<AESearchedCase> literal = Searched({CharText("'abc'")}, Null());
    EXPECT_EQ(3u, literal->GetColumnMetadata().m_charOrBinarySize);
    // The copy of the first NULL branch's type, not that object.
    SharedPtr<AESearchedCase> nulls = Searched({firstNull, Null()});
    EXPECT_NE(firstNull->GetMetadata(), nulls->GetMetadata());
}

TEST_F(Cases, BranchesOfNoCommonTypeAreRefused)
{
    // Made outside the lambda so that it outlives the failed construction and its parent can be
    // looked at afterwards.
    SharedPtr<AEValueExpr> date = Operand(SQL_TYPE_DATE);
    // A non-empty key is the sign that an error was raised. The test does not pin which one.
    EXPECT_FALSE(RaisedBy([&] { Searched({Integer("1")}, date); }).m_key.empty());
    // If the constructor adopted the ELSE before the types were found to fit, the shared node
    // would be left pointing at a CASE that never came to be.
    EXPECT_EQ(nullptr, date->GetParent()) << "a refused CASE leaves its shared ELSE alone";
}

// Each child slot follows one rule: it can be taken only while filled and set only while empty.
// The steps below depend on that order, since a second take or a second set throws.
TEST_F(Cases, ASearchedCaseTakesAndSetsItsChildrenAndTypesAgain)
{
    SharedPtr<AESearchedCase> node = Searched({Integer("1")});
    EXPECT_EQ(1u, node->GetChildCount());
    EXPECT_FALSE(node->HasElseClause());
    // Reading an absent ELSE throws just as taking it does; HasElseClause is the question to ask
    // first.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->GetElseClause(); }, "GetElseClause"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->TakeElseClause(); }, "TakeElseClause"));
    EXPECT_EQ(SQL_SMALLINT, node->GetMetadata()->GetSqlType());

    // Setting the child types the node by itself, with no call of UpdateMetadata: 1 alone is
    // SMALLINT, and together with 2.5 it becomes DECIMAL.
    node->SetElseClause(Decimal("2.5"));
    EXPECT_EQ(2u, node->GetChildCount());
    EXPECT_EQ(node.Get(), node->GetElseClause()->GetParent());
    EXPECT_EQ(SQL_DECIMAL, node->GetMetadata()->GetSqlType()) << "typed again";
    // The 3 would fit the other branches; it is refused because the slot is still filled.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->SetElseClause(Integer("3")); }, "SetElseClause"));
    // The slot is filled here too, yet the error is the one for an invalid argument, so the null
    // pointer is looked at before the state of the slot.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->SetElseClause(SharedPtr<AEValueExpr>()); }));

    SharedPtr<AEValueExpr> taken = node->TakeElseClause();
    EXPECT_EQ(PS_LITERAL_DECIMAL, taken->GetAsLiteral()->GetLiteralType());
    AutoPtr<AEValueList> clauses = node->TakeWhenClauseList();
    // An absent WHEN list is answered with null, unlike an absent ELSE, whose getter throws.
    EXPECT_EQ(nullptr, node->GetWhenClauseList());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->TakeWhenClauseList(); }, "TakeWhenClauseList"));
    // Both old children are out by now, so the type comes from the new list alone: 'xy' gives
    // CHAR, with no trace of the earlier SMALLINT or DECIMAL.
    node->SetWhenClauseList(SearchedClauses({CharText("'xy'")}));
    EXPECT_EQ(SQL_CHAR, node->GetMetadata()->GetSqlType());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->SetWhenClauseList(SearchedClauses({CharText("'z'")})); },
                                       "SetWhenClauseList"));

    std::vector<AENode*> dependencies;
    node->GetDirectDependencies(dependencies);
    // The ELSE was taken above, and an empty slot is left out of the dependencies instead of
    // appearing as a null entry.
    EXPECT_EQ(std::vector<AENode*>{node->GetWhenClauseList()}, dependencies);
    EXPECT_EQ("AESearchedCase", Text(node->GetLogString()));
    EXPECT_EQ("SearchedCase", VisitedBy(*node));
    EXPECT_EQ(node.Get(), node->GetAsValueExpr()->GetAsSearchedCase());
    // The copy is equivalent and has the same SQL type, but in a type object of its own, so typing
    // one node again does not change the other.
    SharedPtr<AESearchedCase> copy(node->Clone());
    EXPECT_TRUE(copy->IsEquivalent(node.Get()));
    EXPECT_EQ(SQL_CHAR, copy->GetMetadata()->GetSqlType());
    EXPECT_NE(node->GetMetadata(), copy->GetMetadata());
}

TEST_F(Cases, WhenClausesReportTheirResults)
{
    SharedPtr<AEValueExpr> result = Decimal("1.25");
    AESearchedWhenClause searched(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), result);
    // The same object, not an equal one: a WHEN clause has no type of its own and passes on the
    // type and the description of its THEN result.
    EXPECT_EQ(result->GetMetadata(), searched.GetMetadata());
    EXPECT_EQ(&result->GetColumnMetadata(), &searched.GetColumnMetadata());
    std::vector<AENode*> dependencies;
    searched.GetDirectDependencies(dependencies);
    // Only the THEN result is reported here; the TRUE condition is not in the list.
    EXPECT_EQ(std::vector<AENode*>{result.Get()}, dependencies);
    EXPECT_EQ("AESearchedWhenClause", Text(searched.GetLogString()));
    EXPECT_EQ("SearchedWhenClause", VisitedBy(searched));
    // With the result gone there is nothing to pass on, so the type getters throw instead of
    // returning null. Taking it out also frees the node, which is used again as the result of the
    // simple clause below.
    SharedPtr<AEValueExpr> takenResult = searched.TakeRightOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { searched.GetMetadata(); }, "GetMetadata"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { searched.GetColumnMetadata(); }, "GetColumnMetadata"));
    // The result given is a valid NULL node, which leaves the missing condition as the only reason
    // for the refusal.
    EXPECT_TRUE(ThrowsInvalidArgument(
        [] { AESearchedWhenClause empty(AutoPtr<AEBooleanExpr>(), SharedPtr<AEValueExpr>(new AENull())); }));

    AESimpleWhenClause simple(Integer("1"), result);
    EXPECT_EQ(result->GetMetadata(), simple.GetMetadata());
    // A clause standing alone has no comparison type. It gets one from the AESimpleCase that holds
    // it, since the type depends on the CASE operand too.
    EXPECT_EQ(nullptr, simple.GetComparisonMetadata());
    EXPECT_EQ("AESimpleWhenClause", Text(simple.GetLogString()));
    EXPECT_EQ("SimpleWhenClause", VisitedBy(simple));
    EXPECT_EQ(&simple, simple.GetAsValueExpr()->GetAsSimpleWhenClause());
}

// Adds the form with an operand, CASE operand WHEN value THEN result, and uses the handler of the
// base fixture.
class SimpleCases : public Cases
{
protected:
    SharedPtr<AESimpleCase> Simple(SharedPtr<AEValueExpr> in_operand,
                                   const std::vector<std::pair<SharedPtr<AEValueExpr>, SharedPtr<AEValueExpr> > >& in_pairs,
                                   SharedPtr<AEValueExpr> in_else = SharedPtr<AEValueExpr>())
    {
        return SharedPtr<AESimpleCase>(new AESimpleCase(in_operand, SimpleClauses(in_pairs), in_else, &m_handler));
    }
};

TEST_F(SimpleCases, EachWhenClauseHasItsComparisonType)
{
    // The WHEN values and the results are typed apart. The INTEGER operand is paired with 1, 2.5
    // and NULL in turn, giving three comparison types, while 'a', 'bcd' and 'e' give one result
    // type, VARCHAR of 3.
    SharedPtr<AESimpleCase> node =
        Simple(Operand(SQL_INTEGER), {{Integer("1"), CharText("'a'")}, {Decimal("2.5"), CharText("'bcd'")}, {Null(), CharText("'e'")}});
    AutoVector<SqlTypeMetadata>& comparisons = node->GetComparisonMetadata();
    ASSERT_EQ(3u, comparisons.size());
    EXPECT_EQ(3u, node->GetComparisonColumnMetadata().size());
    // An integer type or an exact numeric one can both hold the INTEGER operand and the 1, so
    // either is accepted.
    EXPECT_TRUE(comparisons[0]->IsIntegerType() || comparisons[0]->IsExactNumericType());
    EXPECT_EQ(SQL_DECIMAL, comparisons[1]->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, comparisons[2]->GetSqlType()) << "a NULL WHEN value compares in the operand's type";
    for (size_t i = 0; i < comparisons.size(); ++i)
    {
        const AESimpleWhenClause& clause =
            *node->GetWhenClauseList()->GetChild(i)->GetAsValueExpr()->GetAsSimpleWhenClause();
        // Compared by pointer: clause i refers to entry i of the vector in the CASE. A shifted
        // index would make a clause compare in its neighbour's type.
        EXPECT_EQ(comparisons[i], clause.GetComparisonMetadata()) << i;
    }
    ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 3}, node->GetMetadata(), "the result");
    // The operand and the WHEN list. The three clauses are children of the list, and without an
    // ELSE index 2 is out of range.
    EXPECT_EQ(2u, node->GetChildCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(2); }));
    EXPECT_EQ("AESimpleCase", Text(node->GetLogString()));
    EXPECT_EQ("SimpleCase", VisitedBy(*node));
}

TEST_F(SimpleCases, TheWhenValuesCommonTypeIgnoresTheResults)
{
    // The operand is VARCHAR and the results are CHAR, so an integer answer can come only from the
    // WHEN values 1 and 2.
    SharedPtr<AESimpleCase> node = Simple(Operand(SQL_VARCHAR, 5), {{Integer("1"), CharText("'a'")}, {Integer("2"), CharText("'b'")}});
    SqlTypeMetadata* common = node->GetWhenClauseMetadata();
    ASSERT_NE(nullptr, common);
    EXPECT_TRUE(common->IsIntegerType()) << common->GetSqlType();
    EXPECT_EQ(common, node->GetWhenClauseMetadata()) << "found once and kept";
}

TEST_F(SimpleCases, ChildrenTakenAndSetAgainAreTypedAgain)
{
    SharedPtr<AEValueExpr> operand = Operand(SQL_INTEGER);
    SharedPtr<AESimpleCase> node = Simple(operand, {{Integer("1"), Integer("10")}}, Integer("20"));
    EXPECT_EQ(3u, node->GetChildCount());
    // The operand is child 0. Once taken, GetChild(0) answers null for the empty slot, whereas
    // GetCaseOperand throws.
    EXPECT_EQ(operand.Get(), node->GetChild(0));
    EXPECT_EQ(operand.Get(), node->TakeCaseOperand().Get());
    EXPECT_EQ(nullptr, node->GetChild(0));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->TakeCaseOperand(); }, "TakeCaseOperand"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->GetCaseOperand(); }, "GetCaseOperand"));
    node->SetCaseOperand(Operand(SQL_DOUBLE));
    // A new operand changes the comparison types as well: the same WHEN 1 that was compared with
    // an INTEGER is now compared as DOUBLE.
    EXPECT_EQ(SQL_DOUBLE, node->GetComparisonMetadata()[0]->GetSqlType());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->SetCaseOperand(Operand(SQL_DOUBLE)); }, "SetCaseOperand"));

    EXPECT_EQ(SQL_SMALLINT, node->TakeElseClause()->GetMetadata()->GetSqlType());
    // The returned list is dropped at once; the call is needed because SetWhenClauseList refuses a
    // filled slot.
    node->TakeWhenClauseList();
    node->SetWhenClauseList(SimpleClauses({{Decimal("1.5"), CharText("'x'")}, {Integer("2"), Null()}}));
    // The vector follows the new list, two entries for two clauses, and both 1.5 and 2 meet the
    // DOUBLE operand in DOUBLE.
    ASSERT_EQ(2u, node->GetComparisonMetadata().size());
    EXPECT_EQ(SQL_DOUBLE, node->GetComparisonMetadata()[1]->GetSqlType());
    EXPECT_EQ(SQL_CHAR, node->GetMetadata()->GetSqlType()) << "the one result that is no NULL";

    SharedPtr<AESimpleCase> copy(node->Clone());
    EXPECT_TRUE(copy->IsEquivalent(node.Get()));
    // The copy has comparison types of its own instead of sharing those of the original.
    EXPECT_NE(node->GetComparisonMetadata()[0], copy->GetComparisonMetadata()[0]);
    EXPECT_EQ(SQL_DOUBLE, copy->GetComparisonMetadata()[0]->GetSqlType());
}

// Fixture for CASE expressions with parameter markers, which need the context that the engine
// fixture supplies.
class CasesOverParameters : public ValueEngineNodes
{
protected:
    SharedPtr<AEParameter> Marker(tolva_uint16 in_index = 1)
    {
        return SharedPtr<AEParameter>(new AEParameter(in_index, false, Context()));
    }

    DSIExtCoercionHandler m_handler;
};

TEST_F(CasesOverParameters, AMarkerResultTakesTheTypeOfAnotherBranch)
{
    // Set before a marker is typed: the exact CHAR lengths checked below are expected with
    // widening off.
    SetWidenParameters(false);
    SharedPtr<AEParameter> thenMarker = Marker();
    // The CASE itself is not looked at. Its constructor types the marker as a side effect, and
    // that is seen through the shared pointer.
    AESearchedCase searched(SearchedClauses({thenMarker}), CharText("'xyz'"), &m_handler);
    ExpectType({SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 3}, thenMarker->GetMetadata(), "THEN ? ELSE 'xyz'");

    SharedPtr<AEParameter> simpleMarker = Marker(2);
    AESimpleCase simple(Operand(SQL_INTEGER), SimpleClauses({{Integer("1"), simpleMarker}}), CharText("'abcd'"),
                        &m_handler);
    ExpectType({SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 4}, simpleMarker->GetMetadata(), "WHEN 1 THEN ? ELSE 'abcd'");

    SharedPtr<AEParameter> elseMarker = Marker(3);
    AESimpleCase elseCase(Operand(SQL_INTEGER), SimpleClauses({{Integer("1"), CharText("'ab'")}}), elseMarker, &m_handler);
    ExpectType({SQL_CHAR, false, ANY_SIZE, ANY_SIZE, 2}, elseMarker->GetMetadata(), "ELSE ?");

    SharedPtr<AEParameter> whenMarker = Marker(4);
    // The result 1 is numeric and the operand a date, so the DATE found on the marker shows that a
    // WHEN value is typed from the operand and not from the results.
    AESimpleCase whenCase(Operand(SQL_TYPE_DATE), SimpleClauses({{whenMarker, Integer("1")}}), SharedPtr<AEValueExpr>(),
                          &m_handler);
    EXPECT_EQ(SQL_TYPE_DATE, whenMarker->GetMetadata()->GetSqlType()) << "WHEN ? compares with the operand";
}

// The only THEN result a marker and no ELSE: the marker is typed (VARCHAR
// when nothing else tells) instead of failing the statement.
TEST_F(CasesOverParameters, AMarkerAsTheOnlyResultIsACharacterValue)
{
    SetWidenParameters(false);
    SharedPtr<AEParameter> searchedMarker = Marker();
    AESearchedCase searched(SearchedClauses({searchedMarker}), SharedPtr<AEValueExpr>(), &m_handler);
    ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 255}, searchedMarker->GetMetadata(), "searched");
    EXPECT_EQ(SQL_VARCHAR, searched.GetMetadata()->GetSqlType());

    SharedPtr<AEParameter> simpleMarker = Marker(2);
    // The INTEGER operand does not reach the marker: a THEN result is typed from the other
    // results, and here there are none.
    AESimpleCase simple(Operand(SQL_INTEGER), SimpleClauses({{Integer("1"), simpleMarker}}), SharedPtr<AEValueExpr>(),
                        &m_handler);
    EXPECT_EQ(SQL_VARCHAR, simpleMarker->GetMetadata()->GetSqlType());
}

TEST_F(CasesOverParameters, MarkersEverywhereEndAsIntegersWithoutLoopingBack)
{
    SharedPtr<AEParameter> first = Marker(1);
    SharedPtr<AEParameter> second = Marker(2);
    SharedPtr<AEParameter> otherwise = Marker(3);
    // Each result could only ask another marker for a type, which would go round in a circle. All
    // three end as INTEGER, unlike the single marker without ELSE, which becomes VARCHAR.
    AESimpleCase node(Operand(SQL_INTEGER), SimpleClauses({{Integer("1"), first}, {Integer("2"), second}}), otherwise,
                      &m_handler);
    EXPECT_EQ(SQL_INTEGER, first->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, second->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, otherwise->GetMetadata()->GetSqlType());

    SharedPtr<AEParameter> operand = Marker(4);
    SharedPtr<AEParameter> value = Marker(5);
    // Operand and WHEN value would each take their type from the other; with neither known, both
    // become INTEGER.
    AESimpleCase markers(operand, SimpleClauses({{value, Integer("1")}}), SharedPtr<AEValueExpr>(), &m_handler);
    EXPECT_EQ(SQL_INTEGER, operand->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, value->GetMetadata()->GetSqlType());

    // A marker operand takes the common type of the WHEN values.
    SharedPtr<AEParameter> tested = Marker(6);
    AESimpleCase typedByValues(tested, SimpleClauses({{Integer("1"), CharText("'a'")}, {Integer("2"), CharText("'b'")}}),
                               SharedPtr<AEValueExpr>(), &m_handler);
    EXPECT_TRUE(tested->GetMetadata()->IsIntegerType());
}

// Both CASE forms are typed again once their markers are bound: a searched
// CASE that kept the type inferred at prepare (NULLIF(?, 1) is one) would cut
// a bound value to it.
TEST_F(CasesOverParameters, BothCasesAreTypedAgain)
{
    SharedPtr<AEParameter> simpleResult = Marker(1);
    AESimpleCase simple(Operand(SQL_INTEGER), SimpleClauses({{Integer("1"), simpleResult}}), Integer("2"),
                        &m_handler);
    SharedPtr<AEParameter> searchedResult = Marker(2);
    AESearchedCase searched(SearchedClauses({searchedResult}), Integer("2"), &m_handler);
    // Kept as a plain number, because typing again may replace the type object behind the getter.
    const tolva_int16 searchedBefore = searched.GetMetadata()->GetSqlType();
    // Plays the part of binding. The markers get their new type first and the CASE nodes are
    // updated after, since an update reads the types its branches have at that moment: DOUBLE and
    // the 2 give DOUBLE.
    simpleResult->SetMetadata(MakeType(SQL_DOUBLE).Detach());
    searchedResult->SetMetadata(MakeType(SQL_DOUBLE).Detach());
    simple.UpdateMetadata(*Context());
    searched.UpdateMetadata(*Context());
    EXPECT_EQ(SQL_DOUBLE, simple.GetMetadata()->GetSqlType());
    // Shows that the type really moved; had the inferred type been DOUBLE already, the next check
    // alone would prove nothing.
    EXPECT_NE(searchedBefore, searched.GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_DOUBLE, searched.GetMetadata()->GetSqlType());
}

} // namespace
