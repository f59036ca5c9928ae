// Predicates over subqueries (ANY, ALL, IN), over value lists, LIKE, IS NULL,
// EXISTS and screening, built by hand over the in-memory table, with
// three-valued answers and the factories' refusals.
#include "etree_test_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/ETree/Boolean/ETExistsPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETInSQPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETInVLPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETLikePredicate.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/Boolean/ETNullPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETQuantifiedComparison.h"
#include "VAZAziruz/ETree/Boolean/ETScreeningPredicate.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"

#include <cstring>
#include <optional>

using namespace ETreeTest;

namespace {

// Builds boolean predicate nodes directly or through ETComparisonFactory, evaluates them and
// checks both the answer and the work done to reach it. Expected answers are written as the
// letters T, F and U, and tables of cases drive most tests. Subquery operands are real table
// leaves over an in-memory store that logs its reads, so a test can prove where a scan stopped.
// Counting functors and LIKE matchers do the same for value lists and patterns. Nodes follow the
// order Open, Evaluate, Close, and the counters they point at have to outlive them.
typedef std::optional<tolva_int32> Int;
// An empty optional stands for SQL NULL in the case tables; IntCell turns it into a null cell.
const Int NUL;

TestCell IntCell(const Int& in_value)
{
    // Tests whether the optional holds a value, not whether that value is nonzero, so 0 becomes an
    // ordinary cell and only an empty optional becomes NULL.
    return in_value ? TestCell::Of<tolva_int32>(*in_value) : TestCell::Null();
}

char Letter(ETBoolean in_answer)
{
    // Indexes the literal by the answer's numeric value, which ties the order of the letters to
    // the order true, false, unknown. The LIKE test relies on the same order when it turns a
    // letter back into an answer.
    return "TFU"[in_answer];
}

// A one-column subquery over the in-memory table; the table is kept to count
// what was read.
struct Subquery
{
    // The second column exists only to be left alone: a predicate that read it would leave an
    // entry with m_column 1 in the store's log.
    Subquery(tolva_int16 in_sqlType, const std::vector<TestCell>& in_cells)
    {
        std::vector<TestRow> rows;
        for (const TestCell& cell : in_cells)
        {
            rows.push_back({cell, TestCell::Of<tolva_int32>(0)});
        }
        m_store = NewTable({{"c", in_sqlType}, {"other", SQL_INTEGER}}, rows);
    }

    AutoPtr<ETRelationalExpr> Relation() const
    {
        // Each call wraps the same store in a new leaf, so several predicates can be built from
        // one Subquery and their reads add up in one log. Making a second SharedPtr from the raw
        // pointer requires the reference count to live in the object itself. The false flag means
        // this is not an outer join operand.
        return AutoPtr<ETRelationalExpr>(new ETTable(SharedPtr<DSIExtResultSet>(m_store.Get()), false));
    }

    // Counts log entries since the store was made. Nothing here clears the log, so a second
    // evaluation adds to the first one's count.
    size_t Reads() const { return m_store->m_reads.size(); }

    SharedPtr<ETTestTable> m_store;
};

std::vector<TestCell> IntCells(const std::vector<Int>& in_values)
{
    // Keeps the order of the input, which matters because the expected read counts depend on where
    // the deciding row stands.
    std::vector<TestCell> cells;
    for (const Int& value : in_values)
    {
        cells.push_back(IntCell(value));
    }
    return cells;
}

std::vector<TestCell> NarrowCells(const std::vector<std::optional<std::string>>& in_values)
{
    std::vector<TestCell> cells;
    for (const auto& value : in_values)
    {
        // An empty string stays a real, zero-length cell here; only an empty optional becomes
        // NULL. The tests of the null treatment need the two kept apart.
        cells.push_back(value ? TestCell::Narrow(*value) : TestCell::Null());
    }
    return cells;
}

// Equality of two signed 32-bit values, as a data store's functor would
// compare them; counts its calls.
class IntEqualFunctor : public DSIExtBinaryBooleanFunctor
{
public:
    // Keeps only the pointer, so the counter must live longer than the functor and than the
    // predicate that owns it.
    explicit IntEqualFunctor(int* io_calls) : m_calls(io_calls) {}

    // Answers true or false but never unknown, and looks at no null flag. The predicate that calls
    // it therefore has to settle pairs with a NULL itself.
    ETBoolean Evaluate() override
    {
        ++*m_calls;
        tolva_int32 left;
        tolva_int32 right;
        // Copies exactly four bytes from each side whatever the declared SQL type is, so both
        // operands must hold at least a 32-bit value. Copying also avoids any demand on the
        // buffer's alignment.
        std::memcpy(&left, m_leftData->GetSqlData()->GetBuffer(), sizeof(left));
        std::memcpy(&right, m_rightData->GetSqlData()->GetBuffer(), sizeof(right));
        return (left == right) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
    }

private:
    int* m_calls;
};

// A functor factory that offers IntEqualFunctor for equality.
class IntFunctorFactory : public DSIExtFunctorFactory
{
public:
    AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(SEComparisonType in_compType, SqlTypeMetadata*,
                                                                const DSIColumnMetadata&) override
    {
        // A comparison other than equality gets an empty pointer. The functors handed out count
        // into this factory's own m_calls, so the factory must outlive every predicate built with
        // it.
        return AutoPtr<DSIExtBinaryBooleanFunctor>((SE_COMP_EQ == in_compType) ? new IntEqualFunctor(&m_calls)
                                                                                : nullptr);
    }

