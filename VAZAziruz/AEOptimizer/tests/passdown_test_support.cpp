// The pass-down tests' data store: stored rows, a filter handler that
// filters them itself, and the statements over them.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/DSIExt/DSIExtPassdownInformation.h"
#include "VAZAziruz/DSIExt/DSIExtSimplePivotHandler.h"
#include "VAZAziruz/DSIExt/IPivotHandler.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractTopHandler.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleAggregationHandler.h"
#include "VAZAziruz/DSIExt/DSIExtStoreRefusalException.h"
#include "VAZAziruz/DSIExt/IAggregationHandler.h"
#include "VAZAziruz/DSIExt/ISortHandler.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/DSIExt/IUnionHandler.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/IProjectionHandler.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <functional>

namespace PassdownTest {

namespace {

// Indexed directly by the SEComparisonType of a comparison in Describe, so the texts must stand in
// the order of the enumerators' values: equal, not equal, greater, greater or equal, less, less or
// equal. A changed order would print the wrong operator in the logs and in the conditions the
// tests expect.
const char* const OP_TEXT[] = {"=", "<>", ">", ">=", "<", "<="};

// Every operator is built from == and < alone, so a cell type needs no more than these two. For
// example, 3 >= 3 is computed as !(3 < 3), which is true. NULL is no concern here: the callers
// test for it first.
template <typename T>
bool Compare(const T& in_left, const T& in_right, SEComparisonType in_op)
{
    switch (in_op)
    {
    case SE_COMP_EQ: return in_left == in_right;
    case SE_COMP_NE: return !(in_left == in_right);
    case SE_COMP_GT: return in_right < in_left;
    case SE_COMP_GE: return !(in_left < in_right);
    case SE_COMP_LT: return in_left < in_right;
    case SE_COMP_LE: return !(in_right < in_left);
    }
    // Reached only by a value that is none of the six operators; such a comparison passes no row.
    return false;
}

// The column types whose cells are read through m_integer. CellTest uses it to match a column with
// a number literal, and the aggregation handler to accept an operand.
bool IsInteger(tolva_int16 in_type)
{
    return (SQL_INTEGER == in_type) || (SQL_SMALLINT == in_type) || (SQL_BIGINT == in_type);
}

// Gives a literal its bare text without quotes, a column its name without the table, and anything
// else the number of its node type. So s.a = u.k reads "a = k" and b = 'x' reads "b = x", while a
// + 1 comes out as "kind 32", a text the tests compare with.
std::string ValueText(const AEValueExpr* in_expr)
{
    if (AE_NT_VX_LITERAL == in_expr->GetNodeType())
    {
        return const_cast<AEValueExpr*>(in_expr)->GetAsLiteral()->GetLiteralValue().GetAsUTF8();
    }
    if (AE_NT_VX_NEGATE == in_expr->GetNodeType())
    {
        // A negative number is a negation over an unsigned literal in the tree, so -5 is put
        // together from the sign and the operand's own text.
        return "-" + ValueText(const_cast<AEValueExpr*>(in_expr)->GetAsUnaryValueExpr()->GetOperand());
    }
    if (AE_NT_VX_COLUMN == in_expr->GetNodeType())
    {
        tolva_wstring name;
        in_expr->GetName(name);
        return name.GetAsUTF8();
    }
    return "kind " + std::to_string(in_expr->GetNodeType());
}

// The operands of a comparison are lists too, mostly of one value. One value is printed bare, as
// in "a = 1"; several get parentheses, as in "a IN (1, 3, 4)".
std::string ListText(const AEValueList* in_list)
{
    std::string text;
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        text += (0 == i ? "" : ", ") + ValueText(in_list->GetNode(i));
    }
    return (1 == in_list->GetChildCount()) ? text : "(" + text + ")";
}

// Takes what the policy allows and keeps a test for each taken predicate.
class TestFilterHandler : public DSIExtSimpleBooleanExprHandler
{
public:
    TestFilterHandler(TestStore& io_store, const TestStore::Stored& in_stored, const FilterPolicy& in_policy,
                      std::vector<std::string>& io_log)
        : m_store(io_store), m_stored(in_stored), m_policy(in_policy), m_log(io_log)
    {
    }

    // The log line is written after the base class has worked through the node, since only then is
    // the answer known. Whole conditions count as offers too: for a = 1 AND c = 10 the log reads
    // "refuse: (a = 1 AND c = 10)", "take: a = 1", "take: c = 10", which makes three offers.
    bool Passdown(AEBooleanExpr* in_node) override
    {
        ++m_offers;
        const bool taken = DSIExtSimpleBooleanExprHandler::Passdown(in_node);
        m_log.push_back((taken ? "take: " : "refuse: ") + Describe(in_node));
        return taken;
    }

    // Refused offers use up the limit as well. With m_maxOffers at 2 and a condition a = 1 AND c =
    // 10, the whole AND is the first offer and a = 1 the second, so c = 10 is not offered any more
    // and stays with the engine.
    bool CanHandleMoreClauses() override { return m_offers < m_policy.m_maxOffers; }

    // Applies the tests gathered during the offers. They are joined by AND: a row must pass each
    // of them to get into the new table. The columns stay as they were, so column numbers in the
    // tree remain valid over the result.
    SharedPtr<DSIExtResultSet> TakeResult() override
    {
        // Fails after predicates were already accepted, so that a test can check that the
        // statement still has its whole condition.
        if (m_policy.m_failResult)
        {
            SETHROW_INVALID_OPR("AEOptimizer/tests", "TakeResult");
        }
        // An empty pointer says there is no table to put in place of the old one. That is the
        // answer when nothing was taken, and with m_nullResult also when something was.
        if (m_tests.empty() || m_policy.m_nullResult)
        {
            m_log.push_back("result: none");
            return SharedPtr<DSIExtResultSet>();
        }
        std::vector<TestRow> rows;
        for (const TestRow& row : m_stored.m_rows)
        {
            if (std::all_of(m_tests.begin(), m_tests.end(), [&](const Test& test) { return test(row); }))
            {
                rows.push_back(row);
            }
        }
        m_log.push_back("result: " + std::to_string(rows.size()) + " rows");
        return m_store.Open(m_stored.m_name, m_stored.m_columns, rows);
    }

    bool PassdownColumnToLiteral(DSIExtColumnRef& in_column, AELiteral* in_literal, bool in_negated,
                                 SEComparisonType in_op) override
    {
        if (0 == m_policy.m_ops.count(in_op))
        {
            return false;
        }
        // CellTest answers with an empty function when literal and column do not fit. It must be
        // caught here, because calling an empty std::function in TakeResult would throw.
        Test test = CellTest(in_column.m_colIndex, in_literal, in_negated, in_op);
        if (!test)
        {
            return false;
        }
        m_tests.push_back(test);
        return true;
    }

