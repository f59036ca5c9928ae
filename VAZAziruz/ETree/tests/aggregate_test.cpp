// The aggregate functions in both forms: per-group states driven as a stream
// aggregation does (through the wrapper) and as a hash aggregation does
// (states copied, updated, merged into the first input, read), and the
// DISTINCT forms; over each type family with NULLs, empty groups and the
// refused operand types; the state allocator.
#include "typed_value_support.h"

#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETTotalAggrFns.h"
#include "VAZAziruz/ETree/Value/ETAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETExtremeCharAllocator.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace ETreeTest;

namespace {

class ETAggregateTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so the services exist before a test's
    // body runs and go away after it.
    ETreeServices m_services;
};

// An algebraic operand of a given type.
class TypedAEOperand : public ETTestAEValue
{
public:
    explicit TypedAEOperand(SqlTypeMetadata* in_type) : ETTestAEValue("v") { m_typeMetadata = in_type; }
    // The clone gets its own copy of the type, so the two operands do not share one metadata
    // object.
    TypedAEOperand* Clone() const override { return new TypedAEOperand(m_typeMetadata->Clone()); }
    // A column's value: not a literal the typing could retype.
    AENodeType GetNodeType() const override { return AE_NT_VX_SCALAR_FN; }
};

// The hash aggregation's kind of allocator: handles from 1, memory that a
// resize does not keep, and a count of what is still allocated.
class AggregateTestAllocator : public ETAllocator
{
public:
    // The listener is ignored: these tests put no memory limit on the states, and an allocation is
    // not refused for lack of room.
    void SetAllocationListener(IAllocationListener&, size_t) override {}
    size_t Create(size_t in_size) override
    {
        // Handles only count up and are not reused after Free, so a stale handle is noticed
        // instead of reaching a newer allocation. The bytes start as 0x5a, not zero, so a state
        // that counts on cleared memory gives a wrong result.
        m_allocations[++m_last].assign(in_size, 0x5a);
        return m_last;
    }
    // erase returns how many entries it removed. An unknown or already freed handle removes none
    // and fails the expectation.
    void Free(size_t in_handle) override { EXPECT_EQ(1u, m_allocations.erase(in_handle)) << in_handle; }
    // assign overwrites the old bytes too. After growing "pear" from 4 to 6 bytes the caller finds
    // six 0x5a bytes, so whoever resizes must write the whole value again.
    void Resize(size_t in_handle, size_t in_size) override { Allocation(in_handle).assign(in_size, 0x5a); }
    void* GetAllocation(size_t in_handle) override { return Allocation(in_handle).data(); }
    size_t GetAllocationSize(size_t in_handle) override { return Allocation(in_handle).size(); }

    std::vector<unsigned char>& Allocation(size_t in_handle)
    {
        // The expectation reports an unknown handle but does not stop the call. The lookup below
        // then adds an empty entry for it, which also shows up in the tests' checks for
        // allocations left behind.
        EXPECT_EQ(1u, m_allocations.count(in_handle)) << in_handle;
        std::vector<unsigned char>& bytes = m_allocations[in_handle];
        // A vector that has never held anything may return a null data pointer. Reserving one byte
        // gives a zero-sized allocation a real address while its size stays 0.
        if (bytes.capacity() == 0)
        {
            bytes.reserve(1);
        }
        return bytes;
    }

    // Tests read this map directly: its size is the number of allocations still live, and an empty
    // map means that everything was freed.
    std::map<size_t, std::vector<unsigned char>> m_allocations;
    size_t m_last = 0;
};

// The bytes of each value as a holder of the type keeps them.
std::vector<TestCell> CellsOf(const std::vector<std::string>& in_values, SqlTypeMetadata* in_type)
{
    std::vector<TestCell> cells;
    for (const std::string& value : in_values)
    {
        // The text NULL always stands for the null value, so a character column holding those four
        // letters cannot be written this way. An empty string is a real value: it becomes a cell
        // of no bytes.
        if ("NULL" == value)
        {
            cells.push_back(TestCell::Null());
        }
        else if (in_type->IsCharacterOrBinaryType())
        {
            cells.push_back(TestCell::Bytes(value));
        }
        else
        {
            // Values of other types pass through a literal of the type, so "1.5" for NUMERIC(4,2)
            // becomes the bytes a holder of that type would have, not the characters.
            cells.push_back(TestCell::Bytes(ReadValue(*LiteralOf(value, in_type), *in_type)));
        }
    }
    return cells;
}