    int m_calls = 0;
};

class ETPredicateTest : public ::testing::Test
{
protected:
    // One full life cycle of a predicate. If Evaluate throws, Close is not reached, so a caller
    // that expects an error should not go on using the node.
    ETBoolean EvaluateOnce(ETBooleanExpr& io_predicate)
    {
        io_predicate.Open();
        const ETBoolean answer = io_predicate.Evaluate();
        io_predicate.Close();
        return answer;
    }

    AutoPtr<ETBooleanExpr> Quantified(SEQuantifierType in_quantifier, SEComparisonType in_op, tolva_int16 in_sqlType,
                                      TestCell in_left, const Subquery& in_subquery, bool in_isEmptyStringNull = false)
    {
        // The metadata is owned by this local and ends with the call, before the caller gets to
        // open or evaluate the returned predicate.
        AutoPtr<SqlTypeMetadata> type(NewType(in_sqlType));
        return AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewQuantifiedComparison(
            in_quantifier, in_op, type.Get(), m_unicodeColumn, Value(in_left), in_subquery.Relation(),
            in_isEmptyStringNull));
    }

    AutoPtr<ETBooleanExpr> InSubquery(tolva_int16 in_sqlType, TestCell in_left, const Subquery& in_subquery,
                                      bool in_isEmptyStringNull = false, IFunctorFactory* in_functors = nullptr)
    {
        // A null in_functors selects the fixture's stock factory, so this helper can't be used to
        // hand a null factory to MakeNewInPredicate. The test of that refusal calls the factory
        // method directly.
        AutoPtr<SqlTypeMetadata> type(NewType(in_sqlType));
        return AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewInPredicate(
            type.Get(), m_unicodeColumn, Value(in_left), in_subquery.Relation(),
            (nullptr == in_functors) ? &m_functors : in_functors, in_isEmptyStringNull));
    }

    // Declared first, so it is constructed before the other fixture members and destroyed after
    // them.
    ETreeObjects m_objects;
    DSIExtFunctorFactory m_functors;
    // Supplies the collation for the character comparisons built through the fixture's helpers;
    // the numeric tests pass it along as well because the factory signature asks for it.
    DSIColumnMetadata m_unicodeColumn{SharedPtr<ICollation>(new DSIUnicodeCollation(DSICollatingSequence()))};
};

} // namespace