    // Comparisons between two columns are left to the engine, whatever operators the policy
    // allows.
    bool PassdownColumnToColumn(DSIExtColumnRef&, DSIExtColumnRef&, SEComparisonType) override { return false; }

    // An IN list is taken whole or not at all. The tests are collected in a local list first, so
    // that one unfit literal leaves m_tests untouched; a filter built from part of the list would
    // lose rows that the missing values match.
    bool PassdownColumnInLiterals(DSIExtColumnRef& in_column, LiteralList& in_literals) override
    {
        if (!m_policy.m_in)
        {
            return false;
        }
        std::vector<Test> tests;
        for (const auto& entry : in_literals)
        {
            // The second half of an entry is the sign of the literal: for a IN (-5, 1) the first
            // entry holds the literal 5 and true.
            Test test = CellTest(in_column.m_colIndex, entry.first, entry.second, SE_COMP_EQ);
            if (!test)
            {
                return false;
            }
            tests.push_back(test);
        }
        // The list becomes a single test that passes when one of its values matches, because the
        // entries of m_tests are joined by AND. The local vector is captured by value, as the test
        // runs later, in TakeResult.
        m_tests.push_back([tests](const TestRow& in_row) {
            return std::any_of(tests.begin(), tests.end(), [&](const Test& test) { return test(in_row); });
        });
        return true;
    }

    bool PassdownColumnIsNull(DSIExtColumnRef& in_column, bool in_isNull) override
    {
        if (!m_policy.m_isNull)
        {
            return false;
        }
        // Only the column number is copied into the test. The column reference belongs to the
        // caller and need not exist any more when TakeResult runs the test.
        const tolva_uint16 column = in_column.m_colIndex;
        // One comparison serves both forms: IS NULL passes the cells whose flag is true, IS NOT
        // NULL those whose flag is false.
        m_tests.push_back([column, in_isNull](const TestRow& in_row) { return in_row.at(column).m_isNull == in_isNull; });
        return true;
    }

private:
    typedef std::function<bool(const TestRow&)> Test;

    // A NULL cell passes no comparison; a literal of another type than the
    // column is not taken.
    Test CellTest(tolva_uint16 in_column, AELiteral* in_literal, bool in_negated, SEComparisonType in_op)
    {
        // The type comes from the stored description of the table, and at() throws for a column
        // number the table does not have.
        const tolva_int16 type = m_stored.m_columns.at(in_column).second;
        const std::string text = in_literal->GetLiteralValue().GetAsUTF8();
        if (IsInteger(type) && (PS_LITERAL_USINT == in_literal->GetLiteralType()))
        {
            // The literal carries no sign of its own, so the text "5" with in_negated set becomes
            // -5. A number too large for long long makes stoll throw.
            const tolva_int64 value = (in_negated ? -1 : 1) * std::stoll(text);
            return [in_column, value, in_op](const TestRow& in_row) {
                const TestCell& cell = in_row.at(in_column);
                return !cell.m_isNull && Compare(cell.m_integer, value, in_op);
            };
        }
        // A negated character literal has no meaning as a text comparison, so it is refused along
        // with the other mismatches.
        if ((SQL_VARCHAR == type) && !in_negated && (PS_LITERAL_CHARSTR == in_literal->GetLiteralType()))
        {
            return [in_column, text, in_op](const TestRow& in_row) {
                const TestCell& cell = in_row.at(in_column);
                return !cell.m_isNull && Compare(cell.m_text, text, in_op);
            };
        }
        // The empty function stands for "not taken"; the callers test for it and refuse the
        // predicate.
        return Test();
    }

    TestStore& m_store;
    // A copy of the store's entry, so the handler filters the rows as they were when it was
    // created, whatever is registered in the store later.
    const TestStore::Stored m_stored;
    const FilterPolicy m_policy;
    // Shared with the factory and the other handlers, so the lines of all of them stand in one log
    // in the order of the calls. The log must outlive the handler.
    std::vector<std::string>& m_log;
    std::vector<Test> m_tests;
    // Counts the calls of Passdown, taken or refused, for CanHandleMoreClauses.
    size_t m_offers = 0;
};

// Projects table columns only: every other item is refused, and a column
// of another relation makes it decline the projection.
class TestProjectionHandler : public DSIExtAbstractProjectionHandler
{
public:
    TestProjectionHandler(TestStore& io_store, const TestStore::Stored& in_stored, std::vector<std::string>& io_log)
        : m_store(io_store), m_stored(in_stored), m_log(io_log)
    {
    }

    // Columns are kept in the order offered, and that order becomes the column order of the
    // projected table. A column offered twice is given twice.
    void PassdownColumn(AEColumn* in_node, const tolva_wstring* in_alias) override
    {
        DSIExtColumnRef ref;
        if (!GetTableColRef(in_node, ref))
        {
            // The foreign column cannot be refused on its own because the method returns nothing.
            // The flag is kept instead and makes TakeResult decline the whole projection.
            m_foreign = true;
            m_log.push_back("column: foreign");
            return;
        }
        m_columns.push_back(ref.m_colIndex);
        m_log.push_back("column: " + m_stored.m_columns.at(ref.m_colIndex).first +
                        ((nullptr == in_alias) ? std::string() : " as " + in_alias->GetAsUTF8()));
    }

    SharedPtr<DSIExtResultSet> TakeResult() override
    {
        // Without any column there is nothing to read from the store, so that is declined like a
        // foreign column. The line written here starts with "projection: " as well, so a test that
        // expects no projection lines also notices one that was tried and declined.
        if (m_foreign || m_columns.empty())
        {
            m_log.push_back("projection: none");
            return SharedPtr<DSIExtResultSet>();
        }
        // Position i of the new table holds the stored column m_columns[i], with its name and
        // type. For SELECT b, SUM(c) over s the list is 1, 2 and the new table has the columns b,
        // c.
        Columns columns;
        for (tolva_uint16 column : m_columns)
        {
            columns.push_back(m_stored.m_columns.at(column));
        }
        std::vector<TestRow> rows;
        for (const TestRow& row : m_stored.m_rows)
        {
            TestRow projected;
            for (tolva_uint16 column : m_columns)
            {
                projected.push_back(row.at(column));
            }
            rows.push_back(projected);
        }
        m_log.push_back("projection: " + std::to_string(columns.size()) + " columns");
        // The projection keeps the number and order of the rows, so the refusal point of the
        // source table is passed on unchanged and still falls on the same row.
        return m_store.Open(m_stored.m_name, columns, rows, m_stored.m_refusedAfter);
    }

private:
    TestStore& m_store;
    const TestStore::Stored m_stored;
    std::vector<std::string>& m_log;
    std::vector<tolva_uint16> m_columns;
    bool m_foreign = false;
};

// An in-memory table under its own name, so that two of them can be joined.
class NamedTable : public MemoryTable
{
public:
    NamedTable(const std::string& in_name, const std::vector<DSIResultSetColumn*>& in_columns, std::vector<TestRow> in_rows)
        : MemoryTable(in_columns, std::move(in_rows)), m_name(tolva_wstring::CreateFromUTF8(in_name))
    {
    }