// One aggregate call over one group of values, built by the factories
// through the algebraic node.
class AggregateCall
{
public:
    AggregateCall(SEAggrFunctionID in_function, SESetQuantifier in_quantifier, const std::string& in_type)
        : m_operandType(TypeNamed(in_type)), m_operand(new ETTestValueExpr(TestCell::Null()))
    {
        // The node takes a clone of the type because m_operandType is still needed here, to
        // convert the rows in CellsOf.
        m_node.Reset(new AEAggrFunction(in_function, in_quantifier,
                                        SharedPtr<AEValueExpr>(new TypedAEOperand(m_operandType->Clone())), nullptr));
        // Repeated values cannot change a minimum or a maximum, so MIN and MAX take the hash
        // wrapper even with DISTINCT. The other functions need their duplicates removed first and
        // get the distinct form.
        if ((SE_SQ_DISTINCT == in_quantifier) && (SE_FUNCT_MIN != in_function) && (SE_FUNCT_MAX != in_function))
        {
            // The aggregate reads the same operand object that m_operand points to. That is what
            // lets Stream and Hashed feed rows by replacing m_cell.
            m_aggregate = ETAggrFnFactory::MakeNewAggrFn(m_node.Get(), SharedPtr<ETValueExpr>(m_operand.Get()),
                                                         m_canceled, nullptr);
        }
        else
        {
            m_aggregate = ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
                m_node.Get(), SharedPtr<ETValueExpr>(m_operand.Get()), m_canceled, nullptr);
        }
    }

    // The result type comes from the algebraic node's own typing, not from the test: SUM over
    // INTEGER gives BIGINT, for example.
    SqlTypeMetadata& ResultType() { return *m_node->GetMetadata(); }
    // Null for the DISTINCT forms.
    ETHashAggrFnWrapper* Wrapper() { return dynamic_cast<ETHashAggrFnWrapper*>(m_aggregate.Get()); }

    // The stream aggregation's way: Open, Reset, Update per row, read.
    std::string Stream(const std::vector<std::string>& in_values)
    {
        m_aggregate->Open();
        // Reset starts the group. Without it the rows would be added to whatever an earlier group
        // left in the aggregate.
        m_aggregate->Reset();
        for (const TestCell& cell : CellsOf(in_values, m_operandType.Get()))
        {
            // The cell must be in place before Update, which reads the operand's current value.
            m_operand->m_cell = cell;
            m_aggregate->Update();
        }
        // Outcome turns a thrown error into text such as "error:LeadingPrecisionExceeded". Only
        // the read is wrapped, so an error expected here must arise when the result is read; one
        // thrown by Update would leave Stream as an exception. The read also has to come before
        // Close, which may empty the state.
        const std::string result = Outcome([&] { return TextOfValue(*m_aggregate, ResultType()); });
        m_aggregate->Close();
        return result;
    }

    // The hash aggregation's way: the rows alternate between two states
    // copied from the wrapper's, of two allocators; the second is merged
    // into the first, which is read and destroyed.
    std::string Hashed(const std::vector<std::string>& in_values)
    {
        // The distinct forms have no wrapper, so the caller must make sure there is one;
        // RunAggregates tests for it first.
        ETHashAggrFnWrapper* wrapper = Wrapper();
        ETHashAggregateFn* function = wrapper->GetHashAggrFn();
        const size_t size = function->GetStateSize();
        std::vector<std::unique_ptr<unsigned char[]>> states;
        for (int i = 0; i < 2; ++i)
        {
            states.emplace_back(new unsigned char[size]);
            // Each state starts as a byte copy of the wrapper's own state, so that state must be
            // empty at this point. The tests call Hashed after Stream, which has ended with Close.
            memcpy(states.back().get(), wrapper->GetState(), size);
        }
        // With one allocator per state, the merge below has to carry a value across allocators,
        // which matters for character extremes whose bytes live outside the state.
        AggregateTestAllocator allocators[2];
        // Only the operand is opened. The rows go into the copied states through the updater, so
        // the wrapper's own state plays no part.
        m_operand->Open();
        const std::vector<TestCell> cells = CellsOf(in_values, m_operandType.Get());
        std::string result = Outcome([&] {
            for (size_t row = 0; row < cells.size(); ++row)
            {
                m_operand->m_cell = cells[row];
                // Even rows go to the first state and odd rows to the second. For {"1", "NULL",
                // "2"} the first gets 1 and 2 and the second only the NULL, so the merge also
                // meets a state without values. A group of one row leaves the second state
                // untouched.
                wrapper->GetStateUpdater()->UpdateState(allocators[row % 2], states[row % 2].get());
            }
            // The first state is both an input and the output, so a merge must not overwrite it
            // before it has finished reading it.
            wrapper->GetStateManager()->MergeState(allocators[0], states[0].get(), allocators[1], states[1].get(),
                                                   allocators[0], states[0].get());
            AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(&ResultType()));
            ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
            // The null mark is cleared first, so a "<NULL>" result can only come from the
            // retrieval itself.
            data->SetNull(false);
            // False means that nothing is left to fetch: the request asks for the whole value from
            // offset 0.
            EXPECT_FALSE(wrapper->GetStateManager()->RetrieveDataFromState(allocators[0], request, states[0].get()));
            return data->IsNull() ? std::string("<NULL>") : TextOf(BytesOfHolder(*data), ResultType());
        });
        // This stands outside Outcome, so the first state is destroyed even when an update, the
        // merge or the read has thrown. The check for leftover allocations below depends on it.
        wrapper->GetStateManager()->DestroyState(allocators[0], states[0].get());
        m_operand->Close();
        // What the merge left in the second input's allocator is that
        // allocator's to reclaim.
        EXPECT_TRUE(allocators[0].m_allocations.empty()) << "an allocation left behind";
        return result;
    }

    AutoPtr<SqlTypeMetadata> m_operandType;
    SharedPtr<ETTestValueExpr> m_operand;
    SharedPtr<AEAggrFunction> m_node;
    SharedPtr<ETValueExpr> m_aggregate;
    // The aggregates are built with this flag, and a test raises it to cancel the one it is
    // driving.
    DSI::CancelFlag m_canceled;

private:
    static std::string BytesOfHolder(SqlData& in_data)
    {
        return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
    }
};

// One group of rows and the text expected from it. The same expectation serves the streamed and
// the merged run, and a failure is written as "error:" with the message key.
struct AggregateCase
{
    SEAggrFunctionID m_function;
    SESetQuantifier m_quantifier;
    const char* m_type;
    std::vector<std::string> m_values;
    const char* m_expected;
};

const char* NameOf(SEAggrFunctionID in_function)
{
    // The table is indexed by the enumerator's value without a range check, so the names must stay
    // in the order of SEAggrFunctionID.
    static const char* const s_names[] = {"AVG", "COUNT", "COUNT(*)", "MAX", "MIN", "STDDEV", "STDDEV_POP",
                                          "SUM", "VAR", "VAR_POP"};
    return s_names[in_function];
}

// Each case in the stream form and, without DISTINCT, in the hash form too.
void RunAggregates(const std::vector<AggregateCase>& in_cases)
{
    for (const AggregateCase& c : in_cases)
    {
        const std::string label = std::string(NameOf(c.m_function)) +
                                  (SE_SQ_DISTINCT == c.m_quantifier ? "(DISTINCT " : "(") + c.m_type + ")";
        // One call object serves both runs, in this order: Stream leaves the aggregate closed, and
        // Hashed then copies its empty state.
        AggregateCall call(c.m_function, c.m_quantifier, c.m_type);
        EXPECT_EQ(c.m_expected, call.Stream(c.m_values)) << label;
        // The test looks at the object that was built, not at the quantifier. MIN and MAX with
        // DISTINCT are wrappers too, so they also run in the merged form.
        if (nullptr != dynamic_cast<ETHashAggrFnWrapper*>(call.m_aggregate.Get()))
        {
            EXPECT_EQ(c.m_expected, call.Hashed(c.m_values)) << label << " merged";
        }
    }
}

const SESetQuantifier ALL = SE_SQ_ALL;
const SESetQuantifier DISTINCT = SE_SQ_DISTINCT;

} // namespace

