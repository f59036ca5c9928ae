// Tests of the IN, LIKE and other predicate nodes and how they type their operands.
#include "AETreeTestPredicates.h"

#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"

#include <functional>

using namespace AETreeTest;
using TypeRulesTest::ANY_SIZE;
using TypeRulesTest::ExpectType;

namespace {

// The three In helpers and Like build their nodes with the fixture's Context(). The tests then
// read Handler().m_calls to see what the node asked while it was being typed, and set
// Handler().m_answer or Conversions().m_allowed beforehand to change the outcome. Typing happens
// in the constructor, so those settings must be in place before the helper is called.
class Predicates : public PredicateTest
{
protected:
    // The other two overloads end here, so a list and a sub-query reach the same constructor and
    // differ only in the kind of node on the right.
    AutoPtr<AEInPredicate> In(AutoPtr<AEValueList> in_left, AutoPtr<AENode> in_right)
    {
        return AutoPtr<AEInPredicate>(new AEInPredicate(Context(), in_left, in_right));
    }
    // An empty list still makes a right operand, a row with no values. That is a different failure
    // from a null right operand: the first gives InvalidAET, the second an invalid argument.
    AutoPtr<AEInPredicate> In(AutoPtr<AEValueList> in_left, std::initializer_list<SharedPtr<AEValueExpr> > in_values)
    {
        // Detach gives up the row's ownership so that the new AutoPtr<AENode> is its sole owner.
        return In(in_left, AutoPtr<AENode>(RowOf(in_values).Detach()));
    }
    // Puts the candidates on the right as the columns of a sub-query instead of a list of values.
    AutoPtr<AEInPredicate> InSubQuery(AutoPtr<AEValueList> in_left, std::vector<SharedPtr<AEValueExpr> > in_columns)
    {
        return In(in_left, AutoPtr<AENode>(SubQueryOf(std::move(in_columns)).Detach()));
    }
    // Leaving out in_escape passes a null pointer, which stands for a LIKE without an escape
    // character; such a node has two children instead of three.
    AutoPtr<AELikePredicate> Like(SharedPtr<AEValueExpr> in_value, SharedPtr<AEValueExpr> in_pattern,
                                  SharedPtr<AEValueExpr> in_escape = SharedPtr<AEValueExpr>())
    {
        return AutoPtr<AELikePredicate>(new AELikePredicate(Context(), in_value, in_pattern, in_escape));
    }
};

// The name is what the handler's log shows for an operand, as in "OtherColumns a x", so a test can
// tell whose column metadata was passed. Precision and scale are left at -1.
SharedPtr<AEValueExpr> NamedOf(tolva_int16 in_type, const std::string& in_name, tolva_int64 in_length = -1)
{
    return ValueOf(in_type, in_length, -1, -1, false, in_name);
}

// The visit operation each predicate was handed to.
class PredicateVisits : public AENodeVisitor
{
public:
    // Each override records its own name, so a node that dispatches to the wrong operation shows
    // up as the wrong string.
    void VisitComparison(AEComparison*) override { m_visits.push_back("Comparison"); }
    void VisitQuantifiedComparison(AEQuantifiedComparison*) override { m_visits.push_back("QuantifiedComparison"); }
    void VisitInPredicate(AEInPredicate*) override { m_visits.push_back("InPredicate"); }
    void VisitLikePredicate(AELikePredicate*) override { m_visits.push_back("LikePredicate"); }
    void VisitNullPredicate(AENullPredicate*) override { m_visits.push_back("NullPredicate"); }
    void VisitExistsPredicate(AEExistsPredicate*) override { m_visits.push_back("ExistsPredicate"); }
    // A list and not a single string, so that a predicate visited twice, or not at all, also fails
    // the comparison.
    std::vector<std::string> m_visits;
};

} // namespace