    void GetTableName(tolva_wstring& out_name) override { out_name = m_name; }

private:
    tolva_wstring m_name;
};

// An in-memory table whose server refuses to go on after in_rowsGiven rows
// of each scan.
class RefusingTable : public NamedTable
{
public:
    RefusingTable(const std::string& in_name, const std::vector<DSIResultSetColumn*>& in_columns,
                  std::vector<TestRow> in_rows, int in_rowsGiven)
        : NamedTable(in_name, in_columns, std::move(in_rows)), m_rowsGiven(in_rowsGiven)
    {
    }

protected:
    // Each scan starts its own count. Without the reset a second scan would begin with the count
    // of the first and be refused at another row.
    void MoveToBeforeFirstRow() override
    {
        m_given = 0;
        NamedTable::MoveToBeforeFirstRow();
    }
    bool MoveToNextRow() override
    {
        // The count is compared before it is raised: with m_rowsGiven at 2 the first two calls go
        // through and the third throws, and with 0 the first call throws. The refusal comes before
        // the look at the rows, so a table with exactly that many rows throws too, where it would
        // otherwise report its end.
        if (m_given++ == m_rowsGiven)
        {
            throw DSIExtStoreRefusalException(
                ErrorException(DIAG_GENERAL_ERROR, 100, tolva_wstring("StoreRefused"), std::vector<tolva_wstring>()));
        }
        return NamedTable::MoveToNextRow();
    }

private:
    int m_rowsGiven;
    // Calls of MoveToNextRow since the scan was last set before the first row.
    int m_given = 0;
};

// Turns the name and type pairs into the column descriptions a table's constructor takes. New
// objects are made on each call and the function keeps no hold on them; the callers here hand them
// straight to a new table.
std::vector<DSIResultSetColumn*> Described(const Columns& in_columns)
{
    // Character columns hold up to 64 characters, as a schema map declares
    // them: a grouping or sort stores them in its table.
    std::vector<DSIResultSetColumn*> described;
    for (const auto& column : in_columns)
    {
        DSIColumnMetadata* metadata = new DSIColumnMetadata();
        metadata->m_name = tolva_wstring::CreateFromUTF8(column.first);
        metadata->m_label = metadata->m_name;
        metadata->m_nullable = DSI_NULLABLE;
        metadata->m_charOrBinarySize = 64;
        described.push_back(new DSIResultSetColumn(NewTypeMetadata(column.second), metadata));
    }
    return described;
}

// The rows of two tables side by side, which knows where each input column
// went (or, when told, places none of them).
class JoinedTable : public NamedTable
{
public:
    JoinedTable(const std::string& in_name, const std::vector<DSIResultSetColumn*>& in_columns,
                std::vector<TestRow> in_rows, const DSIExtResultSet* in_left, const DSIExtResultSet* in_right,
                tolva_uint16 in_leftCount, bool in_unmapped)
        : NamedTable(in_name, in_columns, std::move(in_rows)), m_left(in_left), m_right(in_right),
          m_leftCount(in_leftCount), m_unmapped(in_unmapped)
    {
    }

    // Tells the optimiser where a column of an input table is found in the joined row, which is
    // the left row followed by the right one. With s (a, b, c) on the left and u (k, v) on the
    // right, a stays 0, and k, column 0 of u, becomes 3 + 0 = 3.
    tolva_uint16 ResolveColumn(SharedPtr<DSIExtResultSet> in_table, tolva_uint16 in_column) override
    {
        if (m_unmapped)
        {
            // Behaves like a joined table that does not know its inputs; the join test expects a
            // LogicError from the optimiser then.
            return SE_INVALID_COLUMN_NUMBER;
        }
        if (in_table.Get() == m_left)
        {
            return in_column;
        }
        return (in_table.Get() == m_right) ? static_cast<tolva_uint16>(m_leftCount + in_column)
                                           : SE_INVALID_COLUMN_NUMBER;
    }

private:
    // Used only to recognise the input tables by address; they are not read through these
    // pointers.
    const DSIExtResultSet* m_left;
    const DSIExtResultSet* m_right;
    tolva_uint16 m_leftCount;
    bool m_unmapped;
};

// Joins on equalities of a left and a right column, or on TRUE (a cross
// join); a left outer join only on one equality as its whole condition.
class TestJoinHandler : public DSIExtSimpleBooleanExprHandler
{
public:
    TestJoinHandler(TestStore& io_store, SharedPtr<DSIExtResultSet> in_left, SharedPtr<DSIExtResultSet> in_right,
                    AEJoinType in_type, const FilterPolicy& in_policy, std::vector<std::string>& io_log)
        : m_store(io_store), m_left(in_left), m_right(in_right), m_type(in_type), m_policy(in_policy), m_log(io_log)
    {
    }

    bool Passdown(AEBooleanExpr* in_node) override
    {
        const bool taken = DSIExtSimpleBooleanExprHandler::Passdown(in_node);
        m_log.push_back((taken ? "join takes: " : "join refuses: ") + Describe(in_node));
        return taken;
    }
    // The join handler sets no limit of its own, so the clauses of a condition can be offered one
    // after the other.
    bool CanHandleMoreClauses() override { return true; }

    bool PassdownBooleanTrue(AEBooleanTrue*) override
    {
        // TRUE is accepted for an inner join only. The flag lets TakeResult tell a join on TRUE,
        // which has no equalities, from a join where nothing was taken.
        m_onTrue = AE_INNER_JOIN == m_type;
        return m_onTrue;
    }
    bool PassdownColumnToLiteral(DSIExtColumnRef&, AELiteral*, bool, SEComparisonType) override { return false; }
    bool PassdownColumnInLiterals(DSIExtColumnRef&, LiteralList&) override { return false; }
    bool PassdownColumnIsNull(DSIExtColumnRef&, bool) override { return false; }
    bool PassdownColumnToColumn(DSIExtColumnRef& in_left, DSIExtColumnRef& in_right, SEComparisonType in_op) override
    {
        // An inner join may collect several equalities, which must then all hold. A left outer
        // join takes one: a second would have to be part of the match itself, so it is refused
        // while m_equalities already has an entry.
        if ((SE_COMP_EQ != in_op) || ((AE_INNER_JOIN != m_type) && (AE_LEFT_OUTER_JOIN != m_type)) ||
            ((AE_LEFT_OUTER_JOIN == m_type) && !m_equalities.empty()))
        {
            return false;
        }
        // The condition may name the tables in either order. Both s.a = u.k and u.k = s.a are
        // stored as the pair (0, 0), left column first, because TakeResult reads the first number
        // from the left row and the second from the right.
        if ((in_left.m_table.Get() == m_left.Get()) && (in_right.m_table.Get() == m_right.Get()))
        {
            m_equalities.emplace_back(in_left.m_colIndex, in_right.m_colIndex);
            return true;
        }
        if ((in_left.m_table.Get() == m_right.Get()) && (in_right.m_table.Get() == m_left.Get()))
        {
            m_equalities.emplace_back(in_right.m_colIndex, in_left.m_colIndex);
            return true;
        }
        // Both columns come from the same side, or one from a table that is not part of this join.
        return false;
    }