TEST_F(ETAggregateTest, CountCountsValuesRowsAndDistinctValues)
{
    // An empty binary value counts, a NULL does not. The DISTINCT cases show what is taken as
    // equal: 0 with -0 and NaN with -NaN leave 3 values with the 1; 1.50 and 1.5 are one
    // NUMERIC(4,2) value; and the interval -0 00 is the same as 0 00.
    RunAggregates({
        {SE_FUNCT_COUNT, ALL, "INTEGER", {"1", "NULL", "2"}, "2"},
        {SE_FUNCT_COUNT, ALL, "INTEGER", {"NULL", "NULL"}, "0"},
        {SE_FUNCT_COUNT, ALL, "INTEGER", {}, "0"},
        {SE_FUNCT_COUNT, ALL, "VARBINARY", {"ab", "", "NULL"}, "2"},
        {SE_FUNCT_COUNT, ALL, "GUID", {"12345678-1234-1234-1234-123456789012", "NULL"}, "1"},
        {SE_FUNCT_COUNT, DISTINCT, "INTEGER", {"1", "1", "2", "NULL"}, "2"},
        {SE_FUNCT_COUNT, DISTINCT, "INTEGER", {}, "0"},
        {SE_FUNCT_COUNT, DISTINCT, "VARCHAR", {"a", "b", "a", "NULL"}, "2"},
        {SE_FUNCT_COUNT, DISTINCT, "DOUBLE", {"0", "-0", "NaN", "-NaN", "1"}, "3"},
        {SE_FUNCT_COUNT, DISTINCT, "NUMERIC(4,2)", {"1.50", "1.5", "1.25"}, "2"},
        {SE_FUNCT_COUNT, DISTINCT, "DAY TO HOUR", {"1 00", "1 00", "-0 00", "0 00"}, "2"},
    });

    // COUNT(*) counts every row and evaluates nothing.
    SharedPtr<ETHashAggrFnWrapper> star(ETHashAggrFnFactory::MakeNewCountStarWrapper());
    // No algebraic node is behind this wrapper, so the test has to supply the result type itself.
    AutoPtr<SqlTypeMetadata> bigint(TypeNamed("BIGINT"));
    star->Open();
    star->Reset();
    EXPECT_EQ("0", TextOfValue(*star, *bigint));
    star->Update();
    star->Update();
    EXPECT_EQ("2", TextOfValue(*star, *bigint));
    // The wrapper reports no children, yet GetChild(0) returns a null node and only index 1 is
    // refused. The function inside it, checked further down, refuses index 0 as well.
    EXPECT_EQ(0u, star->GetChildCount());
    EXPECT_EQ(ET_NODE_NULL, star->GetChild(0)->GetNodeType());
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { star->GetChild(1); })));
    // Closing empties the state.
    star->Close();
    EXPECT_EQ("0", TextOfValue(*star, *bigint));
    EXPECT_EQ(ET_NODE_HASH_AGGR_FN_WRAPPER, star->GetNodeType());
    EXPECT_EQ("ETCountHashAggrFn", star->GetLogString().GetAsUTF8());
    EXPECT_EQ(ET_NODE_HASH_AGGREGATE_FN, star->GetHashAggrFn()->GetNodeType());
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { star->GetHashAggrFn()->GetChild(0); })));

    // The standalone form is used without Open or Reset, so it has to count from zero as soon as
    // it is constructed.
    ETCountStarAggrFn standalone;
    standalone.Update();
    standalone.Update();
    EXPECT_EQ("2", TextOfValue(standalone, *bigint));
    standalone.Reset();
    EXPECT_EQ("0", TextOfValue(standalone, *bigint));
    EXPECT_EQ(ET_NODE_COUNT_STAR_AGGR_FN, standalone.GetNodeType());
}

