// COUNT(expr), COUNT(*) and COUNT(DISTINCT expr). COUNT counts the rows
// whose operand is not NULL, COUNT(*) every row, COUNT(DISTINCT) the
// distinct non-NULL values; an empty group counts 0, never NULL. The count
// is written as a 64-bit integer.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Value/ETDistinctAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETNull.h"

namespace Tolva {
namespace VAZAziruz {

// ID is SE_FUNCT_COUNT or SE_FUNCT_COUNT_STAR; COUNT(*) has no operand type.
template <SEAggrFunctionID ID>
class ETCountHashAggrFn : public ETHashAggregateFn
{
public:
    ETCountHashAggrFn(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_id,
                      SESetQuantifier in_quantifier)
        : ETHashAggregateFn(in_metadata, in_id, in_quantifier, false)
    {
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCountHashAggrFn"); }
    size_t GetStateSize() const override { return sizeof(tolva_uint64); }
    size_t GetStateAlignment() const override { return alignof(tolva_uint64); }
    AggrFnStateManager* CreateStateManager() override;
    // COUNT(*) takes no operand: its updater's is a NULL placeholder.
    AggrFnStateUpdater* CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) override;
};

typedef ETCountHashAggrFn<SE_FUNCT_COUNT> ETCountAggrFn;
typedef ETCountHashAggrFn<SE_FUNCT_COUNT_STAR> ETCountStarHashAggrFn;

class ETCountDistinctAggrFn : public ETDistinctAggregateFn<tolva_uint64, tolva_uint64>
{
public:
    // Character values are compared under in_collation (null: the default
    // collation). It reports COUNT as its function, also for COUNT(*).
    ETCountDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand, Support::SqlTypeMetadata* in_metadata,
                          const Support::SharedPtr<DSI::ICollation>& in_collation, const DSI::CancelFlag& in_isCanceled);

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCountDistinctAggrFn"); }

protected:
    bool CalculateValue(tolva_uint64& out_count) override;
};

// A stand-alone count of the rows between Reset and RetrieveData.
class ETCountStarAggrFn : public ETValueExpr
{
public:
    ETCountStarAggrFn() : m_count(0) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_COUNT_STAR_AGGR_FN; }
    size_t GetChildCount() const override { return 0; }
    // Always SEInvalidOperationException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCountStarAggrFn"); }

    void Open() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
    void Reset() override { m_count = 0; }
    void Update() override { ++m_count; }
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    tolva_uint64 m_count;
};

} // namespace VAZAziruz
} // namespace Tolva