TEST_F(ETPredicateTest, TypedAnyAllAndInFollowThreeValuedLogic)
{
    struct Case
    {
        // Anything other than IN or ANY is run as ALL. For IN the operator column is used only in
        // the trace text, since InSubquery takes no operator.
        const char* m_form; // ANY, ALL or IN
        SEComparisonType m_op;
        Int m_left;
        std::vector<Int> m_rows;
        char m_answer;
        // The count for a single evaluation. It is 0 both for an empty subquery and for a NULL
        // left value, where the presence of a row is enough to answer.
        size_t m_reads; // subquery values read
    };
    // ANY stops at the first true and ALL at the first false, while a NULL row only turns the
    // fallback answer into unknown. For 5 < ANY (3, 9, 1) the scan reads 3 (false) and 9 (true)
    // and stops after two reads. For 5 > ALL (NULL, 7) the NULL leaves the answer open, then 7
    // makes it false. With a NULL left value an empty subquery still gives the plain answer, false
    // for ANY and IN and true for ALL.
    const Case cases[] = {
        {"ANY", SE_COMP_EQ, 5, {}, 'F', 0},
        {"ANY", SE_COMP_EQ, NUL, {}, 'F', 0},
        {"ANY", SE_COMP_EQ, NUL, {NUL, NUL}, 'U', 0},
        {"ANY", SE_COMP_EQ, 5, {NUL, 5}, 'T', 2},
        {"ANY", SE_COMP_EQ, 5, {NUL, 6}, 'U', 2},
        {"ANY", SE_COMP_EQ, 5, {6, 7}, 'F', 2},
        {"ANY", SE_COMP_LT, 5, {3, 9, 1}, 'T', 2},
        {"ANY", SE_COMP_EQ, 5, {5, 6, 7}, 'T', 1},
        {"ALL", SE_COMP_GT, 5, {}, 'T', 0},
        {"ALL", SE_COMP_GT, NUL, {}, 'T', 0},
        {"ALL", SE_COMP_GT, NUL, {NUL}, 'U', 0},
        {"ALL", SE_COMP_GT, 5, {1, 2, 3}, 'T', 3},
        {"ALL", SE_COMP_GT, 5, {1, 7, 3}, 'F', 2},
        {"ALL", SE_COMP_GT, 5, {1, NUL, 3}, 'U', 3},
        {"ALL", SE_COMP_GT, 5, {NUL, 7}, 'F', 2},
        {"ALL", SE_COMP_GT, 5, {7, NUL}, 'F', 1},
        {"ALL", SE_COMP_NE, 5, {1, 2}, 'T', 2},
        {"ALL", SE_COMP_NE, 5, {1, 5}, 'F', 2},
        {"IN", SE_COMP_EQ, 5, {}, 'F', 0},
        {"IN", SE_COMP_EQ, NUL, {}, 'F', 0},
        {"IN", SE_COMP_EQ, NUL, {NUL, NUL}, 'U', 0},
        {"IN", SE_COMP_EQ, 5, {NUL, 5}, 'T', 2},
        {"IN", SE_COMP_EQ, 5, {NUL, 6}, 'U', 2},
        {"IN", SE_COMP_EQ, 5, {6, 7}, 'F', 2},
    };
    for (const Case& c : cases)
    {
        // A new store for each case, so the read log starts empty and the counts below are
        // absolute.
        Subquery subquery(SQL_INTEGER, IntCells(c.m_rows));
        const std::string form = c.m_form;
        AutoPtr<ETBooleanExpr> predicate =
            ("IN" == form) ? InSubquery(SQL_INTEGER, IntCell(c.m_left), subquery)
                           : Quantified(("ANY" == form) ? SE_QUANT_ANY : SE_QUANT_ALL, c.m_op, SQL_INTEGER,
                                        IntCell(c.m_left), subquery);
        // Opened once for both evaluations, unlike EvaluateOnce, so that the second one has to
        // restart the subquery within the same open predicate.
        predicate->Open();
        SCOPED_TRACE(form + " op " + std::to_string(c.m_op) + " rows " + std::to_string(c.m_rows.size()));
        EXPECT_EQ(c.m_answer, Letter(predicate->Evaluate()));
        EXPECT_EQ(c.m_reads, subquery.Reads());
        // Every evaluation starts the subquery again from its first row.
        EXPECT_EQ(c.m_answer, Letter(predicate->Evaluate()));
        // The log is cumulative. A predicate that kept its first answer would leave the count at
        // m_reads, and one that went on from the old cursor position would add fewer reads or
        // change the answer.
        EXPECT_EQ(2 * c.m_reads, subquery.Reads());
        for (const auto& read : subquery.m_store->m_reads)
        {
            EXPECT_EQ(0, read.m_column);
        }
        predicate->Close();
    }
}

TEST_F(ETPredicateTest, TheValueTypeDecidesOrderAndFloatsCompareExactly)
{
    // The same bits: every bit set is above 0 unsigned and -1 signed.
    Subquery zero(SQL_INTEGER, {TestCell::Of<tolva_int32>(0)});
    AutoPtr<SqlTypeMetadata> unsignedType(NewType(SQL_INTEGER, true));
    // The factory is called directly because the Quantified helper can only make signed metadata.
    // As unsigned, 0xFFFFFFFF is 4294967295, which is greater than 0, although the subquery column
    // itself is declared as a plain integer.
    AutoPtr<ETBooleanExpr> asUnsigned(ETComparisonFactory::MakeNewQuantifiedComparison(
        SE_QUANT_ANY, SE_COMP_GT, unsignedType.Get(), m_unicodeColumn, Value(TestCell::Of<tolva_uint32>(0xFFFFFFFFu)),
        zero.Relation(), false));
    EXPECT_EQ('T', Letter(EvaluateOnce(*asUnsigned)));
    // The same four bytes read as signed are -1, and -1 > 0 is false, so only the metadata given
    // to the factory separates the two answers.
    EXPECT_EQ('F', Letter(EvaluateOnce(*Quantified(SE_QUANT_ANY, SE_COMP_GT, SQL_INTEGER,
                                                    TestCell::Of<tolva_int32>(-1), zero))));

    // Two different tiny doubles are never both equal and unequal, nor neither.
    Subquery tiny(SQL_DOUBLE, {TestCell::Of<double>(2e-8)});
    // The two values differ by 1e-8. A comparison with an absolute tolerance of that size or more
    // would call them equal and turn around all three answers below.
    const TestCell left = TestCell::Of<double>(1e-8);
    EXPECT_EQ('F', Letter(EvaluateOnce(*Quantified(SE_QUANT_ANY, SE_COMP_EQ, SQL_DOUBLE, left, tiny))));
    EXPECT_EQ('T', Letter(EvaluateOnce(*Quantified(SE_QUANT_ALL, SE_COMP_NE, SQL_DOUBLE, left, tiny))));
    EXPECT_EQ('F', Letter(EvaluateOnce(*InSubquery(SQL_DOUBLE, left, tiny))));
    // The counterpart to the cases above: identical doubles must still match, so exact comparison
    // has not simply made IN answer false.
    Subquery same(SQL_DOUBLE, {TestCell::Of<double>(1e-8)});
    EXPECT_EQ('T', Letter(EvaluateOnce(*InSubquery(SQL_DOUBLE, left, same))));
}