TEST_F(ETAggregateTest, SumIsExactForIntegersAndExactNumbersAndHeldToItsIntervalType)
{
    // Totals are wider than their operands: 127 + 127 passes 254 on the way to a TINYINT sum of
    // 126. Interval sums are held to the leading precision when read: 60 + 50 = 110 days needs
    // three digits and fails for DAY(2) but fits DAY(3), while 999999999 + 1 - 1 days ends within
    // nine digits and is returned. Fields carry: 1-11, -0-11 and 2-01 are 23 - 11 + 25 = 37
    // months, or 3-01.
    RunAggregates({
        {SE_FUNCT_SUM, ALL, "INTEGER", {"1", "2"}, "3"},
        {SE_FUNCT_SUM, ALL, "INTEGER", {"1", "NULL", "2"}, "3"},
        {SE_FUNCT_SUM, ALL, "INTEGER", {"NULL", "NULL"}, "<NULL>"},
        {SE_FUNCT_SUM, ALL, "INTEGER", {}, "<NULL>"},
        {SE_FUNCT_SUM, ALL, "TINYINT", {"127", "127", "-128"}, "126"},
        {SE_FUNCT_SUM, ALL, "UINTEGER", {"4294967295", "4294967295"}, "8589934590"},
        {SE_FUNCT_SUM, ALL, "BIT", {"1", "1", "0"}, "2"},
        // Sums of BIGINT values are exact numerics: no digit is lost above 2^53 or 2^63.
        {SE_FUNCT_SUM, ALL, "BIGINT", {"9007199254740993", "1"}, "9007199254740994"},
        {SE_FUNCT_SUM, ALL, "BIGINT", {"9223372036854775807", "9223372036854775807", "2"}, "18446744073709551616"},
        {SE_FUNCT_SUM, ALL, "UBIGINT", {"18446744073709551615", "1"}, "18446744073709551616"},
        {SE_FUNCT_SUM, ALL, "INTEGER", {"1", "1", "2"}, "4"},
        {SE_FUNCT_SUM, DISTINCT, "INTEGER", {"1", "1", "2"}, "3"},
        {SE_FUNCT_SUM, DISTINCT, "BIGINT", {"9223372036854775807", "9223372036854775807", "1"},
         "9223372036854775808"},
        {SE_FUNCT_SUM, DISTINCT, "INTEGER", {"NULL"}, "<NULL>"},
        {SE_FUNCT_SUM, ALL, "DOUBLE", {"0.5", "0.25"}, "0.75"},
        {SE_FUNCT_SUM, ALL, "REAL", {"0.5", "NULL", "1.5"}, "2"},
        {SE_FUNCT_SUM, ALL, "DECIMAL(3,2)", {"1.25", "2.50"}, "3.75"},
        {SE_FUNCT_SUM, ALL, "NUMERIC(2,1)",
         {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"}, "1.0"},
        {SE_FUNCT_SUM, ALL, "DAY(2)", {"30", "-40"}, "-10"},
        {SE_FUNCT_SUM, ALL, "DAY(2)", {"5", "-5"}, "0"},
        {SE_FUNCT_SUM, ALL, "DAY(2)", {"60", "50"}, "error:LeadingPrecisionExceeded"},
        // The same check without and with DISTINCT.
        {SE_FUNCT_SUM, DISTINCT, "DAY(2)", {"60", "50", "50"}, "error:LeadingPrecisionExceeded"},
        {SE_FUNCT_SUM, DISTINCT, "DAY(3)", {"60", "50", "50"}, "110"},
        // A sum beyond the interval's fields is refused, also when a later
        // value would bring it back.
        {SE_FUNCT_SUM, ALL, "DAY(9)", {"999999999", "1"}, "error:LeadingPrecisionExceeded"},
        {SE_FUNCT_SUM, ALL, "DAY(9)", {"999999999", "1", "-1"}, "999999999"},
        {SE_FUNCT_SUM, ALL, "HOUR TO MINUTE(9)", {"999999999:59", "0:01"}, "error:LeadingPrecisionExceeded"},
        {SE_FUNCT_SUM, ALL, "SECOND(2,3)", {"0.600", "0.700"}, "1.300"},
        {SE_FUNCT_SUM, ALL, "DAY TO SECOND(5,2)", {"1 23:59:59.99", "0 00:00:00.02"}, "2 00:00:00.01"},
        {SE_FUNCT_SUM, ALL, "YEAR TO MONTH(4)", {"1-11", "-0-11", "2-01"}, "3-01"},
    });

    // The sum of INTEGER values is typed BIGINT, which gives the total more room than a single
    // operand has.
    AggregateCall sum(SE_FUNCT_SUM, ALL, "INTEGER");
    EXPECT_EQ(SQL_BIGINT, sum.ResultType().GetSqlType());
    EXPECT_EQ("ETSumHashAggrFn", sum.m_aggregate->GetLogString().GetAsUTF8());
    AggregateCall large(SE_FUNCT_SUM, ALL, "DAY(2)");
    const std::string text = large.Stream({"60", "50"});
    EXPECT_EQ("error:LeadingPrecisionExceeded", text);
}

TEST_F(ETAggregateTest, IntegerSumsNeverWrap)
{
    typedef ETNumericSumPolicy<tolva_int64, tolva_int32> Policy;
    const ETAggrParams params;
    // The total starts one below the largest value, so the first Add lands exactly on the limit
    // and must succeed; the next one is the first that cannot be held.
    Policy::State state{std::numeric_limits<tolva_int64>::max() - 1, 1};
    Policy::Add(state, 1, params);
    EXPECT_EQ(std::numeric_limits<tolva_int64>::max(), state.m_total);
    const ErrorException overflow = ErrorOf([&] { Policy::Add(state, 1, params); });
    EXPECT_EQ("IntegerOverflow", KeyOf(overflow));
    EXPECT_EQ("22003", SqlStateOf(overflow));
    EXPECT_EQ(std::numeric_limits<tolva_int64>::max(), state.m_total) << "a failed addition keeps the state";
    // Merging the state with itself would double a total already at the limit. Merge has to make
    // the same overflow check as Add.
    EXPECT_EQ("IntegerOverflow", KeyOf(ErrorOf([&] { Policy::Merge(state, state, params); })));

    typedef ETNumericSumPolicy<tolva_uint64, tolva_uint32> UnsignedPolicy;
    // An unsigned total at its maximum would silently become 0 on adding 1, as unsigned arithmetic
    // wraps in C++, so the policy must detect this itself.
    UnsignedPolicy::State unsignedState{std::numeric_limits<tolva_uint64>::max(), 1};
    EXPECT_EQ("IntegerOverflow", KeyOf(ErrorOf([&] { UnsignedPolicy::Add(unsignedState, 1, params); })));
}

TEST_F(ETAggregateTest, AverageDividesTheSumByTheCount)
{
    // Exact averages are rounded: 5 / 3 gives 1.66666666667, and -5 / 3 the same digits with a
    // minus. Interval averages drop the rest: 3 days / 2 is 1 and 0.003 s / 2 is 0.001, though 72
    // hours / 2 = 36 hours is kept as 1 12. For DAY(9) the sum of two 999999999 exceeds the field
    // but the average fits, so the range applies to the result and not to the running total.
    RunAggregates({
        {SE_FUNCT_AVG, ALL, "INTEGER", {"1", "2"}, "1.5"},
        {SE_FUNCT_AVG, ALL, "INTEGER", {"1", "1", "2"}, "1.3333333333333333"},
        {SE_FUNCT_AVG, DISTINCT, "INTEGER", {"1", "1", "2"}, "1.5"},
        {SE_FUNCT_AVG, ALL, "INTEGER", {"NULL"}, "<NULL>"},
        {SE_FUNCT_AVG, DISTINCT, "INTEGER", {}, "<NULL>"},
        {SE_FUNCT_AVG, ALL, "UBIGINT", {"18446744073709551615", "1"}, "9.2233720368547758e+18"},
        {SE_FUNCT_AVG, ALL, "BIGINT", {"9007199254740992", "9007199254740993"}, "9007199254740992"},
        {SE_FUNCT_AVG, ALL, "DECIMAL(5,0)", {"1", "2", "2"}, "1.66666666667"},
        {SE_FUNCT_AVG, ALL, "DECIMAL(5,0)", {"-1", "-2", "-2"}, "-1.66666666667"},
        {SE_FUNCT_AVG, DISTINCT, "DECIMAL(5,0)", {"1", "2", "2"}, "1.50000000000"},
        {SE_FUNCT_AVG, ALL, "DAY", {"1", "2"}, "1"},
        {SE_FUNCT_AVG, ALL, "DAY TO HOUR", {"1 00", "2 00"}, "1 12"},
        {SE_FUNCT_AVG, ALL, "DAY", {"1", "-3"}, "-1"},
        {SE_FUNCT_AVG, ALL, "DAY(9)", {"999999999", "999999999"}, "999999999"},
        {SE_FUNCT_AVG, ALL, "SECOND(2,3)", {"1.000", "2.000"}, "1.500"},
        {SE_FUNCT_AVG, ALL, "SECOND(2,3)", {"0.001", "0.002"}, "0.001"},
        {SE_FUNCT_AVG, DISTINCT, "SECOND(2,3)", {"0.001", "0.002", "0.002"}, "0.001"},
    });
}

TEST_F(ETAggregateTest, MinAndMaxDoNotDependOnTheOrderOfTheRows)
{
    // A maximum of -5 beside a NULL shows that the search does not start from zero. Numbers are
    // compared by value, so 12.25 beats 1.50 and -30. Where one string begins another the shorter
    // comes first: "ab" is below "abc" and "a" below "a\x01". The empty string is a value and can
    // be the minimum.
    RunAggregates({
        {SE_FUNCT_MAX, ALL, "INTEGER", {"-5", "NULL"}, "-5"},
        {SE_FUNCT_MIN, ALL, "INTEGER", {"NULL", "NULL"}, "<NULL>"},
        {SE_FUNCT_MAX, DISTINCT, "UINTEGER", {"1", "4000000000"}, "4000000000"},
        {SE_FUNCT_MIN, ALL, "DAY", {"-1", "0"}, "-1"},
        {SE_FUNCT_MAX, ALL, "DAY", {"-1", "0"}, "0"},
        {SE_FUNCT_MAX, ALL, "NUMERIC(4,2)", {"1.50", "12.25", "-30"}, "12.25"},
        {SE_FUNCT_MIN, ALL, "DATE", {"2024-03-01", "-0044-03-15", "2024-02-29"}, "-0044-03-15"},
        {SE_FUNCT_MAX, ALL, "TIMESTAMP", {"2024-03-01 10:00:00", "2024-03-01 10:00:00.5"}, "2024-03-01 10:00:00.5"},
        {SE_FUNCT_MIN, ALL, "TIME", {"10:00:00", "09:59:59"}, "09:59:59"},
        {SE_FUNCT_MIN, ALL, "VARCHAR", {"", "a"}, ""},
        {SE_FUNCT_MAX, ALL, "VARCHAR", {"b", "ab", "abc"}, "b"},
        {SE_FUNCT_MIN, ALL, "VARCHAR", {"NULL", "m", "NULL"}, "m"},
        // Binary values are ordered whole, byte by byte.
        {SE_FUNCT_MIN, ALL, "VARBINARY", {"abc", "ab", "b"}, "ab"},
        {SE_FUNCT_MAX, ALL, "VARBINARY", {"abc", "ab", "b"}, "b"},
        {SE_FUNCT_MAX, ALL, "VARBINARY", {"a\x01", "a", "a\x01"}, "a\x01"},
        // GUIDs by their own order, as comparisons and sorts order them.
        {SE_FUNCT_MAX, ALL, "GUID",
         {"00000002-0000-0000-0000-000000000000", "10000000-0000-0000-0000-000000000000", "NULL",
          "00000000-0000-0000-0000-000000000001"},
         "10000000-0000-0000-0000-000000000000"},
        {SE_FUNCT_MIN, DISTINCT, "GUID",
         {"00000002-0000-0000-0000-000000000000", "00000000-0000-0000-0000-00000000000A",
          "00000002-0000-0000-0000-000000000000"},
         "00000000-0000-0000-0000-00000000000A"},
    });

    // A NaN sorts above every number: the same answer in every order.
    const std::vector<std::string> values = {"1", "NaN", "2", "NULL"};
    for (const char* type : {"REAL", "DOUBLE"})
    {
        std::vector<std::string> order = values;
        // next_permutation visits all orders only when it starts from the sorted one; four
        // different values then give 24 orders.
        std::sort(order.begin(), order.end());
        do
        {
            AggregateCall max(SE_FUNCT_MAX, ALL, type);
            AggregateCall min(SE_FUNCT_MIN, ALL, type);
            EXPECT_EQ("nan", max.Stream(order)) << type;
            EXPECT_EQ("1", min.Stream(order)) << type;
            // Rows alternate between the two states, so across the orders the NaN falls now into
            // the first and now into the second, and the merge meets it on either side.
            EXPECT_EQ("nan", max.Hashed(order)) << type;
            EXPECT_EQ("1", min.Hashed(order)) << type;
        } while (std::next_permutation(order.begin(), order.end()));
    }
    // With only NaN present it is also the minimum. MIN and MAX put -0 below 0 whichever comes
    // first, while COUNT(DISTINCT) takes the two zeros as one value.
    RunAggregates({
        {SE_FUNCT_MIN, ALL, "DOUBLE", {"NaN", "NULL"}, "nan"},
        {SE_FUNCT_MIN, ALL, "DOUBLE", {"0", "-0"}, "-0"},
        {SE_FUNCT_MIN, ALL, "DOUBLE", {"-0", "0"}, "-0"},
        {SE_FUNCT_MAX, ALL, "DOUBLE", {"-0", "0"}, "0"},
    });

    AggregateCall character(SE_FUNCT_MIN, DISTINCT, "VARCHAR");
    // The character form reports ALL although DISTINCT was asked for, while the INTEGER form below
    // keeps DISTINCT. Code that reads the quantifier back from a wrapper must expect both.
    EXPECT_EQ(SE_SQ_ALL, character.Wrapper()->GetQuantifierType());
    EXPECT_EQ("ETExtremeCharHashAggrFn", character.m_aggregate->GetLogString().GetAsUTF8());
    AggregateCall fixed(SE_FUNCT_MIN, DISTINCT, "INTEGER");
    EXPECT_EQ(SE_SQ_DISTINCT, fixed.Wrapper()->GetQuantifierType());
}

TEST_F(ETAggregateTest, CharacterExtremesKeepTheirBytesInTheCallersAllocator)
{
    AggregateCall max(SE_FUNCT_MAX, ALL, "VARCHAR");
    ETHashAggrFnWrapper* wrapper = max.Wrapper();
    ETHashAggregateFn::AggrFnStateManager* manager = wrapper->GetStateManager();
    ETHashAggregateFn::AggrFnStateUpdater* updater = wrapper->GetStateUpdater();
    // The state itself holds only a handle, and the string lies in the allocator. A caller must
    // therefore pass the allocator along with the state and cannot treat a byte copy as an
    // independent state.
    EXPECT_TRUE(wrapper->GetHashAggrFn()->HasVarLengState());
    typedef ETHashAggregateFn::VariableLengthState State;
    AggregateTestAllocator allocator;
    // The updater reads the shared operand, so the value has to be placed in the cell before each
    // call.
    auto update = [&](State& io_state, const std::string& in_value) {
        max.m_operand->m_cell = TestCell::Bytes(in_value);
        updater->UpdateState(allocator, &io_state);
    };
    // Reading leaves the state as it was, so the same state can be read, merged and read again
    // below.
    auto text = [&](State& in_state) {
        AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(&max.ResultType()));
        ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
        manager->RetrieveDataFromState(allocator, request, &in_state);
        return data->IsNull() ? std::string("<NULL>")
                              : std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength());
    };

    // Within one allocator the winner's handle moves to the output.
    State left{};
    State right{};
    manager->ConstructState(&left);
    manager->ConstructState(&right);
    update(left, "pear");
    update(right, "quince");
    manager->MergeState(allocator, &left, allocator, &right, allocator, &left);
    EXPECT_EQ("quince", text(left));
    // "pear" has been freed, and only the winner's bytes remain.
    EXPECT_EQ(1u, allocator.m_allocations.size());
    // Both states now name the same allocation, but it belongs to the output. Freeing or updating
    // through the old input as well would hit the handle twice.
    EXPECT_EQ(right.m_handle, left.m_handle);

    // An empty input contributes nothing; two empty inputs give NULL.
    State empty{};
    manager->ConstructState(&empty);
    manager->MergeState(allocator, &empty, allocator, &left, allocator, &empty);
    EXPECT_EQ("quince", text(empty));
    State none{};
    State other{};
    manager->ConstructState(&none);
    manager->ConstructState(&other);
    AggregateTestAllocator foreign;
    // Neither side has a handle here, so the merge must not ask either allocator for bytes, even
    // though the two allocators differ.
    manager->MergeState(allocator, &none, foreign, &other, allocator, &none);
    EXPECT_EQ("<NULL>", text(none));

    // Across allocators the bytes are copied and the input's allocation freed.
    State spilled{};
    manager->ConstructState(&spilled);
    max.m_operand->m_cell = TestCell::Bytes("zucchini");
    updater->UpdateState(foreign, &spilled);
    // "zucchini" sorts after "quince", so the second input wins. A handle means something only in
    // its own allocator and cannot simply be moved, so the bytes get a new allocation in the
    // output's.
    manager->MergeState(allocator, &empty, foreign, &spilled, allocator, &empty);
    EXPECT_EQ("zucchini", text(empty));
    EXPECT_TRUE(foreign.m_allocations.empty());

    // A long value in pieces.
    update(empty, std::string(100000, 'z'));
    AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(&max.ResultType()));
    // The stored value is now 100000 bytes, as "zz" sorts above "zu". Asking for 100 bytes from
    // offset 99990 leaves 100000 - 99990 = 10 to return, and false says that these are the last.
    ETDataRequest piece(data.Get(), 99990, 100);
    EXPECT_FALSE(manager->RetrieveDataFromState(allocator, piece, &empty));
    EXPECT_EQ(10u, data->GetLength());

    // Resetting releases the allocation as well as the value. That the allocator is then empty
    // also proves that the earlier merges left no loser behind.
    manager->ResetState(allocator, &empty);
    EXPECT_EQ("<NULL>", text(empty));
    EXPECT_TRUE(allocator.m_allocations.empty());
}

