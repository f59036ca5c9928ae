// UNION, EXCEPT and INTERSECT: the node of each kind with its ALL flag,
// nesting, the checks that the two select lists combine, and the
// correlation a set operation inherits from its operands.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/Relational/AESetOperation.h"

namespace BuilderTest {
namespace {

// Builds SQL text into a tree and checks what comes out for UNION, EXCEPT and INTERSECT. The tests
// are tables of cases run in a loop, or whole trees compared line by line, and a failing row
// prints its SQL so the others still run. SetOperationOf boils a statement down to one line for
// the plain cases, while TreeOf, ErrorOf and ConditionOf serve nesting, rejected texts and
// sub-queries. The queries rest on the columns t(a, b) and u(a, c), where a is an integer, c a
// double and b text that combines with neither.
class SetOperations : public TreeBuilder
{
protected:
    // The set operation at the top of the text's query, as its log string
    // with " ALL" when it keeps duplicates, and its result column names.
    std::string SetOperationOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        // An empty string equals none of the expected texts, so a statement that did not build
        // shows up as a mismatch on its row instead of a null dereference below.
        if (statement.IsNull())
        {
            return std::string();
        }
        const AERelationalExpr* top = statement->GetChild(0)->GetAsRelationalExpr();
        // The cast is unchecked: the text must have a set operation at its top, since a plain
        // SELECT would be read as the wrong type before its log string could be compared.
        const AESetOperation* setOperation = static_cast<const AESetOperation*>(top);
        // The parentheses around the conditional are needed because + binds tighter than ?:. A
        // UNION ALL over columns a and b gives "AEUnion", then " ALL", then " (", and the loop
        // completes it to "AEUnion ALL (a, b)".
        std::string text = top->GetLogString().GetAsUTF8() + (setOperation->IsAllOptPresent() ? " ALL" : "") + " (";
        for (tolva_uint16 i = 0; i < top->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            top->GetColumn(i)->GetName(name);
            text += (0 == i ? "" : ", ") + name.GetAsUTF8();
        }
        return text + ")";
    }
};

TEST_F(SetOperations, EachKindAndItsAllFlag)
{
    struct SetCase
    {
        const char* m_sql;
        const char* m_node;
    };
    // The names in parentheses are those of the left operand: 'x' on the right still yields b, and
    // "a AS x" on the left yields x although the right column is a.
    for (const SetCase& c : std::vector<SetCase>{
             {"SELECT a FROM t UNION SELECT a FROM u", "AEUnion (a)"},
             {"SELECT a, b FROM t UNION ALL SELECT a, 'x' FROM u", "AEUnion ALL (a, b)"},
             {"SELECT a FROM t EXCEPT SELECT a FROM u", "AEExcept (a)"},
             {"SELECT a FROM t EXCEPT ALL SELECT a FROM u", "AEExcept ALL (a)"},
             {"SELECT a AS x FROM t INTERSECT SELECT a FROM u", "AEIntersect (x)"},
             {"SELECT a FROM t INTERSECT ALL SELECT a FROM u", "AEIntersect ALL (a)"},
             // An integer and a double combine.
             {"SELECT a FROM t UNION SELECT c FROM u", "AEUnion (a)"},
         })
    {
        EXPECT_EQ(c.m_node, SetOperationOf(c.m_sql)) << c.m_sql;
    }
}

TEST_F(SetOperations, Nesting)
{
    // Each level is indented by four spaces, and the left operand is printed before the right. The
    // parenthesised UNION is therefore the first child of AEExcept, with the plain AEProject over
    // db.t after it.
    EXPECT_EQ(Lines({"AEQuery", "    AEExcept", "        AEUnion", "            AEProject",
                     "                AETable: db.t", "                AEValueList",
                     "                    AEColumn: \"db\".\"t\".\"a\"", "            AEProject",
                     "                AETable: db.u", "                AEValueList",
                     "                    AEColumn: \"db\".\"u\".\"a\"", "        AEProject", "            AETable: db.t",
                     "            AEValueList", "                AEColumn: \"db\".\"t\".\"a\""}),
              TreeOf("(SELECT a FROM t UNION SELECT a FROM u) EXCEPT SELECT a FROM t"));
    // INTERSECT binds tighter than EXCEPT.
    EXPECT_EQ(Lines({"AEQuery", "    AEExcept", "        AEProject", "            AETable: db.t",
                     "            AEValueList", "                AEColumn: \"db\".\"t\".\"a\"", "        AEIntersect",
                     "            AEProject", "                AETable: db.u", "                AEValueList",
                     "                    AEColumn: \"db\".\"u\".\"a\"", "            AEProject",
                     "                AETable: db.t", "                AEValueList",
                     "                    AEColumn: \"db\".\"t\".\"a\""}),
              TreeOf("SELECT a FROM t EXCEPT SELECT a FROM u INTERSECT SELECT a FROM t"));
}

TEST_F(SetOperations, SelectListsThatDoNotCombine)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        // Compared as a whole, so both the number and the order of the parameters matter.
        std::vector<std::string> m_parameters;
    };
    // The operation is named without ALL, even for UNION ALL. In the chain of three SELECTs the
    // inner UNION is valid with one column, and the outer one fails on one column against two.
    // Type names come left operand first, so swapping the operands swaps them. Where no common
    // type exists, the key itself names the operation and the parameters are the two columns.
    for (const ErrorCase& c : std::vector<ErrorCase>{
             {"SELECT a, b FROM t UNION SELECT c FROM u", "InvalidNumberColumnsSet", {"UNION"}},
             {"SELECT a, b FROM t UNION ALL SELECT c FROM u", "InvalidNumberColumnsSet", {"UNION"}},
             {"SELECT a FROM t EXCEPT SELECT a, c FROM u", "InvalidNumberColumnsSet", {"EXCEPT"}},
             {"SELECT a FROM t INTERSECT ALL SELECT a, c FROM u", "InvalidNumberColumnsSet", {"INTERSECT"}},
             {"SELECT a FROM t UNION SELECT a FROM u UNION SELECT a, c FROM u", "InvalidNumberColumnsSet", {"UNION"}},
             // No conversion between the types at one position.
             {"SELECT c FROM u UNION SELECT {d '2020-01-01'}",
              "IncompatibleSetColumnTypes",
              {"UNION", "SQL_DOUBLE", "SQL_TYPE_DATE"}},
             {"SELECT a FROM t INTERSECT SELECT {d '2020-01-01'}",
              "IncompatibleSetColumnTypes",
              {"INTERSECT", "SQL_INTEGER", "SQL_TYPE_DATE"}},
             {"SELECT {d '2020-01-01'} EXCEPT SELECT a FROM t",
              "IncompatibleSetColumnTypes",
              {"EXCEPT", "SQL_TYPE_DATE", "SQL_INTEGER"}},
             // Convertible, yet with no common type.
             {"SELECT b FROM t UNION SELECT c FROM u", "IncompatibleUnionColumnTypes", {"t.b", "u.c"}},
             {"SELECT b FROM t INTERSECT SELECT a FROM u", "IncompatibleIntersectColumnTypes", {"t.b", "u.a"}},
             {"SELECT a FROM t UNION SELECT z FROM u", "ColumnNotFound", {"z"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
}

// Either operand reading the enclosing query makes the set operation's
// sub-query correlated.
TEST_F(SetOperations, CorrelationComesFromEitherOperand)
{
    struct ConditionCase
    {
        const char* m_where;
        const char* m_shape;
    };
    // The first row is the control, with neither operand reading t. In the others c belongs to u,
    // while t is in no inner FROM, so t.a can only come from the enclosing query; the reading
    // operand is the left one in the second row and the right one in the third.
    for (const ConditionCase& c : std::vector<ConditionCase>{
             {"a IN (SELECT a FROM u UNION SELECT a FROM u)", "IN(a, SELECT[a])"},
             {"a IN (SELECT a FROM u WHERE c = t.a UNION SELECT a FROM u)", "IN(a, CORRELATED[a])"},
             {"a IN (SELECT a FROM u EXCEPT SELECT a FROM u WHERE c = t.a)", "IN(a, CORRELATED[a])"},
         })
    {
        EXPECT_EQ(c.m_shape, ConditionOf(std::string("SELECT a FROM t WHERE ") + c.m_where)) << c.m_where;
    }
}

} // namespace
} // namespace BuilderTest