TEST_F(ETPredicateTest, CharacterFormsFollowTheNullTreatment)
{
    typedef std::optional<std::string> Text;
    const Text none;
    struct Case
    {
        const char* m_form;
        SEComparisonType m_op;
        // When set, NULL and the empty string count as one and the same value, and comparisons
        // with them give true or false instead of unknown.
        bool m_isEmptyStringNull;
        Text m_left;
        std::vector<Text> m_rows;
        char m_answer;
    };
    // The flag shows best in pairs. NULL = ANY ('a', 'b', 'c') is unknown without it, while NULL =
    // ANY ('x') is false with it, because an empty string differs from 'x'. Likewise 'a' = ALL
    // ('a', NULL) goes from unknown to false. An empty subquery gives false for ANY and IN and
    // true for ALL under either setting. The IN case with 'a' against 'a' and two blanks expects
    // trailing blanks not to count.
    const Case cases[] = {
        {"ANY", SE_COMP_EQ, false, none, {Text("a"), Text("b"), Text("c")}, 'U'},
        {"ANY", SE_COMP_EQ, false, none, {}, 'F'},
        {"IN", SE_COMP_EQ, false, none, {Text("a")}, 'U'},
        {"IN", SE_COMP_EQ, false, none, {}, 'F'},
        {"ALL", SE_COMP_EQ, false, Text("a"), {Text("a"), none}, 'U'},
        {"ALL", SE_COMP_EQ, false, Text("a"), {Text("a"), Text("b")}, 'F'},
        {"ALL", SE_COMP_EQ, false, Text("a"), {}, 'T'},
        {"ANY", SE_COMP_EQ, true, none, {Text("x"), Text("")}, 'T'},
        {"ANY", SE_COMP_EQ, true, none, {Text("x"), none}, 'T'},
        {"ANY", SE_COMP_EQ, true, none, {Text("x")}, 'F'},
        {"ALL", SE_COMP_EQ, true, Text("a"), {Text("a"), none}, 'F'},
        {"ALL", SE_COMP_EQ, true, Text("a"), {}, 'T'},
        {"IN", SE_COMP_EQ, true, none, {Text("abc"), none}, 'T'},
        {"IN", SE_COMP_EQ, false, Text("a"), {Text("a  ")}, 'T'},
        {"ANY", SE_COMP_LT, false, Text("b"), {Text("a"), Text("c")}, 'T'},
        {"ALL", SE_COMP_GE, false, Text("b"), {Text("a"), Text("b")}, 'T'},
    };
    for (const Case& c : cases)
    {
        Subquery subquery(SQL_VARCHAR, NarrowCells(c.m_rows));
        const std::string form = c.m_form;
        const TestCell left = c.m_left ? TestCell::Narrow(*c.m_left) : TestCell::Null();
        AutoPtr<ETBooleanExpr> predicate =
            ("IN" == form) ? InSubquery(SQL_VARCHAR, left, subquery, c.m_isEmptyStringNull)
                           : Quantified(("ANY" == form) ? SE_QUANT_ANY : SE_QUANT_ALL, c.m_op, SQL_VARCHAR, left,
                                        subquery, c.m_isEmptyStringNull);
        // The suffix B marks the cases in which the empty string counts as NULL, since form and
        // row count alone don't tell the cases apart.
        SCOPED_TRACE(form + " rows " + std::to_string(c.m_rows.size()) + (c.m_isEmptyStringNull ? " B" : ""));
        EXPECT_EQ(c.m_answer, Letter(EvaluateOnce(*predicate)));
    }
}

TEST_F(ETPredicateTest, SubqueryNodesNameThemselves)
{
    Subquery rows(SQL_INTEGER, IntCells({1}));
    AutoPtr<ETBooleanExpr> any = Quantified(SE_QUANT_ANY, SE_COMP_GT, SQL_INTEGER, IntCell(1), rows);
    // The quantifier is passed as the bare value 2 through a cast, and the node is expected to log
    // itself as ALL.
    AutoPtr<ETBooleanExpr> all = Quantified(static_cast<SEQuantifierType>(2), SE_COMP_GT, SQL_INTEGER, IntCell(1), rows);
    // A character type selects a separate node class with its own log name and node type. The
    // integer subquery beneath it does no harm, because these nodes are only inspected and never
    // opened.
    AutoPtr<ETBooleanExpr> charAny = Quantified(SE_QUANT_ANY, SE_COMP_EQ, SQL_WVARCHAR, TestCell::Wide("a"), rows);
    AutoPtr<ETBooleanExpr> in = InSubquery(SQL_WCHAR, TestCell::Wide("a"), rows, true);
    EXPECT_EQ("ETQuantifiedComparison ANY", any->GetLogString().GetAsUTF8());
    EXPECT_EQ("ETQuantifiedComparison ALL", all->GetLogString().GetAsUTF8());
    EXPECT_EQ("ETCharQuantifiedComparison ANY", charAny->GetLogString().GetAsUTF8());
    EXPECT_EQ("ETInSQPredicate", in->GetLogString().GetAsUTF8());
    EXPECT_EQ(ET_NODE_QUANTIFIED_COMPARISON, any->GetNodeType());
    EXPECT_EQ(ET_NODE_CHAR_QUANTIFIED_COMPARISON, charAny->GetNodeType());
    EXPECT_EQ(ET_NODE_IN_SQ_PREDICATE, in->GetNodeType());
    // The subquery is child 1, and index 2 is already past the end and is refused with an error
    // instead of giving a null pointer.
    EXPECT_EQ(2u, any->GetChildCount());
    EXPECT_TRUE(any->GetChild(1)->IsRelationalExpr());
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { any->GetChild(2); })));
}

