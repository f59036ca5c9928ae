// The per-group-state form of an aggregate: it keeps no running value. It
// describes a fixed-size state record (size and alignment) and makes the
// two objects that work on such records: a state manager (construct,
// reset, merge, destroy, and write the result of a state) and a state
// updater (fold the current input row into a state). The hash aggregation
// keeps one record per group in its own storage; ETHashAggrFnWrapper gives
// a stream aggregation one private record.
//
// A state is a plain record: once constructed it may be copied byte for
// byte, and it refers to memory outside itself only through handles of the
// allocator its caller passes. A merge reads both inputs before it writes
// the output, which may be the first input.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETNode.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETAllocator.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETHashAggregateFn : public ETNode
{
public:
    // The state of the aggregates over values without a fixed length: the
    // value's bytes in the caller's allocator (handle 0: no value) and
    // their length.
    struct VariableLengthState
    {
        tolva_uint64 m_handle;
        tolva_uint32 m_length;
    };

    class AggrFnStateManager
    {
    public:
        virtual ~AggrFnStateManager() {}

        // Raw memory becomes the state of a group without rows.
        virtual void ConstructState(void* out_state) = 0;
        virtual void DestroyState(ETAllocator& in_allocator, void* io_state) = 0;
        // io_out becomes the state of the rows of both inputs; it may be
        // in_left itself.
        virtual void MergeState(ETAllocator& in_leftAllocator, void* in_left, ETAllocator& in_rightAllocator,
                                void* in_right, ETAllocator& in_outAllocator, void* io_out) = 0;
        virtual void ResetState(ETAllocator& in_allocator, void* io_state) = 0;
        // The aggregate's value for the state, or NULL; false: nothing more.
        virtual bool RetrieveDataFromState(ETAllocator& in_allocator, ETDataRequest& io_request, void* in_state) = 0;

    protected:
        explicit AggrFnStateManager(Support::SqlTypeMetadata* in_metadata) : m_metadata(in_metadata) {}

        // The operand's type (borrowed).
        Support::SqlTypeMetadata* m_metadata;
    };

    class AggrFnStateUpdater
    {
    public:
        virtual ~AggrFnStateUpdater() {}

        // The operand evaluated for the current input row and folded into
        // the state.
        virtual void UpdateState(ETAllocator& in_allocator, void* io_state) = 0;
        virtual ETValueExpr* GetOperand() { return m_operand.Get(); }

    protected:
        // With a type, the request gets its own holder (and copy of the type)
        // for the operand's value, asked for whole.
        AggrFnStateUpdater(Support::SharedPtr<ETValueExpr> in_operand, Support::SqlTypeMetadata* in_metadata);

        // The operand's value for the current row into m_dataRequest; false
        // for NULL.
        bool FetchOperand();

        Support::SharedPtr<ETValueExpr> m_operand;
        Support::SqlTypeMetadata* m_metadata;
        ETDataRequest m_dataRequest;
    };

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_HASH_AGGREGATE_FN; }
    size_t GetChildCount() const override { return 0; }
    // Always SEInvalidOperationException.
    ETNode* GetChild(size_t in_index) override;

    SESetQuantifier GetQuantifierType() const { return m_quantifierType; }
    SEAggrFunctionID GetAggregationType() const { return m_aggregationType; }
    bool HasVarLengState() const { return m_hasVarLengState; }
    // Null for COUNT(*).
    Support::SqlTypeMetadata* GetOperandMetadata() const { return m_metadata.Get(); }

    virtual size_t GetStateSize() const = 0;
    // A power of two that fits a byte.
    virtual size_t GetStateAlignment() const = 0;
    // New objects the caller owns.
    virtual AggrFnStateManager* CreateStateManager() = 0;
    virtual AggrFnStateUpdater* CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) = 0;

protected:
    // The aggregate keeps its own copy of the operand's type (none for
    // COUNT(*)), which its managers and updaters borrow.
    ETHashAggregateFn(const Support::SqlTypeMetadata* in_metadata, SEAggrFunctionID in_aggregationType,
                      SESetQuantifier in_quantifierType, bool in_hasVarLengState);

private:
    Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
    SEAggrFunctionID m_aggregationType;
    SESetQuantifier m_quantifierType;
    bool m_hasVarLengState;
};

} // namespace VAZAziruz
} // namespace Tolva
