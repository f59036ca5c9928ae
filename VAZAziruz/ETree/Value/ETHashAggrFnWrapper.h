// A per-group-state aggregate as a value expression with one private state
// and its own single-allocation allocator, so that a stream aggregation
// drives it like any aggregate (Reset, Update per row, RetrieveData), and
// the hash aggregation finds its state manager, updater and initial state
// in one place.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETExtremeCharAllocator.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"

#include <memory>

namespace Tolva {
namespace VAZAziruz {

class ETHashAggrFnWrapper : public ETValueExpr
{
public:
    // Takes the function over; the operand may be null for COUNT(*) only.
    ETHashAggrFnWrapper(Support::AutoPtr<ETHashAggregateFn> in_hashAggrFn, Support::SharedPtr<ETValueExpr> in_operand);
    ~ETHashAggrFnWrapper() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_HASH_AGGR_FN_WRAPPER; }
    // None for COUNT(*), else the operand.
    size_t GetChildCount() const override;
    // 0: the updater's operand (COUNT(*)'s placeholder too); any other
    // index throws SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return m_hashAggrFn->GetLogString(); }

    void Open() override;
    // Closes the operand, then empties the state.
    void Close() override;
    bool IsOpen() override;
    // Empties the state.
    void Reset() override;
    // Folds the current input row into the state.
    void Update() override;
    bool RetrieveData(ETDataRequest& io_request) override;

    ETHashAggrFnWrapper* GetAsHashAggrFnWrapper() override { return this; }
    const ETHashAggrFnWrapper* GetAsHashAggrFnWrapper() const override { return this; }

    SESetQuantifier GetQuantifierType() const { return m_hashAggrFn->GetQuantifierType(); }
    SEAggrFunctionID GetAggregationType() const { return m_hashAggrFn->GetAggregationType(); }

    ETHashAggregateFn* GetHashAggrFn() const { return m_hashAggrFn.Get(); }
    ETHashAggregateFn::AggrFnStateManager* GetStateManager() const { return m_stateManager.Get(); }
    ETHashAggregateFn::AggrFnStateUpdater* GetStateUpdater() const { return m_stateUpdater.Get(); }
    // The constructed state every new group of a hash aggregation starts from.
    void* GetState() const { return m_state.get(); }

private:
    Support::AutoPtr<ETHashAggregateFn> m_hashAggrFn;
    Support::AutoPtr<ETHashAggregateFn::AggrFnStateManager> m_stateManager;
    Support::AutoPtr<ETHashAggregateFn::AggrFnStateUpdater> m_stateUpdater;
    size_t m_stateSize;
    // Array storage, aligned for any fundamental type.
    std::unique_ptr<unsigned char[]> m_state;
    ETExtremeCharAllocator m_allocator;
};

} // namespace VAZAziruz
} // namespace Tolva