TEST_F(ETPredicateTest, FactoriesRefuseWhatNoClassServes)
{
    Subquery rows(SQL_INTEGER, IntCells({1}));
    struct Case
    {
        const char* m_name;
        tolva_int16 m_sqlType;
        // Held as a plain int so that values outside the enumeration can be listed; the cast is
        // made only at the call.
        int m_op;
        const char* m_key;
        const char* m_firstParameter;
    };
    // The second case fixes the order of the checks: a binary type with operator 9 reports the
    // type and not the operator, so the type is judged first. Operators are refused alike for
    // numeric and character types, just below and just above the accepted range.
    const Case cases[] = {
        {"binary", SQL_VARBINARY, SE_COMP_EQ, "InvalidOperation", "MakeNewQuantifiedComparison"},
        {"binary, operator ignored", SQL_BINARY, 9, "InvalidOperation", "MakeNewQuantifiedComparison"},
        {"unknown code", 0, SE_COMP_EQ, "InvalidSqlDataType", "UNKNOWN"},
        {"operator 6", SQL_INTEGER, 6, "InvalidArgument", "ETree/Boolean/ETComparisonFactory"},
        {"operator -1", SQL_INTEGER, -1, "InvalidArgument", "ETree/Boolean/ETComparisonFactory"},
        {"character operator 6", SQL_VARCHAR, 6, "InvalidArgument", "ETree/Boolean/ETComparisonFactory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const ErrorException error = ErrorOf([&] {
            // The error has to come from building the node, since the result is dropped without
            // being opened or evaluated.
            Quantified(SE_QUANT_ALL, static_cast<SEComparisonType>(c.m_op), c.m_sqlType, IntCell(1), rows);
        });
        EXPECT_EQ(c.m_key, KeyOf(error));
        EXPECT_EQ(c.m_firstParameter, FirstParameterOf(error));
    }
    // IN has no operator to check, so only the type refusals apply, with the same two keys as for
    // the quantified form.
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { InSubquery(SQL_LONGVARBINARY, IntCell(1), rows); })));
    EXPECT_EQ("InvalidSqlDataType", KeyOf(ErrorOf([&] { InSubquery(0, IntCell(1), rows); })));
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_INTEGER));
    // Goes round the InSubquery helper, which would replace the null functor factory with the
    // fixture's own.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETComparisonFactory::MakeNewInPredicate(type.Get(), m_unicodeColumn, Value(IntCell(1)),
                                                          rows.Relation(), nullptr, false);
              })));
    // A null operand is refused before the type is looked at.
    AutoPtr<SqlTypeMetadata> binary(NewType(SQL_VARBINARY));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETComparisonFactory::MakeNewQuantifiedComparison(SE_QUANT_ANY, SE_COMP_EQ, binary.Get(),
                                                                   m_unicodeColumn, SharedPtr<ETValueExpr>(),
                                                                   rows.Relation(), false);
              })));
    // A data store's functor serves every type, the binary ones too.
    IntFunctorFactory functors;
    AutoPtr<ETBooleanExpr> custom = InSubquery(SQL_VARBINARY, IntCell(1), rows, false, &functors);
    // The cells hold 32-bit integers although the metadata says binary. That works because
    // IntEqualFunctor compares four raw bytes, 1 against 1, and one call decides the answer.
    EXPECT_EQ('T', Letter(EvaluateOnce(*custom)));
    EXPECT_EQ(1, functors.m_calls);
}