    // Joins by comparing each left row with each right one. With TRUE as the condition there are
    // no equalities to fail, so every pair is kept: the 6 rows of s and 4 of u give 24.
    SharedPtr<DSIExtResultSet> TakeResult() override
    {
        // Both tables are known to the store, because CreateJoinHandler makes this handler only
        // after finding them; the pointers are used below without another check.
        const TestStore::Stored* left = m_store.Find(m_left.Get());
        const TestStore::Stored* right = m_store.Find(m_right.Get());
        if (m_equalities.empty() && !m_onTrue)
        {
            m_log.push_back("join: none");
            return SharedPtr<DSIExtResultSet>();
        }
        Columns columns = left->m_columns;
        columns.insert(columns.end(), right->m_columns.begin(), right->m_columns.end());
        std::vector<TestRow> rows;
        for (const TestRow& l : left->m_rows)
        {
            bool matched = false;
            for (const TestRow& r : right->m_rows)
            {
                bool equal = true;
                for (const auto& eq : m_equalities)
                {
                    const TestCell& a = l.at(eq.first);
                    const TestCell& b = r.at(eq.second);
                    // NULL equals nothing, not even another NULL, so the NULL in s.a does not meet
                    // the NULL in u.k. Number and text are both compared, which lets the same line
                    // serve integer and character columns.
                    equal = equal && !a.m_isNull && !b.m_isNull && (a.m_integer == b.m_integer) && (a.m_text == b.m_text);
                }
                if (equal)
                {
                    matched = true;
                    TestRow row = l;
                    row.insert(row.end(), r.begin(), r.end());
                    rows.push_back(row);
                }
            }
            // A left row without a partner is kept once, filled up with NULL to the full width.
            // For s LEFT OUTER JOIN u on a = k the values 1, 3 and 4 match, and 2, NULL and -5 are
            // filled up, which gives 6 rows.
            if (!matched && (AE_LEFT_OUTER_JOIN == m_type))
            {
                TestRow row = l;
                row.resize(columns.size(), TestCell::Null());
                rows.push_back(row);
            }
        }
        m_log.push_back("join: " + std::to_string(rows.size()) + " rows");
        // Registers a JoinedTable instead of calling Open, which would build a table without the
        // mapping of ResolveColumn. Being registered, the result can be found again, so a filter
        // handler can be made for what the join left over.
        return m_store.Register(
            SharedPtr<DSIExtResultSet>(new JoinedTable(left->m_name + right->m_name, Described(columns), rows,
                                                       m_left.Get(), m_right.Get(),
                                                       static_cast<tolva_uint16>(left->m_columns.size()),
                                                       m_policy.m_joinUnmapped)),
            left->m_name + right->m_name, columns, rows);
    }

private:
    TestStore& m_store;
    SharedPtr<DSIExtResultSet> m_left;
    SharedPtr<DSIExtResultSet> m_right;
    AEJoinType m_type;
    const FilterPolicy m_policy;
    std::vector<std::string>& m_log;
    // Pairs of column numbers, the left table's first, each counted within its own table.
    std::vector<std::pair<tolva_uint16, tolva_uint16>> m_equalities;
    bool m_onTrue = false;
};

// UNION ALL of two stored tables: the left rows, then the right ones.
class TestUnionHandler : public IUnionHandler
{
public:
    TestUnionHandler(TestStore& io_store, std::vector<std::string>& io_log) : m_store(io_store), m_log(io_log) {}

    SharedPtr<DSIExtResultSet> Passdown(AEUnion* in_node) override
    {
        const TestStore::Stored* left = m_store.Find(in_node->GetLeftOperand()->GetAsTable()->GetTable().Get());
        const TestStore::Stored* right = m_store.Find(in_node->GetRightOperand()->GetAsTable()->GetTable().Get());
        // A UNION without ALL has to remove duplicates, which this handler does not do, so it is
        // refused, as is a union with an operand the store does not know. The check is made here
        // because CreateUnionHandler gets no tables to look at.
        if (!in_node->IsAllOptPresent() || (nullptr == left) || (nullptr == right))
        {
            m_log.push_back("union: refused");
            return SharedPtr<DSIExtResultSet>();
        }
        std::vector<TestRow> rows = left->m_rows;
        rows.insert(rows.end(), right->m_rows.begin(), right->m_rows.end());
        m_log.push_back("union: " + std::to_string(rows.size()) + " rows");
        // The result takes its name and column descriptions from the left operand; the right rows
        // are appended as they are.
        return m_store.Open(left->m_name, left->m_columns, rows);
    }

private:
    TestStore& m_store;
    std::vector<std::string>& m_log;
};

// The first rows of a stored table, after skipping some when told it can.
class TestTopHandler : public DSIExtAbstractTopHandler
{
public:
    TestTopHandler(TestStore& io_store, SharedPtr<DSIExtResultSet> in_table, bool in_skip,
                   std::vector<std::string>& io_log)
        : DSIExtAbstractTopHandler(in_table), m_store(io_store), m_skip(in_skip), m_log(io_log)
    {
    }

    SharedPtr<DSIExtResultSet> PassdownTopN(SharedPtr<DSIExtResultSet> in_table, size_t in_count) override
    {
        return Limited(in_table, 0, in_count);
    }
    SharedPtr<DSIExtResultSet> PassdownSkipMTopN(SharedPtr<DSIExtResultSet> in_table, size_t in_skip,
                                                 size_t in_count) override
    {
        // When the policy does not allow skipping, the answer is left to the base class.
        return m_skip ? Limited(in_table, in_skip, in_count)
                      : DSIExtAbstractTopHandler::PassdownSkipMTopN(in_table, in_skip, in_count);
    }

private:
    // Works on the rows in their stored order. Over the 6 rows of s, skip 4 and count 3 give the
    // last 2 rows; a skip past the end or a count of 0 gives an empty table, not an empty pointer.
    // The table must be one the store knows.
    SharedPtr<DSIExtResultSet> Limited(SharedPtr<DSIExtResultSet> in_table, size_t in_skip, size_t in_count)
    {
        const TestStore::Stored* stored = m_store.Find(in_table.Get());
        std::vector<TestRow> rows;
        for (size_t i = in_skip; (i < stored->m_rows.size()) && (rows.size() < in_count); ++i)
        {
            rows.push_back(stored->m_rows[i]);
        }
        m_log.push_back("top: skip " + std::to_string(in_skip) + ", " + std::to_string(in_count));
        return m_store.Open(stored->m_name, stored->m_columns, rows);
    }

