// COUNT(expr), COUNT(*) and COUNT(DISTINCT expr).
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Shared by the hashed counts and ETCountStarAggrFn. The request's buffer must have room for a
// tolva_uint64, as nothing here checks its type or length.
void WriteCount(ETDataRequest& io_request, tolva_uint64 in_count)
{
    SqlData* data = io_request.GetSqlData();
    // Clears a NULL that an earlier use of the same data may have left; a count of 0 is still a
    // value.
    data->SetNull(false);
    *static_cast<tolva_uint64*>(data->GetBuffer()) = in_count;
}

// The state is a bare tolva_uint64 in memory the caller provides, sized and aligned as
// ETCountHashAggrFn reports. It owns nothing else, so the allocators go unused and destroying or
// resetting it just writes 0.
class CountAggrFnStateManager : public ETHashAggregateFn::AggrFnStateManager
{
public:
    explicit CountAggrFnStateManager(SqlTypeMetadata* in_metadata) : AggrFnStateManager(in_metadata) {}

    void ConstructState(void* out_state) override { *static_cast<tolva_uint64*>(out_state) = 0; }
    void DestroyState(ETAllocator&, void* io_state) override { ConstructState(io_state); }
    void ResetState(ETAllocator&, void* io_state) override { ConstructState(io_state); }
    void MergeState(ETAllocator&, void* in_left, ETAllocator&, void* in_right, ETAllocator&, void* io_out) override
    {
        // Both sides are read before the output is written, so io_out may be the same state as
        // either input: 3 and 4 merged into the left one give 7.
        const tolva_uint64 sum = *static_cast<tolva_uint64*>(in_left) + *static_cast<tolva_uint64*>(in_right);
        *static_cast<tolva_uint64*>(io_out) = sum;
    }
    bool RetrieveDataFromState(ETAllocator&, ETDataRequest& io_request, void* in_state) override
    {
        WriteCount(io_request, *static_cast<tolva_uint64*>(in_state));
        return false;
    }
};

class CountAggrFnStateUpdater : public ETHashAggregateFn::AggrFnStateUpdater
{
public:
    CountAggrFnStateUpdater(SharedPtr<ETValueExpr> in_operand, SqlTypeMetadata* in_metadata, bool in_isCountStar)
        : AggrFnStateUpdater(in_operand, in_metadata), m_isCountStar(in_isCountStar)
    {
    }

    void UpdateState(ETAllocator&, void* io_state) override
    {
        // The order of the test matters: COUNT(*) has an empty operand, which must not be fetched.
        // For the values 5, NULL, 7, COUNT adds 2 and COUNT(*) adds 3.
        if (m_isCountStar || FetchOperand())
        {
            ++*static_cast<tolva_uint64*>(io_state);
        }
    }

    // The placeholder is a member, so the pointer returned for COUNT(*) is valid only as long as
    // this updater.
    ETValueExpr* GetOperand() override { return m_isCountStar ? &m_null : m_operand.Get(); }

private:
    bool m_isCountStar;
    ETNull m_null;
};

} // namespace

template <SEAggrFunctionID ID>
ETHashAggregateFn::AggrFnStateManager* ETCountHashAggrFn<ID>::CreateStateManager()
{
    return new CountAggrFnStateManager(GetOperandMetadata());
}

template <SEAggrFunctionID ID>
ETHashAggregateFn::AggrFnStateUpdater* ETCountHashAggrFn<ID>::CreateStateUpdater(SharedPtr<ETValueExpr> in_operand)
{
    // Tested before the null check, so COUNT(*) accepts a null operand and ignores one that is
    // given.
    if (SE_FUNCT_COUNT_STAR == ID)
    {
        return new CountAggrFnStateUpdater(SharedPtr<ETValueExpr>(), nullptr, true);
    }
    if (in_operand.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Value/AggregateFunctions/ETCountHashAggrFn");
    }
    return new CountAggrFnStateUpdater(in_operand, GetOperandMetadata(), false);
}

// The member templates are defined in this source file, so each ID in use has to be instantiated
// here; another one would fail to link.
template class Tolva::VAZAziruz::ETCountHashAggrFn<SE_FUNCT_COUNT>;
template class Tolva::VAZAziruz::ETCountHashAggrFn<SE_FUNCT_COUNT_STAR>;

ETCountDistinctAggrFn::ETCountDistinctAggrFn(SharedPtr<ETValueExpr> in_operand, SqlTypeMetadata* in_metadata,
                                             const SharedPtr<DSI::ICollation>& in_collation,
                                             const DSI::CancelFlag& in_isCanceled)
    : ETDistinctAggregateFn<tolva_uint64, tolva_uint64>(in_operand, in_metadata, SE_FUNCT_COUNT, in_collation,
                                                        in_isCanceled)
{
}

// Advances through the distinct values to the end, counting steps without reading the values: 4,
// 4, 9 gives 2, and no values give 0.
bool ETCountDistinctAggrFn::CalculateValue(tolva_uint64& out_count)
{
    out_count = 0;
    while (MoveToNextDistinctValue())
    {
        ++out_count;
    }
    return false;
}

void ETCountStarAggrFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitCountStarAggrFn(this);
}

ETNode* ETCountStarAggrFn::GetChild(size_t)
{
    SETHROW_INVALID_OPR("ETree/Value/AggregateFunctions/ETCountStarAggrFn", "GetChild");
}

bool ETCountStarAggrFn::RetrieveData(ETDataRequest& io_request)
{
    // Reading leaves m_count as it is, so a second call gives the same count until Update or Reset
    // changes it.
    WriteCount(io_request, m_count);
    return false;
}