// Runs one set of checks over six predicates: kind, log text, casts, column metadata, visitor
// dispatch and cloning. A new predicate needs a row in the table and an override in
// PredicateVisits.
TEST_F(Predicates, EachPredicateAnswersForItsOwnClass)
{
    struct Case
    {
        // A factory and not a finished node, so each node is built inside the loop, where the
        // trace names the case if building it fails.
        std::function<AutoPtr<AEBooleanExpr>()> m_make;
        AENodeType m_kind;
        const char* m_log;
        const char* m_visit;
        // Returns the cast's result as the common base type, so its address can be compared with
        // the node's own pointer.
        std::function<const AEBooleanExpr*(AEBooleanExpr&)> m_ownCast;
        // True where the node is expected to carry column metadata of its own; false for the NULL
        // and EXISTS predicates.
        bool m_typed;
    };
    // The first four factories capture the fixture because their nodes are built with Context().
    // The last two nodes take an operand and no context, so their lambdas capture nothing.
    const Case cases[] = {
        {[&] {
             return AutoPtr<AEBooleanExpr>(new AEComparison(Context(), SE_COMP_LE, RowOf({ValueOf(SQL_INTEGER)}),
                                                            RowOf({ValueOf(SQL_INTEGER)})));
         },
         AE_NT_BX_COMPARISON, "AEComparison: LE", "Comparison", [](AEBooleanExpr& n) { return n.GetAsComparison(); },
         true},
        {[&] {
             return AutoPtr<AEBooleanExpr>(new AEQuantifiedComparison(
                 Context(), SE_COMP_NE, SE_QUANT_ANY, RowOf({ValueOf(SQL_INTEGER)}), SubQueryOf({ValueOf(SQL_INTEGER)})));
         },
         AE_NT_BX_QUANTIFIEDCOMPARISON, "AEQuantifiedComparison: NE", "QuantifiedComparison",
         [](AEBooleanExpr& n) { return n.GetAsQuantifiedComparison(); }, true},
        {[&] { return AutoPtr<AEBooleanExpr>(In(RowOf({ValueOf(SQL_INTEGER)}), {ValueOf(SQL_INTEGER)}).Detach()); },
         AE_NT_BX_INPREDICATE, "AEInPredicate", "InPredicate", [](AEBooleanExpr& n) { return n.GetAsInPredicate(); },
         true},
        {[&] { return AutoPtr<AEBooleanExpr>(Like(ValueOf(SQL_VARCHAR, 4), ValueOf(SQL_VARCHAR, 2)).Detach()); },
         AE_NT_BX_LIKEPREDICATE, "AELikePredicate", "LikePredicate",
         [](AEBooleanExpr& n) { return n.GetAsLikePredicate(); }, true},
        {[] { return AutoPtr<AEBooleanExpr>(new AENullPredicate(RowOf({ValueOf(SQL_INTEGER)}))); },
         AE_NT_BX_NULLPREDICATE, "AENullPredicate", "NullPredicate",
         [](AEBooleanExpr& n) { return n.GetAsNullPredicate(); }, false},
        {[] { return AutoPtr<AEBooleanExpr>(new AEExistsPredicate(SubQueryOf({ValueOf(SQL_INTEGER)}))); },
         AE_NT_BX_EXISTSPREDICATE, "AEExistsPredicate", "ExistsPredicate",
         [](AEBooleanExpr& n) { return n.GetAsExistsPredicate(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_log);
        AutoPtr<AEBooleanExpr> node = c.m_make();
        EXPECT_EQ(c.m_kind, node->GetNodeType());
        EXPECT_EQ(c.m_log, Text(node->GetLogString()));
        EXPECT_TRUE(node->IsPredicate());
        EXPECT_FALSE(node->IsBinaryBooleanExpr());
        // The cast has to give back this very node, not merely something that is not null.
        EXPECT_EQ(node.Get(), c.m_ownCast(*node));
        // A predicate is a boolean expression but neither an AND nor a binary one, so both casts
        // must throw and name themselves.
        EXPECT_TRUE(ThrowsInvalidOperation([&] { node->GetAsAnd(); }, "GetAsAnd"));
        EXPECT_TRUE(ThrowsInvalidOperation([&] { node->GetAsBinaryBooleanExpr(); }, "GetAsBinaryBooleanExpr"));
        EXPECT_EQ(c.m_typed, nullptr != node->GetColumnMetadata()) << "only the typed predicates carry column metadata";
        PredicateVisits visitor;
        node->AcceptVisitor(visitor);
        // Comparing with a list of one entry demands exactly one visit, made to the expected
        // operation.
        EXPECT_EQ(std::vector<std::string>{c.m_visit}, visitor.m_visits);
        AutoPtr<AEBooleanExpr> copy(node->Clone());
        EXPECT_TRUE(copy->IsEquivalent(node.Get()));
        EXPECT_EQ(c.m_kind, copy->GetNodeType());
        // Equivalence alone would also hold if the copy shared its children. The loop therefore
        // checks that each child is another object and that its parent is the copy and not the
        // source.
        for (size_t i = 0; i < copy->GetChildCount(); ++i)
        {
            EXPECT_NE(node->GetChild(i), copy->GetChild(i));
            EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
        }
    }
}

// The candidates fold into the type of highest precedence; that type and
// the tested value's meet in the comparison's type, with precision, scale
// and length folded over every candidate and the tested value.
TEST_F(Predicates, InComparesTheTestedValueWithTheFoldOfItsCandidates)
{
    // Digits before the point are 4 for the tested DECIMAL(5,1), 10 for the INTEGER and 7 for the
    // DECIMAL(10,3). The largest is 10 and the largest scale is 3, so the precision is 10 + 3 =
    // 13.
    AutoPtr<AEInPredicate> numbers =
        In(RowOf({ValueOf(SQL_DECIMAL, -1, 5, 1)}), {ValueOf(SQL_INTEGER), ValueOf(SQL_DECIMAL, -1, 10, 3)});
    // Which exact numeric type comes out is left open: the check below feeds the node's own type
    // back as the expected one and pins precision and scale only.
    EXPECT_TRUE(numbers->GetMetadata()->IsExactNumericType());
    // The INTEGER's ten digits before the point beside the largest scale.
    ExpectType({numbers->GetMetadata()->GetSqlType(), false, 13, 3, ANY_SIZE}, numbers->GetMetadata(), "numbers");

    // One approximate candidate is enough: INTEGER and DOUBLE fold to DOUBLE, and the tested
    // INTEGER then meets that DOUBLE.
    AutoPtr<AEInPredicate> approximate = In(RowOf({ValueOf(SQL_INTEGER)}), {ValueOf(SQL_INTEGER), ValueOf(SQL_DOUBLE)});
    EXPECT_EQ(SQL_DOUBLE, approximate->GetMetadata()->GetSqlType());

    SharedPtr<AEValueExpr> tested = NamedOf(SQL_VARCHAR, "a", 5);
    // The tested value refuses nulls while the first candidate allows them, so the nullable result
    // below can't have been taken from the tested value alone. Both are set before the predicate
    // is built because it reads them then.
    AsTyped(tested.Get()).Description().m_nullable = DSI_NO_NULLS;
    SharedPtr<AEValueExpr> first = NamedOf(SQL_VARCHAR, "x", 8);
    AsTyped(first.Get()).Description().m_nullable = DSI_NULLABLE;
    // Drops the entries logged by the two numeric predicates, so the whole log can be compared
    // below.
    Handler().m_calls.clear();
    // The lengths are 5, 8 and 20. The longest belongs to the last candidate, so a fold that
    // stopped at the first one would give 8 and not 20.
    AutoPtr<AEInPredicate> texts = In(RowOf({tested}), {first, NamedOf(SQL_VARCHAR, "y", 20)});
    ExpectType({SQL_VARCHAR, false, ANY_SIZE, ANY_SIZE, 20}, texts->GetMetadata(), "texts");
    const DSIColumnMetadata& column = *texts->GetColumnMetadata();
    EXPECT_EQ(20u, column.m_charOrBinarySize);
    EXPECT_EQ(DSI_NULLABLE, column.m_nullable);
    EXPECT_TRUE(column.m_name.IsEmpty()) << "a new column metadata, not a copy of an operand's";
    // An entry is the SQL type number, a slash and the length, with the tested value first:
    // VARCHAR is 12, so 12/5 is the tested value. The type is asked for before the column
    // metadata.
    EXPECT_EQ((std::vector<std::string>{"In 12/5 12/8 12/20", "OtherColumns a x"}), Handler().m_calls)
        << "the handler sees every candidate; the first one's metadata goes with a type they share";

    Handler().m_calls.clear();
    // The WVARCHAR is the shorter and the second candidate, so it can win by type only, not by
    // length or position.
    AutoPtr<AEInPredicate> wider = In(RowOf({NamedOf(SQL_VARCHAR, "a", 5)}), {NamedOf(SQL_VARCHAR, "x", 8), NamedOf(SQL_WVARCHAR, "w", 3)});
    EXPECT_EQ(SQL_WVARCHAR, wider->GetMetadata()->GetSqlType());
    EXPECT_EQ("OtherColumns a w", Handler().m_calls.back()) << "the winner's metadata goes with a winning type";
}

TEST_F(Predicates, InOverASubQueryTakesEachOfItsColumnsAsACandidate)
{
    // The log has no entry for the sub-query itself, only its columns. BIGINT, type number -5 with
    // 19 digits, outranks INTEGER, so y and not x goes with the tested value.
    AutoPtr<AEInPredicate> node = InSubQuery(RowOf({NamedOf(SQL_INTEGER, "a")}),
                                             {NamedOf(SQL_INTEGER, "x"), NamedOf(SQL_BIGINT, "y")});
    EXPECT_EQ((std::vector<std::string>{"In 4/10 4/10 -5/19", "OtherColumns a y"}), Handler().m_calls);
    EXPECT_EQ(SQL_BIGINT, node->GetMetadata()->GetSqlType());
    // Reading the columns as candidates doesn't unpack the sub-query; it stays the right operand
    // as one node.
    EXPECT_EQ(AE_NT_RX_SUBQUERY, node->GetRightOperand()->GetNodeType());

    // Two tested values against two columns satisfy the degree rule, and the INTEGER in front
    // decides the type although a VARCHAR follows.
    AutoPtr<AEInPredicate> rows = InSubQuery(RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_VARCHAR, 3)}),
                                             {ValueOf(SQL_INTEGER), ValueOf(SQL_VARCHAR, 3)});
    EXPECT_EQ(SQL_INTEGER, rows->GetMetadata()->GetSqlType()) << "a row is typed from its first value";

    // With an answer set, the handler's type replaces the folded one. The same operands gave
    // BIGINT above, so DOUBLE can come from the handler alone.
    Handler().m_answer = SQL_DOUBLE;
    Handler().m_calls.clear();
    AutoPtr<AEInPredicate> byStore = In(RowOf({NamedOf(SQL_INTEGER, "a")}), {NamedOf(SQL_INTEGER, "x"), NamedOf(SQL_BIGINT, "y")});
    EXPECT_EQ(SQL_DOUBLE, byStore->GetMetadata()->GetSqlType());
    EXPECT_EQ("OtherColumns a x", Handler().m_calls.back()) << "the store's type goes with the first candidate's metadata";
}