    TestStore& m_store;
    bool m_skip;
    std::vector<std::string>& m_log;
};

// Groups a stored table by plain columns and aggregates integer columns;
// the output columns follow the aggregation list.
class TestAggregationHandler : public DSIExtSimpleAggregationHandler
{
public:
    TestAggregationHandler(TestStore& io_store, const TestStore::Stored& in_stored, std::vector<std::string>& io_log,
                           int in_refusedAfter)
        : m_store(io_store), m_stored(in_stored), m_log(io_log), m_refusedAfter(in_refusedAfter)
    {
    }

    bool SetAggregateFn(SEAggrFunctionID in_fn) override
    {
        // COUNT(*) is the one function accepted without an operand. It reads no cell, so the
        // column number 0 in its entry is a filler that Compute does not look at.
        m_outputs.push_back(Output{in_fn, 0, false});
        return SE_FUNCT_COUNT_STAR == in_fn;
    }
    using DSIExtSimpleAggregationHandler::SetAggregateFn;
    // Accepts COUNT, SUM, MIN and MAX over an integer column without DISTINCT. Hence
    // COUNT(DISTINCT a) and MAX(b) on a character column stay with the engine.
    bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column, bool in_isDistinct) override
    {
        const bool taken = !in_isDistinct && IsInteger(m_stored.m_columns.at(in_column).second) &&
                           ((SE_FUNCT_COUNT == in_fn) || (SE_FUNCT_SUM == in_fn) || (SE_FUNCT_MIN == in_fn) ||
                            (SE_FUNCT_MAX == in_fn));
        m_outputs.push_back(Output{in_fn, in_column, false});
        return taken;
    }
    bool SetAggregateLiteral(SEAggrFunctionID, AELiteral*, bool) override { return false; }
    bool SetGroupingColumn(tolva_uint16 in_column) override
    {
        // The function in this entry is a filler: Compute looks at m_isGroup first. Grouping
        // columns and aggregates share one list, so the order of the calls is the column order of
        // the result.
        m_outputs.push_back(Output{SE_FUNCT_COUNT, in_column, true});
        return true;
    }

    // Sorts the rows into groups by their key, then computes one output row for each group. The
    // map orders the groups by the key's text, so 10 comes before 2; whoever compares the rows
    // should not count on numeric order.
    SharedPtr<DSIExtResultSet> CreateResult() override
    {
        std::map<std::vector<std::string>, std::vector<const TestRow*>> groups;
        for (const TestRow& row : m_stored.m_rows)
        {
            std::vector<std::string> key;
            for (const Output& output : m_outputs)
            {
                if (output.m_isGroup)
                {
                    const TestCell& cell = row.at(output.m_column);
                    // NULLs share one key and so form one group. The marker cannot be mistaken for
                    // a value, because the other keys start with a digit or a minus sign: 1 gives
                    // "1|" followed by the cell's text.
                    key.push_back(cell.m_isNull ? "\x01" : std::to_string(cell.m_integer) + "|" + cell.m_text);
                }
            }
            // The pointers lead into m_stored, which is a constant member, so they hold for the
            // whole computation.
            groups[key].push_back(&row);
        }
        // An aggregation without grouping gives one row even over an empty table, for example 0
        // for COUNT(*) and NULL for SUM. With a grouping column an empty table has no groups and
        // the result no rows.
        if (groups.empty() && std::none_of(m_outputs.begin(), m_outputs.end(), [](const Output& in_output) {
                return in_output.m_isGroup;
            }))
        {
            groups[std::vector<std::string>()];
        }
        Columns columns;
        for (const Output& output : m_outputs)
        {
            // A grouping column keeps the name and type it had in the table; an aggregate is
            // called "agg" and is an integer, which fits because only integer operands are
            // accepted.
            columns.emplace_back(output.m_isGroup ? m_stored.m_columns.at(output.m_column)
                                                  : std::make_pair(std::string("agg"), static_cast<tolva_int16>(SQL_INTEGER)));
        }
        std::vector<TestRow> rows;
        for (const auto& group : groups)
        {
            TestRow out;
            for (const Output& output : m_outputs)
            {
                out.push_back(Compute(output, group.second));
            }
            rows.push_back(out);
        }
        m_log.push_back("aggregate: " + std::to_string(rows.size()) + " rows");
        return m_store.Open(m_stored.m_name, columns, rows, m_refusedAfter);
    }

private:
    struct Output
    {
        SEAggrFunctionID m_fn;
        tolva_uint16 m_column;
        bool m_isGroup;
    };

    // Computes one cell of a group. In s the group b = 'y' has the c values NULL and 60: COUNT(*)
    // is 2, COUNT(c) is 1 and SUM(c) is 60.
    TestCell Compute(const Output& in_output, const std::vector<const TestRow*>& in_rows) const
    {
        if (in_output.m_isGroup)
        {
            // The rows of a group agree on its grouping columns, so the first one will do. There
            // is a first one: the group without rows is made only when there is no grouping
            // column.
            return in_rows.front()->at(in_output.m_column);
        }
        if (SE_FUNCT_COUNT_STAR == in_output.m_fn)
        {
            return TestCell::Int(static_cast<tolva_int64>(in_rows.size()));
        }
        std::vector<tolva_int64> values;
        for (const TestRow* row : in_rows)
        {
            if (!row->at(in_output.m_column).m_isNull)
            {
                values.push_back(row->at(in_output.m_column).m_integer);
            }
        }
        if (SE_FUNCT_COUNT == in_output.m_fn)
        {
            return TestCell::Int(static_cast<tolva_int64>(values.size()));
        }
        // Over nothing but NULLs the SUM, MIN and MAX are NULL, while COUNT was answered above
        // with 0. The test also keeps min_element and max_element below from giving the end of an
        // empty list, which must not be read.
        if (values.empty())
        {
            return TestCell::Null();
        }
        if (SE_FUNCT_SUM == in_output.m_fn)
        {
            tolva_int64 sum = 0;
            for (tolva_int64 value : values)
            {
                sum += value;
            }
            return TestCell::Int(sum);
        }
        return TestCell::Int((SE_FUNCT_MIN == in_output.m_fn) ? *std::min_element(values.begin(), values.end())
                                                               : *std::max_element(values.begin(), values.end()));
    }