TEST_F(ETPredicateTest, ValueListInAsksTheFunctorOnlyForPairsWithoutNull)
{
    struct Case
    {
        Int m_left;
        std::vector<Int> m_items;
        char m_answer;
        // Functor calls expected. A pair with a NULL on either side costs none, and the list is
        // left at the first match.
        int m_calls;
    };
    // For 1 IN (NULL, 1) the NULL item is passed over without a call, then 1 = 1 answers true on
    // the only call. For 3 IN (1, NULL) one call says false and the NULL then makes the result
    // unknown. A NULL left value gives unknown with no call at all, and an empty list gives false.
    const Case cases[] = {
        {NUL, {1, 2}, 'U', 0},
        {1, {NUL, 1}, 'T', 1},
        {3, {1, NUL}, 'U', 1},
        {3, {1, 2}, 'F', 2},
        {3, {}, 'F', 0},
        {2, {2, NUL}, 'T', 1},
    };
    for (const Case& c : cases)
    {
        // Lives outside the predicate, because the functor increments it through a pointer and it
        // is read after the evaluation.
        int calls = 0;
        AutoPtr<ETValueList> items(new ETValueList());
        for (const Int& item : c.m_items)
        {
            items->AddNode(Value(IntCell(item)));
        }
        AutoPtr<SqlTypeMetadata> type(NewType(SQL_INTEGER));
        // The list and the functor are handed over in AutoPtrs, while the metadata stays with the
        // local above, which outlives the predicate.
        ETInVLPredicate in(type.Get(), Value(IntCell(c.m_left)), items,
                           AutoPtr<DSIExtBinaryBooleanFunctor>(new IntEqualFunctor(&calls)));
        SCOPED_TRACE(std::to_string(c.m_items.size()) + " items");
        EXPECT_EQ(c.m_answer, Letter(EvaluateOnce(in)));
        EXPECT_EQ(c.m_calls, calls);
    }
    // A refused operand takes the functor with it.
    int calls = 0;
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_INTEGER));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETInVLPredicate in(type.Get(), Value(IntCell(1)), AutoPtr<ETValueList>(),
                                     AutoPtr<DSIExtBinaryBooleanFunctor>(new IntEqualFunctor(&calls)));
              })));
}

TEST_F(ETPredicateTest, NullAndExistsNeverAnswerUnknown)
{
    struct Case
    {
        tolva_int16 m_sqlType;
        TestCell m_value;
        // Makes zero-length character and binary values count as NULL. The case with integer 0
        // shows that it doesn't reach numeric types.
        bool m_emptyIsNull;
        char m_isNull;
    };
    const Case cases[] = {
        {SQL_INTEGER, TestCell::Null(), false, 'T'},  {SQL_INTEGER, TestCell::Null(), true, 'T'},
        {SQL_VARCHAR, TestCell::Narrow(""), true, 'T'}, {SQL_VARCHAR, TestCell::Narrow(""), false, 'F'},
        {SQL_VARBINARY, TestCell::Bytes(""), true, 'T'}, {SQL_INTEGER, TestCell::Of<tolva_int32>(0), true, 'F'},
        {SQL_VARCHAR, TestCell::Narrow("x"), true, 'F'},
    };
    for (const Case& c : cases)
    {
        AutoPtr<SqlTypeMetadata> type(NewType(c.m_sqlType));
        AutoPtr<ETBooleanExpr> isNull(new ETNullPredicate(type.Get(), Value(c.m_value), c.m_emptyIsNull));
        EXPECT_EQ(c.m_isNull, Letter(EvaluateOnce(*isNull)));
        // The plain predicate is evaluated before this line because ETNot takes it over; isNull
        // must not be used afterwards.
        ETNot isNotNull(isNull);
        // With no unknown to preserve, NOT is a plain swap of T and F here.
        EXPECT_EQ((c.m_isNull == 'T') ? 'F' : 'T', Letter(EvaluateOnce(isNotNull)));
    }

    // Three inputs: no row, one row holding only NULL, and two rows. EXISTS asks whether there is
    // a row and not what it holds, so the NULL row answers true.
    for (const auto& rows : std::vector<std::vector<Int>>{{}, {NUL}, {1, 2}})
    {
        Subquery subquery(SQL_INTEGER, IntCells(rows));
        ETExistsPredicate exists(subquery.Relation());
        exists.Open();
        EXPECT_EQ(rows.empty() ? 'F' : 'T', Letter(exists.Evaluate()));
        // Asked again without reopening. With the one-row input an evaluation that failed to
        // restart the subquery would find no further row and answer false.
        EXPECT_EQ(rows.empty() ? 'F' : 'T', Letter(exists.Evaluate()));
        // Moving to a row is enough to decide, so no column value is ever fetched.
        EXPECT_EQ(0u, subquery.Reads());
        exists.Close();
    }
    // The extra parentheses around the argument are needed: without them the statement would
    // declare a function named none and construct nothing.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETExistsPredicate none((AutoPtr<ETRelationalExpr>())); })));
}

TEST_F(ETPredicateTest, ScreeningForwardsAndStartsInvalid)
{
    // Declared before the relation it will listen to, so the listener is still alive when that
    // relation is destroyed.
    ETScreeningPredicate screening(Predicate(ET_UNKNOWN));
    EXPECT_TRUE(screening.IsInvalid());
    EXPECT_EQ('U', Letter(screening.Evaluate()));
    // Needed before the move below. The predicate starts out invalid, so without clearing it the
    // last check would pass even if no notification arrived.
    screening.ClearInvalid();
    Subquery outer(SQL_INTEGER, IntCells({1}));
    AutoPtr<ETRelationalExpr> relation = outer.Relation();
    relation->RegisterCacheInvalidationListener(&screening);
    relation->Open(ETRelationalExpr::Context());
    // Moving to the row is what notifies the registered listener; registration alone has to come
    // before it.
    relation->Move(ETMoveRequest());
    EXPECT_TRUE(screening.IsInvalid());
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETScreeningPredicate none((AutoPtr<ETBooleanExpr>())); })));
}