TEST_F(Predicates, InRefusesCandidatesItCannotCompare)
{
    // A table is neither a value list nor a sub-query, so it can't supply candidates even though
    // it has a column.
    const auto table = [] { return AutoPtr<AENode>(new TypedTable({ValueOf(SQL_INTEGER)})); };
    // Three right operands that exist but offer no usable candidates: a node of the wrong kind, an
    // empty list and a sub-query without columns. They are reported as a malformed tree.
    const std::function<void()> malformed[] = {
        [&] { In(RowOf({ValueOf(SQL_INTEGER)}), table()); },
        [&] { In(RowOf({ValueOf(SQL_INTEGER)}), std::initializer_list<SharedPtr<AEValueExpr> >{}); },
        [&] { InSubQuery(RowOf({ValueOf(SQL_INTEGER)}), {}); },
    };
    for (const std::function<void()>& call : malformed)
    {
        EXPECT_EQ("InvalidAET", ThrownBy(call).m_key);
    }
    // An empty tested row and a null operand on either side are faults of the arguments, so they
    // raise an invalid argument and not InvalidAET.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { In(RowOf({}), {ValueOf(SQL_INTEGER)}); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { In(AutoPtr<AEValueList>(), {ValueOf(SQL_INTEGER)}); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { In(RowOf({ValueOf(SQL_INTEGER)}), AutoPtr<AENode>()); }));
    // The two binary candidates agree with each other, so the refusal comes from the second step,
    // where their common type meets the tested VARCHAR.
    ExpectEngineError([&] { In(RowOf({ValueOf(SQL_VARCHAR, 3)}), {ValueOf(SQL_VARBINARY, 3), ValueOf(SQL_BINARY, 3)}); },
                "CompareBinaryTypesNotSupported", "22018");
    // The same refusal with the binary value on the tested side and the candidate coming from a
    // sub-query.
    ExpectEngineError([&] { InSubQuery(RowOf({ValueOf(SQL_BINARY, 3)}), {ValueOf(SQL_INTEGER)}); },
                "CompareBinaryTypesNotSupported", "22018");
    // Candidates that cannot be compared with each other, beside a left
    // value that could be compared with either.
    ExpectEngineError(
        [&] { In(RowOf({ValueOf(SQL_VARCHAR, 3)}), {ValueOf(SQL_INTEGER), ValueOf(SQL_INTERVAL_HOUR_TO_MINUTE)}); },
        "IncompatibleBinaryOperandTypes", "42000", {"SQL_INTEGER", "SQL_INTERVAL_HOUR_TO_MINUTE", "boolean operation"});
}