TEST_F(ETAggregateTest, VarianceAndDeviationOfSamplesAndPopulations)
{
    // For 1 to 4 the mean is 2.5 and the squared differences add up to 5: divided by 3 for the
    // sample that is 1.67, by 4 for the population 1.25. A single value gives NULL for a sample,
    // whose divisor would be 0, but 0 for a population. With DISTINCT, 1, 1, 2 counts as 1, 2.
    RunAggregates({
        {SE_FUNCT_VAR, ALL, "INTEGER", {"1", "2", "3", "4"}, "1.6666666666666667"},
        {SE_FUNCT_VAR_POP, ALL, "INTEGER", {"1", "2", "3", "4"}, "1.25"},
        {SE_FUNCT_STDDEV, ALL, "INTEGER", {"1", "2", "3", "4"}, "1.2909944487358056"},
        {SE_FUNCT_STDDEV_POP, ALL, "INTEGER", {"1", "2", "3", "4"}, "1.1180339887498949"},
        {SE_FUNCT_VAR, ALL, "INTEGER", {"5"}, "<NULL>"},
        {SE_FUNCT_STDDEV, ALL, "INTEGER", {"5", "NULL"}, "<NULL>"},
        {SE_FUNCT_VAR_POP, ALL, "INTEGER", {"5"}, "0"},
        {SE_FUNCT_STDDEV_POP, ALL, "INTEGER", {}, "<NULL>"},
        {SE_FUNCT_VAR, DISTINCT, "INTEGER", {"1", "1", "2"}, "0.5"},
        {SE_FUNCT_VAR_POP, DISTINCT, "INTEGER", {"1", "1", "2"}, "0.25"},
        {SE_FUNCT_STDDEV_POP, DISTINCT, "INTEGER", {"1", "NULL", "1", "3"}, "1"},
        {SE_FUNCT_VAR_POP, ALL, "UBIGINT", {"18446744073709551615", "1"}, "8.5070591730234616e+37"},
    });

    // Exact operands: the variance rounded to the result's scale, the
    // deviation the root of the unrounded variance.
    struct ExactCase
    {
        SEAggrFunctionID m_function;
        std::vector<std::string> m_values;
        const char* m_expected;
    };
    // For 0.00 and 0.01 the sample variance is 0.00005 and shows as 0.00, while its root 0.00707
    // rounds to 0.01. Taking the root of the rounded variance would give 0.00. The population's
    // root is exactly 0.005 and rounds up to 0.01.
    const ExactCase cases[] = {
        {SE_FUNCT_VAR, {"1.0", "2.0"}, "0.50"},
        {SE_FUNCT_VAR_POP, {"1.0", "2.0"}, "0.25"},
        {SE_FUNCT_STDDEV, {"1.0", "2.0"}, "0.71"},
        {SE_FUNCT_STDDEV_POP, {"1.0", "2.0"}, "0.50"},
        {SE_FUNCT_VAR, {"0.00", "0.01"}, "0.00"},
        {SE_FUNCT_STDDEV, {"0.00", "0.01"}, "0.01"},
        {SE_FUNCT_STDDEV_POP, {"0.00", "0.01"}, "0.01"},
        {SE_FUNCT_STDDEV_POP, {"0.00", "NULL"}, "0.00"},
        {SE_FUNCT_STDDEV, {"0.00"}, "<NULL>"},
    };
    AutoPtr<SqlTypeMetadata> operand(TypeNamed("DECIMAL(5,2)"));
    // The factories are called directly with this type, so the scale of 2 that the expected texts
    // rely on is fixed here and not derived by an algebraic node.
    AutoPtr<SqlTypeMetadata> result(TypeNamed("DECIMAL(38,2)"));
    const DSIColumnMetadata column;
    for (const ExactCase& c : cases)
    {
        // No case repeats a value, so the distinct form must give the same result as the plain
        // one.
        for (bool distinct : {false, true})
        {
            SharedPtr<ETTestValueExpr> value(new ETTestValueExpr(TestCell::Null()));
            SharedPtr<ETValueExpr> aggregate;
            DSI::CancelFlag canceled;
            if (distinct)
            {
                aggregate = ETAggrFnFactory::MakeNewDistinctAggrFn(c.m_function, SharedPtr<ETValueExpr>(value.Get()),
                                                                   *operand, *result, column, canceled);
            }
            else
            {
                // The wrapper is put together by hand because this factory call returns the bare
                // function; the AutoPtr passes its ownership on.
                aggregate = new ETHashAggrFnWrapper(
                    AutoPtr<ETHashAggregateFn>(
                        ETHashAggrFnFactory::MakeNewHashAggrFn(c.m_function, ALL, *operand, *result, column)),
                    SharedPtr<ETValueExpr>(value.Get()));
            }
            aggregate->Open();
            aggregate->Reset();
            for (const TestCell& cell : CellsOf(c.m_values, operand.Get()))
            {
                value->m_cell = cell;
                aggregate->Update();
            }
            EXPECT_EQ(c.m_expected, TextOfValue(*aggregate, *result))
                << NameOf(c.m_function) << (distinct ? " DISTINCT" : "");
        }
    }

    // The log string says whether the divisor is that of a sample or of a population.
    AggregateCall sample(SE_FUNCT_STDDEV, ALL, "INTEGER");
    EXPECT_EQ("ETStdDevAggrFn - Sample", sample.m_aggregate->GetLogString().GetAsUTF8());
    AggregateCall population(SE_FUNCT_VAR_POP, DISTINCT, "INTEGER");
    EXPECT_EQ("ETVarDistinctAggrFn - Population", population.m_aggregate->GetLogString().GetAsUTF8());
}