namespace {

// A collation whose LIKE matchers are counted: how often a pattern is
// compiled and how often a value is matched.
class CountingCollation : public DSIBinaryCollation
{
public:
    // Wraps a real matcher so that the answers stay those of the binary collation and only the
    // calls are counted.
    class Matcher : public ILikeMatcher
    {
    public:
        // Takes over the wrapped matcher but only points at the counter, which belongs to the
        // collation; the collation must outlive its matchers.
        Matcher(AutoPtr<ILikeMatcher> in_matcher, int* io_matches) : m_matcher(in_matcher), m_matches(io_matches) {}
        bool Match(const void* in_value, tolva_uint32 in_length) override
        {
            ++*m_matches;
            return m_matcher->Match(in_value, in_length);
        }

    private:
        AutoPtr<ILikeMatcher> m_matcher;
        int* m_matches;
    };

    AutoPtr<ILikeMatcher> CreateLikeMatcher(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                            const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                            EncodingType in_encoding) const override
    {
        // One call compiles one pattern, so this counts compilations, whereas the counter passed
        // on below is raised for each value matched.
        ++m_compiles;
        return AutoPtr<ILikeMatcher>(new Matcher(DSIBinaryCollation::CreateLikeMatcher(
                                                     in_pattern, in_patternLength, in_escape, in_escapeLength,
                                                     in_encoding),
                                                 &m_matches));
    }

    // Mutable because CreateLikeMatcher is const yet has to count, and because it hands out a
    // writable pointer to m_matches.
    mutable int m_compiles = 0;
    mutable int m_matches = 0;
};

SharedPtr<ETValueExpr> NarrowOrNull(const std::optional<std::string>& in_text)
{
    // Makes a new value node on every call, so the two LIKE nodes built for one case share no
    // operand.
    return Value(in_text ? TestCell::Narrow(*in_text) : TestCell::Null());
}

} // namespace

TEST_F(ETPredicateTest, LikeAppliesNullEmptyAndEscapeRules)
{
    typedef std::optional<std::string> Text;
    const Text none;
    struct Case
    {
        Text m_value;
        Text m_pattern;
        // Three states: the dash leaves the escape operand out, an empty optional is an ESCAPE
        // that evaluates to NULL, and other text is used as given.
        Text m_escape; // "-" for no ESCAPE clause
        bool m_emptyStringRule;
        char m_answer; // 'E' for the escape error
    };
    // With the empty string rule on, a NULL or empty value matches a NULL or empty pattern, but
    // NULL LIKE '%' stays unknown while '' LIKE '%' is true. The escape in 'a!%c' makes the
    // percent sign literal, so it matches 'a%c' and not 'abc'. A wildcard, an empty text or two
    // characters are refused as an escape, and a NULL escape gives unknown.
    const Case cases[] = {
        {Text("abc"), Text("a%"), Text("-"), false, 'T'},
        {Text("abc"), Text("a_"), Text("-"), false, 'F'},
        {none, Text("%"), Text("-"), false, 'U'},
        {Text("abc"), none, Text("-"), false, 'U'},
        {Text(""), Text(""), Text("-"), true, 'T'},
        {none, Text(""), Text("-"), true, 'T'},
        {Text(""), none, Text("-"), true, 'T'},
        {none, none, Text("-"), true, 'T'},
        {none, Text("%"), Text("-"), true, 'U'},
        {Text(""), Text("%"), Text("-"), true, 'T'},
        {none, none, Text("-"), false, 'U'},
        {Text("a%c"), Text("a!%c"), Text("!"), false, 'T'},
        {Text("abc"), Text("a!%c"), Text("!"), false, 'F'},
        {Text("abc"), Text("a%"), none, false, 'U'},
        {Text("abc"), Text("a%"), Text("_"), false, 'E'},
        {Text("abc"), Text("a%"), Text("%"), false, 'E'},
        {Text("abc"), Text("a%"), Text(""), true, 'E'},
        {Text("abc"), Text("a%"), Text("!!"), false, 'E'},
        {Text("abc"), Text("a%"), Text("\xF0\x9F\x98\x80"), false, 'E'},
        // The escape is looked at only when the pattern is compiled.
        {none, Text("a%"), Text("!!"), false, 'U'},
    };
    for (const Case& c : cases)
    {
        AutoPtr<SqlTypeMetadata> type(NewType(SQL_VARCHAR));
        // False only for the dash. A NULL escape still counts as present, so the predicate
        // receives a node that yields NULL and not a null pointer.
        const bool hasEscape = !(c.m_escape && ("-" == *c.m_escape));
        ETLikePredicate like(type.Get(), SharedPtr<ICollation>(new DSIBinaryCollation()), c.m_emptyStringRule,
                             NarrowOrNull(c.m_value), NarrowOrNull(c.m_pattern),
                             hasEscape ? NarrowOrNull(c.m_escape) : SharedPtr<ETValueExpr>());
        SCOPED_TRACE(c.m_value.value_or("NULL") + " LIKE " + c.m_pattern.value_or("NULL") + " ESCAPE " +
                     c.m_escape.value_or("NULL"));
        if ('E' == c.m_answer)
        {
            // The predicate is built outside the lambda, so construction accepts the bad escape
            // and the error comes from opening or evaluating.
            const ErrorException error = ErrorOf([&] { EvaluateOnce(like); });
            EXPECT_EQ("InvalidEscapeChar", KeyOf(error));
            EXPECT_EQ("22019", SqlStateOf(error));
            // The escape may be dereferenced because each case that expects the error has a text
            // there.
            EXPECT_EQ(*c.m_escape, FirstParameterOf(error));
            continue;
        }
        EXPECT_EQ(c.m_answer, Letter(EvaluateOnce(like)));
        // A second, identical LIKE is needed because ETNot owns its operand and the first one is a
        // local object.
        ETNot notLike{AutoPtr<ETBooleanExpr>(new ETLikePredicate(
            type.Get(), SharedPtr<ICollation>(new DSIBinaryCollation()), c.m_emptyStringRule, NarrowOrNull(c.m_value),
            NarrowOrNull(c.m_pattern), hasEscape ? NarrowOrNull(c.m_escape) : SharedPtr<ETValueExpr>()))};
        // Finds the letter's index in the same order Letter uses and negates it in three-valued
        // logic, so T and F swap and U stays U. The escape cases never get here, where their
        // letter would not be found.
        EXPECT_EQ(Letter(!ETBoolean(static_cast<ETBooleanValue>(std::string("TFU").find(c.m_answer)))),
                  Letter(EvaluateOnce(notLike)));
    }
}

