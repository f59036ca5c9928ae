// UNION, EXCEPT and INTERSECT: result columns through the type rules, the
// errors of incompatible operands, data-needed marks, copies and the typing
// again when an operand's type changes.
#include "relational_test_support.h"

#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"

using namespace RelationalTest;

namespace {

// Checks UNION, EXCEPT and INTERSECT nodes built over small typed tables. On construction the
// operation pairs its operands' columns by position, takes the names from the left and settles the
// types through a coercion handler, raising an error where the two sides can't be matched.
// UpdateMetadata settles the types again after an operand column has changed and can fail with the
// same type errors. A copy gets operands and result columns of its own but keeps the handler.
TEST_F(RelationalNodes, SetOperationColumnsAreNamedByTheLeftAndTypedByBoth)
{
    AEUnion setUnion(&m_handler, TableOfTypes("t", {{"a", SQL_SMALLINT}, {"b", SQL_CHAR}}),
                     TableOfTypes("u", {{"c", SQL_BIGINT}, {"d", SQL_VARCHAR}}), false);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), ColumnNames(setUnion));
    EXPECT_EQ(SQL_BIGINT, setUnion.GetColumn(0)->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, setUnion.GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_FALSE(setUnion.IsAllOptPresent());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { setUnion.GetColumn(2); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { setUnion.GetChild(2); }));

    // The wider type wins from either side: here DOUBLE on the left beats REAL, above BIGINT on
    // the right beat SMALLINT.
    AEIntersect intersect(m_handler, TableOfTypes("t", {{"a", SQL_DOUBLE}}), TableOfTypes("u", {{"c", SQL_REAL}}), true);
    EXPECT_TRUE(intersect.IsAllOptPresent());
    EXPECT_EQ(SQL_DOUBLE, intersect.GetColumn(0)->GetMetadata()->GetSqlType());
}

// A type conflict has an error key of its own per operation, while a difference in column count
// raises InvalidNumberColumnsSet in both operations tried here. A null handler or operand is an
// invalid argument instead.
TEST_F(RelationalNodes, SetOperationsRefuseOperandsThatCannotMeet)
{
    struct Case
    {
        const char* m_what;
        // The constructors are what throws, so they are wrapped in functions: they must run inside
        // Raises, not while the array of cases is being filled.
        std::function<void()> m_build;
        const char* m_key;
    };
    auto integerTable = [] { return TableOfTypes("t", {{"a", SQL_INTEGER}}); };
    auto dateTable = [] { return TableOfTypes("u", {{"c", SQL_TYPE_DATE}}); };
    const Case cases[] = {
        {"UNION", [&] { AEUnion bad(&m_handler, integerTable(), dateTable(), false); },
         "IncompatibleUnionColumnTypes"},
        {"EXCEPT", [&] { AEExcept bad(&m_handler, integerTable(), dateTable(), false); },
         "IncompatibleExceptColumnTypes"},
        {"INTERSECT", [&] { AEIntersect bad(m_handler, integerTable(), dateTable(), false); },
         "IncompatibleIntersectColumnTypes"},
        // Either side may have the extra column.
        {"UNION, right wider", [&] { AEUnion bad(&m_handler, Table("t", {"a"}), Table("u", {"c", "d"}), true); },
         "InvalidNumberColumnsSet"},
        {"EXCEPT, left wider", [&] { AEExcept bad(&m_handler, Table("t", {"a", "b"}), Table("u", {"c"}), true); },
         "InvalidNumberColumnsSet"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Raises(c.m_build, c.m_key)) << c.m_what;
    }
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEUnion bad(nullptr, Table("t", {"a"}), Table("u", {"c"}), false); }));
    EXPECT_TRUE(ThrowsInvalidArgument(
        [&] { AEUnion bad(&m_handler, Table("t", {"a"}), AutoPtr<AERelationalExpr>(), false); }));
}