TEST_F(ETAggregateTest, MergingTheFirstInputIntoItselfGivesTheUnion)
{
    AggregateCall variance(SE_FUNCT_VAR_POP, ALL, "INTEGER");
    ETHashAggrFnWrapper* wrapper = variance.Wrapper();
    std::vector<std::unique_ptr<unsigned char[]>> states;
    AggregateTestAllocator allocator;
    // The third group has no rows, so its state serves as an empty merge input.
    const std::vector<std::vector<tolva_int32>> groups = {{1, 2}, {3, 4}, {}};
    for (const std::vector<tolva_int32>& group : groups)
    {
        states.emplace_back(new unsigned char[wrapper->GetHashAggrFn()->GetStateSize()]);
        // The memory comes from new unsigned char[] and holds no defined values, so the state must
        // be constructed before the first update. Hashed can skip this because it copies a state
        // that is already constructed.
        wrapper->GetStateManager()->ConstructState(states.back().get());
        for (tolva_int32 value : group)
        {
            variance.m_operand->m_cell = TestCell::Of(value);
            wrapper->GetStateUpdater()->UpdateState(allocator, states.back().get());
        }
    }
    ETHashAggregateFn::AggrFnStateManager* manager = wrapper->GetStateManager();
    manager->MergeState(allocator, states[0].get(), allocator, states[1].get(), allocator, states[0].get());
    // The empty state is the first input and the output, so it must take over the other side
    // completely. The result is the variance of 1 to 4, which is 1.25; each group alone has 0.25,
    // so combining the variances without the distance between the means would fail.
    manager->MergeState(allocator, states[2].get(), allocator, states[0].get(), allocator, states[2].get());
    AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(&variance.ResultType()));
    ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
    manager->RetrieveDataFromState(allocator, request, states[2].get());
    EXPECT_EQ("1.25", TextOf(std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength()),
                             variance.ResultType()));

    // Two wrappers of one call never share a state.
    AggregateCall sum(SE_FUNCT_SUM, ALL, "INTEGER");
    // Both wrappers are built from the same node and read the same operand; only their states may
    // differ.
    SharedPtr<ETValueExpr> second(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
        sum.m_node.Get(), SharedPtr<ETValueExpr>(sum.m_operand.Get()), sum.m_canceled, nullptr));
    sum.m_aggregate->Reset();
    second->Reset();
    sum.m_operand->m_cell = TestCell::Of(tolva_int32(7));
    sum.m_aggregate->Update();
    EXPECT_EQ("7", TextOfValue(*sum.m_aggregate, sum.ResultType()));
    // The second wrapper was reset but not updated, so it stays NULL while the first shows 7.
    EXPECT_EQ("<NULL>", TextOfValue(*second, sum.ResultType()));
}

