// MIN and MAX over character and binary data, told apart by the function
// id. A value has no fixed length, so the state keeps a handle to its bytes
// in the caller's allocator and their length (VariableLengthState; handle 0:
// no value). Character values are ordered under the column's collation in
// their own encoding (of equal values the first seen stays in a group, the
// right input wins a merge); binary values byte by byte, a value before the
// longer ones it begins. DISTINCT changes nothing.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/ICollator.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"

namespace Tolva {
namespace VAZAziruz {

class ETExtremeCharHashAggrFn : public ETHashAggregateFn
{
public:
    // in_id is SE_FUNCT_MIN or SE_FUNCT_MAX; in_colMetadata the call's
    // column, whose collation orders character values.
    ETExtremeCharHashAggrFn(Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_id,
                            const DSI::DSIColumnMetadata& in_colMetadata);

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETExtremeCharHashAggrFn"); }
    size_t GetStateSize() const override { return sizeof(VariableLengthState); }
    size_t GetStateAlignment() const override { return alignof(VariableLengthState); }
    // Both borrow the aggregate's order and must not outlive it.
    AggrFnStateManager* CreateStateManager() override;
    AggrFnStateUpdater* CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) override;

    // Negative, zero or positive as the first value orders before, with or
    // after the second.
    tolva_int32 Compare(const void* in_first, tolva_uint32 in_firstLength, const void* in_second,
                        tolva_uint32 in_secondLength) const;
    // Whether in_candidate replaces the held value: for MIN when it orders
    // before, for MAX after.
    bool Beats(tolva_int32 in_order) const
    {
        return (SE_FUNCT_MAX == GetAggregationType()) ? (in_order > 0) : (in_order < 0);
    }

private:
    // Null for binary data.
    Support::AutoPtr<DSI::ICollator> m_collator;
};

} // namespace VAZAziruz
} // namespace Tolva