// A row value of several values is compared column by column with a
// sub-query of as many columns; each listed candidate is one value.
TEST_F(Predicates, ARowValuedInNeedsCandidatesOfItsDegree)
{
    // The tested row has two values in each call. Sub-queries of one and of three columns miss
    // that degree from below and above. The list of two candidates fails as well, because its
    // entries are two single values and not one row of two.
    const std::function<void()> calls[] = {
        [&] { InSubQuery(RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)}), {ValueOf(SQL_INTEGER)}); },
        [&] {
            InSubQuery(RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)}),
                       {ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)});
        },
        [&] { In(RowOf({ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)}), {ValueOf(SQL_INTEGER), ValueOf(SQL_INTEGER)}); },
    };
    for (const std::function<void()>& call : calls)
    {
        ExpectEngineError(call, "InvalidValueInValueList", "42000");
    }
    // The log is shared by the three calls and not cleared between them, so a handler question
    // from any one of them would show here.
    EXPECT_TRUE(Handler().m_calls.empty()) << "refused before any typing";
}

TEST_F(Predicates, LikeMatchesCharacterValuesOrValuesTheStoreTurnsIntoCharacters)
{
    // A WVARCHAR value with a VARCHAR pattern is typed as WVARCHAR, the wider of the two character
    // types.
    AutoPtr<AELikePredicate> texts = Like(NamedOf(SQL_WVARCHAR, "x", 10), NamedOf(SQL_VARCHAR, "p", 3));
    ASSERT_NE(nullptr, texts->GetMetadata());
    EXPECT_EQ(SQL_WVARCHAR, texts->GetMetadata()->GetSqlType());
    EXPECT_EQ("x", Text(texts->GetColumnMetadata()->m_name)) << "the value's column metadata, adjusted";

    // Neither side may be of a non-character type while no conversion is allowed; the second call
    // puts the wrong type on the pattern.
    ExpectEngineError([&] { Like(ValueOf(SQL_INTEGER), ValueOf(SQL_VARCHAR, 3)); }, "LikePredicateRequiresCharTypes", "22018");
    ExpectEngineError([&] { Like(ValueOf(SQL_VARCHAR, 3), ValueOf(SQL_DOUBLE)); }, "LikePredicateRequiresCharTypes", "22018");

    // Allows INTEGER to be turned into CHAR from here on. It has to come after the refusal above,
    // which relies on that entry being absent.
    Conversions().m_allowed.insert(std::make_pair(SQL_INTEGER, SQL_CHAR));
    Handler().m_calls.clear();
    AutoPtr<AELikePredicate> number = Like(NamedOf(SQL_INTEGER, "n"), NamedOf(SQL_CHAR, "p", 2));
    EXPECT_EQ(SQL_CHAR, number->GetMetadata()->GetSqlType()) << "typed as if the value were CHAR";
    // The blank at the end of "LikeColumns n p " is where the name of an escape character would
    // stand. INTEGER is logged as 4/10, not as the CHAR it is typed as.
    EXPECT_EQ((std::vector<std::string>{"LikeColumns n p ", "Like 4/10 1/2"}), Handler().m_calls)
        << "the store sees the operands' own types";
    // The entry added above covers INTEGER alone, so a DOUBLE is still refused.
    ExpectEngineError([&] { Like(ValueOf(SQL_DOUBLE), ValueOf(SQL_VARCHAR, 3)); }, "LikePredicateRequiresCharTypes", "22018");
}