TEST_F(ETAggregateTest, DistinctAggregatesReadEachValueOnceAndOnlyAfterTheGroup)
{
    // Many rows, few distinct values: folded as the store grows.
    AggregateCall count(SE_FUNCT_COUNT, DISTINCT, "INTEGER");
    AggregateCall sum(SE_FUNCT_SUM, DISTINCT, "INTEGER");
    std::vector<std::string> values;
    for (int i = 0; i < 30000; ++i)
    {
        // The values run from 0 to 99, each 300 times, which gives a count of 100 and a sum of 99
        // * 100 / 2 = 4950.
        values.push_back(std::to_string(i % 100));
    }
    EXPECT_EQ("100", count.Stream(values));
    EXPECT_EQ("4950", sum.Stream(values));

    // The result is computed once and kept until the next group.
    count.m_aggregate->Open();
    count.m_aggregate->Reset();
    for (tolva_int32 value : {2, 1, 2, 1})
    {
        count.m_operand->m_cell = TestCell::Of(value);
        count.m_aggregate->Update();
    }
    EXPECT_EQ("2", TextOfValue(*count.m_aggregate, count.ResultType()));
    // The second read must not add the collected values again, which would turn 2 into 4.
    EXPECT_EQ("2", TextOfValue(*count.m_aggregate, count.ResultType()));
    // Reset drops the kept result along with the values, and no new Open is needed between groups.
    count.m_aggregate->Reset();
    EXPECT_EQ("0", TextOfValue(*count.m_aggregate, count.ResultType()));
    EXPECT_EQ(ET_NODE_DISTINCT_AGGREGATE_FN, count.m_aggregate->GetNodeType());
    EXPECT_EQ("ETCountDistinctAggrFn", count.m_aggregate->GetLogString().GetAsUTF8());

    // A statement cancelled while a group is collected fails when it is read.
    count.m_aggregate->Reset();
    count.m_operand->m_cell = TestCell::Of(tolva_int32(3));
    count.m_aggregate->Update();
    // The flag goes up after the row has been stored, so the cancel has to be noticed in the read.
    // Nothing lowers it again, so this aggregate can give no further results and the check comes
    // last.
    count.m_canceled.Raise();
    const ErrorException canceled = ErrorOf([&] { TextOfValue(*count.m_aggregate, count.ResultType()); });
    EXPECT_EQ("HY008", SqlStateOf(canceled));
    EXPECT_EQ("OperationCanceled", KeyOf(canceled));
}