    TestStore& m_store;
    const TestStore::Stored m_stored;
    std::vector<std::string>& m_log;
    // Handed to Open for the result: a negative number gives an ordinary table, any other the
    // number of rows given before the refusal.
    int m_refusedAfter;
    std::vector<Output> m_outputs;
};

// Sorts a stored table's rows by every key (NULL lowest); order kind 0.
class TestSortHandler : public ISortHandler
{
public:
    TestSortHandler(TestStore& io_store, const TestStore::Stored& in_stored, std::vector<std::string>& io_log)
        : m_store(io_store), m_stored(in_stored), m_log(io_log)
    {
    }

    // Remembers the keys for TakeResult, which must come later, and returns how many of them it
    // takes, here the whole list.
    tolva_uint16 Passdown(AESort* in_node, tolva_int32& io_orderKind) override
    {
        m_specs = in_node->GetSortSpecs();
        io_orderKind = 0;
        m_log.push_back("sort: " + std::to_string(m_specs.size()) + " keys");
        return static_cast<tolva_uint16>(m_specs.size());
    }

    SharedPtr<DSIExtResultSet> TakeResult() override
    {
        std::vector<TestRow> rows = m_stored.m_rows;
        // Orders two cells ascending. Two NULLs count as equal, since neither is less than the
        // other, which std::stable_sort needs for a valid order. The numbers are compared first
        // and the texts only when those are the same, so one function serves both kinds of column.
        const auto less = [](const TestCell& in_left, const TestCell& in_right) {
            if (in_left.m_isNull || in_right.m_isNull)
            {
                return in_left.m_isNull && !in_right.m_isNull;
            }
            return (in_left.m_integer != in_right.m_integer) ? (in_left.m_integer < in_right.m_integer)
                                                             : (in_left.m_text < in_right.m_text);
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const TestRow& in_left, const TestRow& in_right) {
            for (const SESortSpec& spec : m_specs)
            {
                const TestCell& l = in_left.at(spec.m_column);
                const TestCell& r = in_right.at(spec.m_column);
                // The first key on which the rows differ decides; equal cells pass on to the next
                // key. For a descending key the operands change places, which also moves NULL to
                // the end: a DESC over s gives 4, 3, 2, 1, -5, NULL.
                if (less(l, r) || less(r, l))
                {
                    return spec.m_isAscending ? less(l, r) : less(r, l);
                }
            }
            // Rows equal on all keys are not less than each other and keep their stored order, as
            // the sort is stable.
            return false;
        });
        return m_store.Open(m_stored.m_name, m_stored.m_columns, rows);
    }

private:
    TestStore& m_store;
    const TestStore::Stored m_stored;
    std::vector<std::string>& m_log;
    std::vector<SESortSpec> m_specs;
};

} // namespace

// Builds a table over the given rows and makes it known to the store, so that handlers can be
// created for it in turn. This is how one pass-down builds on another, such as a projection over a
// filtered table.
SharedPtr<DSIExtResultSet> TestStore::Open(const std::string& in_name, const Columns& in_columns,
                                          const std::vector<TestRow>& in_rows, int in_refusedAfter)
{
    SharedPtr<DSIExtResultSet> table(
        (in_refusedAfter < 0) ? new NamedTable(in_name, Described(in_columns), in_rows)
                              : new RefusingTable(in_name, Described(in_columns), in_rows, in_refusedAfter));
    SharedPtr<DSIExtResultSet> registered = Register(table, in_name, in_columns, in_rows);
    // Must follow Register, which writes a fresh entry without this number. The projection handler
    // reads it to give its own table the same refusal point.
    m_tables[registered.Get()].m_refusedAfter = in_refusedAfter;
    return registered;
}

SharedPtr<DSIExtResultSet> TestStore::Register(SharedPtr<DSIExtResultSet> in_table, const std::string& in_name,
                                              const Columns& in_columns, const std::vector<TestRow>& in_rows)
{
    // Named columns, as a data store describes its columns: a derived table
    // or a common table expression over them can name them.
    IColumns* columns = in_table->GetSelectColumns();
    for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        DSIResultSetColumn* column = dynamic_cast<DSIResultSetColumn*>(columns->GetColumn(i));
        // Columns of another class have no description to change and are passed over.
        if (nullptr != column)
        {
            // The description is handed out as constant, but the names have to be set on the
            // table's own copy of it, hence the cast.
            DSIColumnMetadata& description = const_cast<DSIColumnMetadata&>(column->GetColumnMetadata());
            description.m_unnamed = false;
            description.m_tableName = tolva_wstring::CreateFromUTF8(in_name);
        }
    }
    // The address of the table is the key under which Find looks it up. Assigning replaces an
    // entry that an earlier table at the same address may have left behind.
    m_tables[in_table.Get()] = Stored{in_name, in_columns, in_rows};
    return in_table;
}

// Gives a null pointer for a table that did not come from this store; the factory then creates no
// handler. The result points into the store's own map, which is why most handlers take a copy.
const TestStore::Stored* TestStore::Find(const DSIExtResultSet* in_table) const
{
    auto found = m_tables.find(in_table);
    return (m_tables.end() == found) ? nullptr : &found->second;
}

void TestFactory::SetParameterSetCount(size_t in_count)
{
    // The base class must store the count first, because the log line reads it back through
    // GetParameterSetCount.
    DSIExtOperationHandlerFactory::SetParameterSetCount(in_count);
    m_log.push_back("sets: " + std::to_string(GetParameterSetCount()));
}

// An empty pointer means that the store offers no handler for this table. Filters have no switch
// in the policy: a handler is made for each stored table, and the policy then decides clause by
// clause.
AutoPtr<IBooleanExprHandler> TestFactory::CreateFilterHandler(SharedPtr<DSIExtResultSet> in_table)
{
    const TestStore::Stored* stored = m_store.Find(in_table.Get());
    if (nullptr == stored)
    {
        return AutoPtr<IBooleanExprHandler>();
    }
    return AutoPtr<IBooleanExprHandler>(new TestFilterHandler(m_store, *stored, m_policy, m_log));
}

AutoPtr<IProjectionHandler> TestFactory::CreateProjectionHandler(SharedPtr<DSIExtResultSet> in_table)
{
    const TestStore::Stored* stored = m_store.Find(in_table.Get());
    // Needs both the policy's switch and a table of the store; the same pair of conditions guards
    // the top, aggregation, sort and pivot handlers.
    if (!m_policy.m_project || (nullptr == stored))
    {
        return AutoPtr<IProjectionHandler>();
    }
    return AutoPtr<IProjectionHandler>(new TestProjectionHandler(m_store, *stored, m_log));
}