// Rows of the two sides are matched by position, so marking result column 1 as needed has to reach
// column 1 of both operands, whatever they are called there.
TEST_F(RelationalNodes, SetOperationMarksBothOperandsAndCopiesRetype)
{
    AEExcept except(&m_handler, Table("t", {"a", "b"}), Table("u", {"c", "d"}), true);
    except.SetDataNeeded(1, true);
    for (size_t side = 0; side < 2; ++side)
    {
        // The test table records the marks it receives, the column number first; a single entry
        // shows that column 0 was not marked as well.
        const TestTable& table = static_cast<const TestTable&>(*except.GetChild(side));
        ASSERT_EQ(1u, table.m_needed.size()) << side;
        EXPECT_EQ(1, table.m_needed[0].first);
    }

    AutoPtr<AEExcept> copy(except.Clone());
    EXPECT_TRUE(copy->IsAllOptPresent());
    EXPECT_EQ(&m_handler, copy->GetCoercionHandler());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), ColumnNames(*copy));
    // Its own result columns, typed from its own operands.
    EXPECT_NE(except.GetColumn(0), copy->GetColumn(0));
    // The copied operand's parent is the copy, while the origin link leads back to the node it was
    // cloned from.
    EXPECT_EQ(copy.Get(), copy->GetLeftOperand()->GetParent());
    EXPECT_EQ(&except, copy->GetOrigin());
}

// A bound marker retypes the nodes above it (9 + ? typed BIGINT at prepare
// reads NUMERIC once an INTEGER is bound): the set operation types its
// columns again from its operands, as a copy of it does, so that an
// aggregate above it and every copy of it agree.
class SetOperationRetyping : public ValueEngineNodes
{
protected:
    // The set operations refer to this handler, so it has to outlive them; as a fixture member it
    // outlasts the locals of a test.
    DSIExtCoercionHandler m_handler;
};

// Takes the three operations through the same steps: typed from equal operands, typed again after
// the left changes, copied, and finally refused once the right no longer fits.
TEST_F(SetOperationRetyping, ResultColumnsFollowTheOperandsCurrentTypes)
{
    typedef AutoPtr<AERelationalExpr> Operand;
    struct Kind
    {
        const char* m_name;
        // Returns the common base type so that the loop below can treat the kinds alike.
        std::function<AutoPtr<AESetOperation>(Operand, Operand)> m_make;
        const char* m_typeError;
    };
    const Kind kinds[] = {
        {"UNION",
         [&](Operand l, Operand r) {
             return AutoPtr<AESetOperation>(new AEUnion(&m_handler, std::move(l), std::move(r), false));
         },
         "IncompatibleUnionColumnTypes"},
        {"EXCEPT",
         [&](Operand l, Operand r) {
             return AutoPtr<AESetOperation>(new AEExcept(&m_handler, std::move(l), std::move(r), true));
         },
         "IncompatibleExceptColumnTypes"},
        {"INTERSECT",
         [&](Operand l, Operand r) {
             return AutoPtr<AESetOperation>(new AEIntersect(m_handler, std::move(l), std::move(r), false));
         },
         "IncompatibleIntersectColumnTypes"},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.m_name);
        AutoPtr<AESetOperation> operation =
            kind.m_make(TableOfTypes("t", {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}}),
                        TableOfTypes("u", {{"c", SQL_INTEGER}, {"d", SQL_VARCHAR}}));
        // The starting type is asserted because a column that was DOUBLE from the outset would
        // make the later check prove nothing.
        ASSERT_EQ(SQL_INTEGER, operation->GetColumn(0)->GetMetadata()->GetSqlType());
        // These are the operation's own operands, so a type changed through the references is what
        // UpdateMetadata reads.
        TestTable& left = AsTestTable(*operation->GetLeftOperand());
        TestTable& right = AsTestTable(*operation->GetRightOperand());

        // Column 0 goes from INTEGER and INTEGER to DOUBLE and INTEGER, for which the rules give
        // DOUBLE. Column 1 is VARCHAR on both sides and has to come through the new typing
        // unchanged.
        left.ColumnAt(0).Typed(SQL_DOUBLE);
        operation->UpdateMetadata(*Context());
        EXPECT_EQ(SQL_DOUBLE, operation->GetColumn(0)->GetMetadata()->GetSqlType());
        EXPECT_EQ(SQL_VARCHAR, operation->GetColumn(1)->GetMetadata()->GetSqlType());
        // The copy's columns are typed from its cloned operands and must arrive at the same DOUBLE
        // as the updated original.
        AutoPtr<AESetOperation> copy(operation->Clone());
        EXPECT_EQ(SQL_DOUBLE, copy->GetColumn(0)->GetMetadata()->GetSqlType());

        // A change that leaves no common type is the set operation's SQL error.
        right.ColumnAt(0).Typed(SQL_TYPE_DATE);
        // The left column is still DOUBLE from the step above, so the pair is now DOUBLE and DATE.
        // The key is the one the constructor raises for types that can't meet.
        EXPECT_TRUE(Raises([&] { operation->UpdateMetadata(*Context()); }, kind.m_typeError));
    }
}
} // namespace