TEST_F(ETAggregateTest, TheFactoriesRefuseOperandTypesBeforeAnyRow)
{
    struct Refusal
    {
        SEAggrFunctionID m_function;
        SESetQuantifier m_quantifier;
        const char* m_operand;
        const char* m_result;
    };
    // The types are refused when the function is built, so a bad call fails even for an empty
    // group. SUM over INTEGER accumulates more widely than an INTEGER result can take. MIN appears
    // with DISTINCT because the distinct factory does not build it; AggregateCall sends MIN and
    // MAX to the hash factory instead.
    const Refusal refusals[] = {
        {SE_FUNCT_SUM, ALL, "VARCHAR", "VARCHAR"},
        {SE_FUNCT_AVG, ALL, "DATE", "DATE"},
        {SE_FUNCT_SUM, DISTINCT, "VARBINARY", "VARBINARY"},
        {SE_FUNCT_STDDEV, ALL, "DAY", "DAY"},
        {SE_FUNCT_VAR, DISTINCT, "DAY", "DAY"},
        {SE_FUNCT_MIN, ALL, "LONGVARBINARY", "LONGVARBINARY"},
        // A result type its accumulator cannot fill.
        {SE_FUNCT_SUM, ALL, "INTEGER", "INTEGER"},
        {SE_FUNCT_SUM, ALL, "DAY", "HOUR"},
        {SE_FUNCT_VAR, ALL, "DECIMAL(5,2)", "DOUBLE"},
        {SE_FUNCT_MIN, DISTINCT, "INTEGER", "INTEGER"},
    };
    const DSIColumnMetadata column;
    DSI::CancelFlag canceled;
    for (const Refusal& r : refusals)
    {
        AutoPtr<SqlTypeMetadata> operand(TypeNamed(r.m_operand));
        AutoPtr<SqlTypeMetadata> result(TypeNamed(r.m_result));
        const ErrorException refused = ErrorOf([&] {
            if (SE_SQ_DISTINCT == r.m_quantifier)
            {
                // No row is ever fed. The delete only matters when the factory does not throw, and
                // then it frees the function that was built.
                delete ETAggrFnFactory::MakeNewDistinctAggrFn(r.m_function, Value(TestCell::Null()), *operand, *result,
                                                              column, canceled);
            }
            else
            {
                delete ETHashAggrFnFactory::MakeNewHashAggrFn(r.m_function, r.m_quantifier, *operand, *result, column);
            }
        });
        EXPECT_EQ("InvalidArgument", KeyOf(refused)) << NameOf(r.m_function) << " " << r.m_operand;
    }
    // Everything COUNT takes.
    for (const char* type : {"VARCHAR", "VARBINARY", "LONGVARBINARY", "GUID", "DATE", "DAY TO SECOND(2,3)"})
    {
        AutoPtr<SqlTypeMetadata> operand(TypeNamed(type));
        AutoPtr<SqlTypeMetadata> result(TypeNamed("UBIGINT"));
        // Building without an exception is the whole check, since COUNT needs to know only whether
        // a value is NULL. The distinct form on the next line has to compare the values as well,
        // and must still accept these types.
        delete ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_COUNT, ALL, *operand, *result, column);
        delete ETAggrFnFactory::MakeNewDistinctAggrFn(SE_FUNCT_COUNT, Value(TestCell::Null()), *operand, *result,
                                                      column, canceled);
    }
}

TEST_F(ETAggregateTest, TheSingleAllocationAllocatorReusesItsBuffer)
{
    ETExtremeCharAllocator allocator;
    EXPECT_EQ(1u, allocator.Create(0));
    // Even an allocation of no bytes must have an address, because an extreme can be the empty
    // string.
    EXPECT_NE(nullptr, allocator.GetAllocation(1));
    allocator.Resize(1, 3);
    memcpy(allocator.GetAllocation(1), "abc", 3);
    allocator.Resize(1, 5);
    // Growing keeps the old bytes and fills the new ones with zeros. AggregateTestAllocator keeps
    // nothing on a resize, so functions that must work with both cannot rely on this.
    EXPECT_EQ(std::string("abc\0\0", 5), std::string(static_cast<const char*>(allocator.GetAllocation(1)), 5));
    allocator.Resize(1, 2);
    EXPECT_EQ("ab", std::string(static_cast<const char*>(allocator.GetAllocation(1)), 2));
    EXPECT_EQ(2u, allocator.GetAllocationSize(1));
    allocator.Free(1);
    // There is room for one allocation at a time, so after Free the next Create returns handle 1
    // again.
    EXPECT_EQ(1u, allocator.Create(4));
    EXPECT_EQ(4u, allocator.GetAllocationSize(1));
    struct NoListener : IAllocationListener
    {
        size_t IncreaseAllocationLimit(size_t in_needed) override { return in_needed; }
    } listener;
    // This allocator takes no listener and refuses to be given one, even one that grants whatever
    // is asked for.
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([&] { allocator.SetAllocationListener(listener, 10); })));
}

namespace {

// Each kind of node has its own counter, so a node that calls the wrong visit method shows up as
// one count too high and another too low.
class AggregateVisitCounter : public ETNodeVisitor
{
public:
    void VisitAggregateFn(ETAggregateFn*) override { ++m_aggregates; }
    void VisitHashAggregateFn(ETHashAggregateFn*) override { ++m_functions; }
    void VisitHashAggrFnWrapper(ETHashAggrFnWrapper*) override { ++m_wrappers; }
    void VisitCountStarAggrFn(ETCountStarAggrFn*) override { ++m_counts; }
    int m_aggregates = 0;
    int m_functions = 0;
    int m_wrappers = 0;
    int m_counts = 0;
};

} // namespace

TEST_F(ETAggregateTest, AggregatesOpenTheirOperandAndVisitAsTheirKind)
{
    std::string journal;
    AggregateCall sum(SE_FUNCT_SUM, ALL, "INTEGER");
    AggregateCall average(SE_FUNCT_AVG, DISTINCT, "INTEGER");
    // The journal has to be attached before Open, or the operand's opening would not be recorded.
    sum.m_operand->m_journal = &journal;
    sum.m_aggregate->Open();
    EXPECT_TRUE(sum.m_aggregate->IsOpen());
    sum.m_aggregate->Close();
    // The operand is opened and closed exactly once, in step with the aggregate that owns it.
    EXPECT_EQ("v.open v.close ", journal);
    EXPECT_EQ(1u, sum.m_aggregate->GetChildCount());
    // The child is the very object the test holds, not a copy; feeding rows through m_cell depends
    // on that.
    EXPECT_EQ(sum.m_operand.Get(), sum.m_aggregate->GetChild(0));
    EXPECT_EQ(1u, average.m_aggregate->GetChildCount());

    AggregateVisitCounter counter;
    sum.m_aggregate->AcceptVisitor(&counter);
    // The function inside the wrapper is visited by hand. The count of 1 below shows that visiting
    // the wrapper did not already reach it.
    sum.Wrapper()->GetHashAggrFn()->AcceptVisitor(&counter);
    // The distinct form has no visit method of its own here and is counted as a plain aggregate.
    average.m_aggregate->AcceptVisitor(&counter);
    ETCountStarAggrFn star;
    star.AcceptVisitor(&counter);
    EXPECT_EQ(1, counter.m_wrappers);
    EXPECT_EQ(1, counter.m_functions);
    EXPECT_EQ(1, counter.m_aggregates);
    EXPECT_EQ(1, counter.m_counts);
}