AutoPtr<ITopHandler> TestFactory::CreateTopHandler(SharedPtr<DSIExtResultSet> in_table)
{
    if (!m_policy.m_top || (nullptr == m_store.Find(in_table.Get())))
    {
        return AutoPtr<ITopHandler>();
    }
    return AutoPtr<ITopHandler>(new TestTopHandler(m_store, in_table, m_policy.m_skip, m_log));
}

AutoPtr<IAggregationHandler> TestFactory::CreateAggregationHandler(SharedPtr<DSIExtResultSet> in_table)
{
    const TestStore::Stored* stored = m_store.Find(in_table.Get());
    if (!m_policy.m_aggregate || (nullptr == stored))
    {
        return AutoPtr<IAggregationHandler>();
    }
    return AutoPtr<IAggregationHandler>(new TestAggregationHandler(m_store, *stored, m_log, m_policy.m_aggregateRefusedAfter));
}

AutoPtr<ISortHandler> TestFactory::CreateSortHandler(SharedPtr<DSIExtResultSet> in_table)
{
    const TestStore::Stored* stored = m_store.Find(in_table.Get());
    if (!m_policy.m_sort || (nullptr == stored))
    {
        return AutoPtr<ISortHandler>();
    }
    return AutoPtr<ISortHandler>(new TestSortHandler(m_store, *stored, m_log));
}

AutoPtr<IUnionHandler> TestFactory::CreateUnionHandler()
{
    // No table is passed in, so only the switch is tested here; the handler looks for the operands
    // itself.
    return m_policy.m_union ? AutoPtr<IUnionHandler>(new TestUnionHandler(m_store, m_log)) : AutoPtr<IUnionHandler>();
}

namespace {

// Takes SUM of a column and whatever else the PIVOT holds; answers with the
// policy's prepared table.
class TestPivotHandler : public DSIExtSimplePivotHandler
{
public:
    TestPivotHandler(TestStore& io_store, const FilterPolicy& in_policy, std::vector<std::string>& io_log)
        : m_store(io_store), m_policy(in_policy), m_log(io_log)
    {
    }

    // The PIVOT is not computed: the rows and columns are those the test put into the policy,
    // whatever the statement asked for.
    SharedPtr<DSIExtResultSet> CreateResult() override
    {
        m_log.push_back("pivot: " + std::to_string(m_policy.m_pivotRows.size()) + " rows");
        return m_store.Open("pivoted", m_policy.m_pivotColumns, m_policy.m_pivotRows);
    }
    // Of the aggregates only SUM over a column is accepted, through SetAggregateColumn; functions
    // without an operand and those over a literal are refused.
    bool SetAggregateFn(SEAggrFunctionID) override { return false; }
    using DSIExtSimplePivotHandler::SetAggregateFn;
    bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16) override { return SE_FUNCT_SUM == in_fn; }
    bool SetAggregateLiteral(SEAggrFunctionID, AELiteral&) override { return false; }
    bool SetColumnReferenceList(AEValueList*) override { return true; }
    bool SetPivotColumnList(AEPivotColumnList*) override { return true; }
    bool SetGroupbyColumns(const DSI::DSIResultSetColumns&) override { return true; }
    bool SetPivotMeasureColumns(const DSI::DSIResultSetColumns&) override { return true; }
    bool SetTableName(const tolva_wstring&) override { return true; }

private:
    TestStore& m_store;
    // A reference, not a copy, unlike in the filter handler: the policy has to live as long as
    // this handler.
    const FilterPolicy& m_policy;
    std::vector<std::string>& m_log;
};

} // namespace

AutoPtr<IPivotHandler> TestFactory::CreatePivotHandler(SharedPtr<DSIExtResultSet> in_table)
{
    if (!m_policy.m_pivot || (nullptr == m_store.Find(in_table.Get())))
    {
        return AutoPtr<IPivotHandler>();
    }
    return AutoPtr<IPivotHandler>(new TestPivotHandler(m_store, m_policy, m_log));
}

AutoPtr<IBooleanExprHandler> TestFactory::CreateJoinHandler(SharedPtr<DSIExtResultSet> in_left,
                                                            SharedPtr<DSIExtResultSet> in_right, AEJoinType in_type)
{
    // Both inputs must be tables of the store, because the join handler reads the rows of both
    // without checking again.
    if (!m_policy.m_join || (nullptr == m_store.Find(in_left.Get())) || (nullptr == m_store.Find(in_right.Get())))
    {
        return AutoPtr<IBooleanExprHandler>();
    }
    return AutoPtr<IBooleanExprHandler>(new TestJoinHandler(m_store, in_left, in_right, in_type, m_policy, m_log));
}

namespace {

// What the store could take, as the optimiser asks before moving a filter
// next to a table under a join: the kinds of predicate over a column that
// the filter handler reduces (comparisons under its operators, IN lists,
// IS [NOT] NULL), and joins when it joins.
class TestPassdownInformation : public DSIExtPassdownInformation
{
public:
    explicit TestPassdownInformation(const FilterPolicy& in_policy) : m_policy(in_policy) {}

    // Judges a predicate by its kind, without looking at the operands. A yes is no promise: a = c
    // passes here when equality is allowed, yet the filter handler refuses to compare two columns.
    bool CanHandlePassdown(AEBooleanExpr* in_filter) override
    {
        // A condition that reads no column, such as one between literals, has no table it could be
        // moved to.
        if (!AETreeSearcher::FindNodeTypeInTree(AE_NT_VX_COLUMN, in_filter))
        {
            return false;
        }
        switch (in_filter->GetNodeType())
        {
        case AE_NT_BX_COMPARISON:
            return 0 != m_policy.m_ops.count(in_filter->GetAsComparison()->GetComparisonOp());
        case AE_NT_BX_INPREDICATE:
            return m_policy.m_in;
        case AE_NT_BX_NULLPREDICATE:
            return m_policy.m_isNull;
        // IS NOT NULL is a NOT over a null predicate in the tree, so that one form of NOT is
        // accepted; NOT over anything else is refused, and so are AND and OR by the default.
        case AE_NT_BX_NOT:
            return m_policy.m_isNull &&
                   (AE_NT_BX_NULLPREDICATE == in_filter->GetAsNot()->GetOperand()->GetNodeType());
        default:
            return false;
        }
    }
    bool CanHandlePassdown(AERelationalExpr*) override { return m_policy.m_join; }

private:
    const FilterPolicy m_policy;
};

} // namespace