TEST_F(ETPredicateTest, LikeCompilesAndMatchesOnlyWhenItsInputsMayHaveChanged)
{
    // A column against a literal pattern: compiled once, matched per row.
    SharedPtr<ETTestTable> store = NewTable({{"s", SQL_VARCHAR}},
                                            {{TestCell::Narrow("ab")}, {TestCell::Null()}, {TestCell::Narrow("xb")},
                                             {TestCell::Narrow("a")}});
    ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), false);
    AutoPtr<SqlTypeMetadata> type(NewType(SQL_VARCHAR));
    // Reads the table's current row as the LIKE's value.
    class CurrentCell : public ETTestValueExpr
    {
    public:
        explicit CurrentCell(ETRelationalExpr& in_table) : ETTestValueExpr(TestCell::Null()), m_table(in_table) {}
        // Ignores the cell held by the base class and reads column 0 of wherever the table stands,
        // so the value changes without the node itself being touched.
        bool RetrieveData(ETDataRequest& io_request) override { return m_table.RetrieveData(0, io_request); }
        ETRelationalExpr& m_table;
    };
    // Kept in a local so the counters can be read after the predicate has taken its own reference.
    SharedPtr<CountingCollation> collation(new CountingCollation());
    ETLikePredicate like(type.Get(), SharedPtr<ICollation>(collation.Get()), false,
                         SharedPtr<ETValueExpr>(new CurrentCell(table)), Value(TestCell::Narrow("a%")),
                         SharedPtr<ETValueExpr>());
    // A move of the table must drop the remembered match. Without this registration the second row
    // would be answered from the first row's result.
    table.RegisterCacheInvalidationListener(like.GetMatchListener());
    table.Open(ETRelationalExpr::Context());
    like.Open();
    std::string answers;
    while (table.Move(ETMoveRequest()))
    {
        answers += Letter(like.Evaluate());
        answers += Letter(like.Evaluate()); // the same row again: from the cache
    }
    EXPECT_EQ("TTUUFFTT", answers);
    EXPECT_EQ(1, collation->m_compiles);
    // Four rows give three matches: the NULL row is settled without the matcher, and the second
    // question about each row is answered without a new match.
    EXPECT_EQ(3, collation->m_matches);

    // A literal value against a pattern that reads a parameter: compiled
    // again only once the pattern is told it changed.
    SharedPtr<CountingCollation> second(new CountingCollation());
    // The raw pointer is kept to change the cell later; ownership goes to the SharedPtr passed to
    // the predicate.
    ETTestValueExpr* pattern = new ETTestValueExpr(TestCell::Narrow("a%"));
    ETLikePredicate literal(type.Get(), SharedPtr<ICollation>(second.Get()), false, Value(TestCell::Narrow("abc")),
                            SharedPtr<ETValueExpr>(pattern), SharedPtr<ETValueExpr>());
    literal.Open();
    EXPECT_EQ('T', Letter(literal.Evaluate()));
    pattern->m_cell = TestCell::Narrow("b%");
    // Still true although 'abc' doesn't match 'b%': nobody has told the predicate about the
    // change, so it answers from what it remembers.
    EXPECT_EQ('T', Letter(literal.Evaluate()));
    literal.GetPatternListener()->SetInvalid();
    EXPECT_EQ('F', Letter(literal.Evaluate()));
    // One compilation for each pattern and one match with each; the evaluation between them added
    // neither.
    EXPECT_EQ(2, second->m_compiles);
    EXPECT_EQ(2, second->m_matches);
}