TEST_F(Predicates, LikeTakesAndGivesBackItsEscapeCharacter)
{
    // The test keeps its own reference, so it can compare addresses and still hold the value after
    // the node lets go of it.
    SharedPtr<AEValueExpr> escape = NamedOf(SQL_CHAR, "e", 1);
    // The label and SQL_BIT match none of the character operands, so finding them on the node
    // shows that the handler's answers were used.
    Handler().m_label = "by the store";
    Handler().m_answer = SQL_BIT;
    AutoPtr<AELikePredicate> node = Like(NamedOf(SQL_VARCHAR, "x", 4), NamedOf(SQL_VARCHAR, "p", 4), escape);
    EXPECT_EQ("LikeColumns x p e", Handler().m_calls.at(0));
    EXPECT_EQ("by the store", Text(node->GetColumnMetadata()->m_label));
    EXPECT_EQ(SQL_BIT, node->GetMetadata()->GetSqlType());
    // Children come in the order value, pattern, escape character, which puts the escape at index
    // 2.
    ASSERT_EQ(3u, node->GetChildCount());
    EXPECT_EQ(escape.Get(), node->GetChild(2));
    EXPECT_EQ(node.Get(), escape->GetParent());
    std::vector<AENode*> dependencies;
    // The escape character is a child but not a direct dependency, so code that walks dependencies
    // sees two operands where a walk over the children sees three.
    node->GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{node->GetChild(0), node->GetChild(1)}), dependencies);
    // An escape character already held is not overwritten; it has to be taken out first.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->SetEscapeCharacter(NamedOf(SQL_CHAR, "f", 1)); }, "SetEscapeCharacter"));

    AutoPtr<AELikePredicate> copy(node->Clone());
    ASSERT_EQ(3u, copy->GetChildCount());
    // The clone gets a copy of the escape character with the clone as parent, so taking the
    // original out below leaves the clone with three children.
    EXPECT_NE(escape.Get(), copy->GetEscapeCharacter());
    EXPECT_EQ(copy.Get(), copy->GetEscapeCharacter()->GetParent());

    // Taking hands back the same object, clears its parent link and shrinks the child count to
    // two.
    SharedPtr<AEValueExpr> taken = node->TakeEscapeCharacter();
    EXPECT_EQ(escape.Get(), taken.Get());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_FALSE(node->HasEscapeCharacter());
    EXPECT_EQ(2u, node->GetChildCount());
    // Index 2 was valid a moment ago; with the escape character gone it is out of range just like
    // 3.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(2); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(3); }));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node->TakeEscapeCharacter(); }, "TakeEscapeCharacter"));
    // The slot is empty now, so what is refused here is the null itself. Having no escape
    // character is reached by taking it, not by setting null.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->SetEscapeCharacter(SharedPtr<AEValueExpr>()); }));
    node->SetEscapeCharacter(taken);
    EXPECT_EQ(3u, node->GetChildCount());
    EXPECT_EQ(node.Get(), taken->GetParent());
    // The clone still has its escape character while the new node has none; value and pattern are
    // alike in both, so the escape alone makes the difference.
    EXPECT_FALSE(copy->IsEquivalent(AutoPtr<AELikePredicate>(Like(NamedOf(SQL_VARCHAR, "x", 4), NamedOf(SQL_VARCHAR, "p", 4))).Get()))
        << "the escape character takes part in equivalence";
}

