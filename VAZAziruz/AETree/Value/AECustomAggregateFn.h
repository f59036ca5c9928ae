// A call of an aggregate function the data store supplies, over one shared
// operand. The function object gives the name, the set quantifier and the
// result type (which the node borrows); only the data store evaluates it.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtAggregateFunction;

class AECustomAggregateFn : public AEUnaryValueExpr
{
public:
    // A null operand throws SEInvalidArgumentException; the function must
    // be given and have a result type. A result length beyond 32 bits
    // throws the number-cast error.
    AECustomAggregateFn(Support::SharedPtr<DSIExtAggregateFunction> in_aggrFn,
                        Support::SharedPtr<AEValueExpr> in_operand);
    // Leaves the function's result type to the function.
    ~AECustomAggregateFn() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AECustomAggregateFn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_CUSTOM_AGGR_FN; }
    // "AECustomAggregateFn: ", the name, " " and ALL or DISTINCT.
    Support::tolva_wstring GetLogString() const override;
    // The function adapts its result type to the operand's current type.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // Another custom aggregate of exactly the same name and quantifier.
    bool IsEqual(const AENode* in_another) const override;
    // The function's result type.
    Support::SqlTypeMetadata* GetMetadata() const override { return m_typeMetadata.Get(); }

    AECustomAggregateFn* GetAsCustomAggregateFn() override { return this; }
    const AECustomAggregateFn* GetAsCustomAggregateFn() const override { return this; }

    const Support::tolva_wstring& GetAggrFnName() const { return m_aggrFnName; }
    // A new reference to the function.
    Support::SharedPtr<DSIExtAggregateFunction> GetDSICustomAggrFunction() const;
    SESetQuantifier GetSetQuantifier() const;

private:
    AECustomAggregateFn(const AECustomAggregateFn& in_other);

    // Borrows the function's current result type.
    void BorrowResultType();

    Support::tolva_wstring m_aggrFnName;
    Support::SharedPtr<DSIExtAggregateFunction> m_aggrFn;
};

} // namespace VAZAziruz
} // namespace Tolva