// Sets up the tables s and u and, if wanted, the factory. Without a factory the engine does all
// the work itself, which gives the tests their expected rows. The functions stored in the engine
// capture this, so the object must stay at its address while statements run.
PassdownObjects::PassdownObjects(bool in_withFactory, FilterPolicy in_policy,
                                 const std::function<void(EngineTestDataEngine&)>& in_setUp)
    : m_policy(in_policy), m_sql(in_setUp)
{
    const Columns sColumns{{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}, {"c", SQL_INTEGER}};
    // Each column of s has one NULL, and a has a negative number, so that NULL handling and signed
    // literals show up in the results. Many expected rows in the tests are counted from these
    // values, so a change here reaches them all.
    const std::vector<TestRow> sRows{{TestCell::Int(1), TestCell::Text("x"), TestCell::Int(10)},
                                     {TestCell::Int(2), TestCell::Text("y"), TestCell::Null()},
                                     {TestCell::Int(3), TestCell::Text("x"), TestCell::Int(30)},
                                     {TestCell::Int(4), TestCell::Null(), TestCell::Int(40)},
                                     {TestCell::Null(), TestCell::Text("z"), TestCell::Int(50)},
                                     {TestCell::Int(-5), TestCell::Text("y"), TestCell::Int(60)}};
    const Columns uColumns{{"k", SQL_INTEGER}, {"v", SQL_VARCHAR}};
    // The keys 1, 3 and 4 occur in s.a, while 2 and -5 of s find no partner; the NULL key must
    // match nothing.
    const std::vector<TestRow> uRows{{TestCell::Int(1), TestCell::Text("one")},
                                     {TestCell::Int(3), TestCell::Text("three")},
                                     {TestCell::Int(4), TestCell::Text("four")},
                                     {TestCell::Null(), TestCell::Text("none")}};
    auto add = [this](const std::string& in_name, const Columns& in_columns, const std::vector<TestRow>& in_rows) {
        EngineTestTable table;
        table.m_identifier = Named("<NULL>", "<NULL>", in_name);
        // The rows are captured by value and a new table is registered whenever the engine opens
        // this one, so no scan position is shared between two uses.
        table.m_open = [this, in_name, in_columns, in_rows]() { return m_store.Open(in_name, in_columns, in_rows); };
        m_sql.m_objects.m_engine->m_tables.push_back(table);
    };
    // Writable, and names kept as written, as the statements here expect.
    DSIConnection* connection = m_sql.m_objects.m_objects.m_connection.Get();
    DSIPropertyUtilities::SetReadOnly(connection, false);
    connection->SetProperty(DSI_CONN_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(SQL_IC_MIXED));
    connection->SetProperty(DSI_CONN_QUOTED_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(SQL_IC_MIXED));
    add("s", sColumns, sRows);
    add("u", uColumns, uRows);
    if (in_withFactory)
    {
        // The factories made here share the object's store, policy and log, so the log grows over
        // all the statements run on this object.
        m_sql.m_objects.m_engine->m_makeFactory = [this]() {
            return AutoPtr<DSIExtOperationHandlerFactory>(new TestFactory(m_store, m_policy, m_log));
        };
        m_sql.m_objects.m_engine->m_makePassdownInfo = [this]() {
            return static_cast<DSIExtPassdownInformation*>(new TestPassdownInformation(m_policy));
        };
    }
}

// Sorting lets the rows be compared whatever order the engine or the store gave them in, which
// also means that an ORDER BY is not checked by it. The cells are compared as text: "-5" comes
// before "1", and "<NULL>" after the digits.
Rows PassdownObjects::SortedRows(const std::string& in_sql)
{
    Rows rows = m_sql.RunOrState(in_sql);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Writes a condition as the text used in the logs and in the expected values of the tests, so a
// change of wording here has to be made there too. The getters need a node that is not constant,
// hence the cast; nothing is modified.
std::string Describe(const AEBooleanExpr* in_node)
{
    AEBooleanExpr* node = const_cast<AEBooleanExpr*>(in_node);
    switch (node->GetNodeType())
    {
    case AE_NT_BX_COMPARISON:
    {
        AEComparison* comparison = node->GetAsComparison();
        return ListText(comparison->GetLeftOperand()) + " " + OP_TEXT[comparison->GetComparisonOp()] + " " +
               ListText(comparison->GetRightOperand());
    }
    case AE_NT_BX_NULLPREDICATE:
        return ListText(node->GetAsNullPredicate()->GetOperand()) + " IS NULL";
    case AE_NT_BX_NOT:
    {
        // IS NOT NULL has no node of its own. Without this case it would read "NOT b IS NULL".
        AEBooleanExpr* operand = node->GetAsNot()->GetOperand();
        if (AE_NT_BX_NULLPREDICATE == operand->GetNodeType())
        {
            return ListText(operand->GetAsNullPredicate()->GetOperand()) + " IS NOT NULL";
        }
        return "NOT " + Describe(operand);
    }
    case AE_NT_BX_INPREDICATE:
    {
        AEInPredicate* in = node->GetAsInPredicate();
        const AENode* right = in->GetRightOperand();
        // An IN over a sub-query has no value list on its right side, so only the word is printed
        // for it.
        return ListText(in->GetLeftOperand()) + " IN " +
               ((AE_NT_VALUELIST == right->GetNodeType())
                    ? ListText(const_cast<AENode*>(right)->GetAsValueList())
                    : std::string("sub-query"));
    }
    case AE_NT_BX_AND:
        // Parentheses go around the whole chain of ANDs, not around each pair, since
        // DescribeClauses flattens it.
        return "(" + DescribeClauses(node) + ")";
    case AE_NT_BX_OR:
        return "(" + Describe(node->GetAsOr()->GetLeftOperand()) + " OR " + Describe(node->GetAsOr()->GetRightOperand()) +
               ")";

    default:
        // Predicates without a text of their own show their node type's number: a LIKE reads "kind
        // 6" in the tests, and the TRUE left in a DELETE whose condition was taken reads "kind 2".
        return "kind " + std::to_string(node->GetNodeType());
    }
}

// Prints the clauses of a condition from left to right without outer parentheses. Both (a AND b)
// AND c and a AND (b AND c) give "a AND b AND c", so the tests do not depend on how the optimiser
// nests the rest.
std::string DescribeClauses(const AEBooleanExpr* in_node)
{
    AEBooleanExpr* node = const_cast<AEBooleanExpr*>(in_node);
    if (AE_NT_BX_AND != node->GetNodeType())
    {
        return Describe(node);
    }
    AEAnd* andNode = node->GetAsAnd();
    return DescribeClauses(andNode->GetLeftOperand()) + " AND " + DescribeClauses(andNode->GetRightOperand());
}

// Lists the conditions of the selections still in the tree in the walker's order, separated by " |
// ", as in "a = 1 | kind 6" for an outer query and its derived table. An empty text means that no
// selection is left. The search condition of a DELETE or UPDATE is not a selection and does not
// appear.
std::string SelectConditions(AEStatement* in_statement)
{
    std::string conditions;
    for (AETreeWalker walker(in_statement); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_SELECT == node->GetNodeType())
        {
            conditions += (conditions.empty() ? "" : " | ") +
                          DescribeClauses(node->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond());
        }
    }
    return conditions;
}

} // namespace PassdownTest