TEST_F(Predicates, ARefusedLikeLetsGoOfItsOperands)
{
    // CountedValue raises this when it is destroyed, which shows whether anything still holds the
    // value.
    int destroyed = 0;
    SharedPtr<AEValueExpr> escape(new CountedValue("e", destroyed));
    // A CHAR of length 1 is a fitting escape character, so the refusal below is due to the INTEGER
    // value.
    static_cast<TestValue&>(*escape).Typed(SQL_CHAR, 1);
    ExpectEngineError([&] { Like(ValueOf(SQL_INTEGER), ValueOf(SQL_VARCHAR, 3), escape); }, "LikePredicateRequiresCharTypes",
                "22018");
    EXPECT_EQ(nullptr, escape->GetParent()) << "no link to the node that was never built";
    // Drops the test's reference. The count reaches 1 only if the failed constructor kept no
    // reference of its own.
    escape.Reset();
    EXPECT_EQ(1, destroyed);
    // Value and pattern are both required, unlike the escape character, which may be null.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Like(SharedPtr<AEValueExpr>(), ValueOf(SQL_VARCHAR, 3)); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Like(ValueOf(SQL_VARCHAR, 3), SharedPtr<AEValueExpr>()); }));
}

TEST_F(Predicates, IsNullHasTheTypeOfItsRowsFirstValueAndIsNotNullIsItsNegation)
{
    AENullPredicate single(RowOf({ValueOf(SQL_VARCHAR, 7)}));
    ASSERT_NE(nullptr, single.GetMetadata());
    EXPECT_EQ(SQL_VARCHAR, single.GetMetadata()->GetSqlType());
    // The same pointer, not an equal copy: the predicate lends out its first value's metadata,
    // which therefore depends on the operand staying in place.
    EXPECT_EQ(single.GetOperand()->GetNode(0)->GetMetadata(), single.GetMetadata());
    EXPECT_EQ(nullptr, single.GetColumnMetadata());
    AENullPredicate row(RowOf({ValueOf(SQL_DOUBLE), ValueOf(SQL_INTEGER)}));
    EXPECT_EQ(SQL_DOUBLE, row.GetMetadata()->GetSqlType());
    // An empty row is accepted when the predicate is built; the refusal comes only when the type
    // is asked for.
    AENullPredicate empty(RowOf({}));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { empty.GetMetadata(); }));
    // With the operand gone there is no row to read a type from. That is an invalid operation,
    // while an empty row is an invalid argument.
    AutoPtr<AEValueList> taken = row.TakeOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { row.GetMetadata(); }, "GetMetadata"));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AENullPredicate(AutoPtr<AEValueList>()); }));

    // Reuses the row taken above. IS NOT NULL has no node of its own: it is an AENot, itself no
    // predicate, around the NULL predicate.
    AENot notNull(AutoPtr<AEBooleanExpr>(new AENullPredicate(taken)));
    EXPECT_FALSE(notNull.IsPredicate());
    EXPECT_TRUE(notNull.GetOperand()->IsPredicate());
    EXPECT_EQ(AE_NT_BX_NULLPREDICATE, notNull.GetOperand()->GetNodeType());
}

TEST_F(Predicates, ExistsHoldsItsSubQueryUntyped)
{
    // Two columns of known types, and still the predicate has no type: EXISTS takes nothing from
    // its columns.
    AEExistsPredicate exists(SubQueryOf({ValueOf(SQL_INTEGER), ValueOf(SQL_DOUBLE)}));
    EXPECT_EQ(nullptr, exists.GetMetadata());
    EXPECT_EQ(nullptr, exists.GetColumnMetadata());
    ASSERT_EQ(1u, exists.GetChildCount());
    EXPECT_EQ(AE_NT_RX_SUBQUERY, exists.GetOperand()->GetNodeType());
    EXPECT_EQ(&exists, exists.GetOperand()->GetParent());
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEExistsPredicate(AutoPtr<AERelationalExpr>()); }));
}
