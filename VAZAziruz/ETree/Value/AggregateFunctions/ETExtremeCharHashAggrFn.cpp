/*
 * Keeps the smallest or largest character or binary value of a group as bytes in an allocator,
 * with a handle and a length as the group's state. The updater compares an incoming operand with
 * the held value and overwrites it when the new one wins; the manager constructs, frees, merges
 * and reads out states. Both use the aggregate's Compare and then Beats, so accumulation and
 * merging follow one order. A state must be constructed before other use, because a nonzero handle
 * is taken for a live allocation.
 */
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETExtremeCharHashAggrFn.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

typedef ETHashAggregateFn::VariableLengthState ExtremeCharState;

// Collators refuse null addresses, also for empty values.
const void* ExtremeCharBytes(const void* in_bytes)
{
    static const tolva_byte s_empty = 0;
    return (nullptr == in_bytes) ? &s_empty : in_bytes;
}

class ExtremeCharAggrFnStateManager : public ETHashAggregateFn::AggrFnStateManager
{
public:
    ExtremeCharAggrFnStateManager(SqlTypeMetadata* in_metadata, const ETExtremeCharHashAggrFn& in_function)
        : AggrFnStateManager(in_metadata), m_function(in_function)
    {
    }

    void ConstructState(void* out_state) override { *static_cast<ExtremeCharState*>(out_state) = ExtremeCharState{0, 0}; }

    // Leaves the freed handle in the record, so a state must be constructed again before reuse;
    // destroying it twice would free the handle twice.
    void DestroyState(ETAllocator& in_allocator, void* io_state) override
    {
        const ExtremeCharState& state = *static_cast<ExtremeCharState*>(io_state);
        if (0 != state.m_handle)
        {
            in_allocator.Free(state.m_handle);
        }
    }

    void ResetState(ETAllocator& in_allocator, void* io_state) override
    {
        DestroyState(in_allocator, io_state);
        ConstructState(io_state);
    }

    void MergeState(ETAllocator& in_leftAllocator, void* in_left, ETAllocator& in_rightAllocator, void* in_right,
                    ETAllocator& in_outAllocator, void* io_out) override
    {
        // Both inputs are copied because io_out may be the same record as one of them and is
        // written below.
        const ExtremeCharState left = *static_cast<ExtremeCharState*>(in_left);
        const ExtremeCharState right = *static_cast<ExtremeCharState*>(in_right);
        ExtremeCharState& out = *static_cast<ExtremeCharState*>(io_out);
        if ((0 == left.m_handle) && (0 == right.m_handle))
        {
            // The output may still hold an earlier value, which has to be freed rather than just
            // overwritten.
            ResetState(in_outAllocator, io_out);
            return;
        }
        // With one side empty the other wins without a comparison. With both filled, equal values
        // give order 0, for which Beats is false under MIN and MAX alike, so leftWins ends false.
        bool leftWins = (0 == right.m_handle);
        if ((0 != left.m_handle) && (0 != right.m_handle))
        {
            // Of equal values the right one wins.
            leftWins = m_function.Beats(m_function.Compare(in_leftAllocator.GetAllocation(left.m_handle),
                                                           left.m_length,
                                                           in_rightAllocator.GetAllocation(right.m_handle),
                                                           right.m_length));
        }
        if (leftWins)
        {
            AssignState(in_leftAllocator, left, in_outAllocator, out);
        }
        else
        {
            AssignState(in_rightAllocator, right, in_outAllocator, out);
        }
    }

    // The whole value, or the piece the request asks for.
    bool RetrieveDataFromState(ETAllocator& in_allocator, ETDataRequest& io_request, void* in_state) override
    {
        const ExtremeCharState& state = *static_cast<ExtremeCharState*>(in_state);
        SqlData* data = io_request.GetSqlData();
        if (0 == state.m_handle)
        {
            data->SetNull(true);
            return false;
        }
        data->SetNull(false);
        return io_request.SatisfyWith(in_allocator.GetAllocation(state.m_handle), state.m_length);
    }

private:
    // The winner's value becomes the output's: the handle itself within one
    // allocator, else a copy in the output's allocator, the winner's freed.
    static void AssignState(ETAllocator& in_winnerAllocator, const ExtremeCharState& in_winner,
                            ETAllocator& in_outAllocator, ExtremeCharState& io_out)
    {
        // On either path the value now belongs to the output, while the winner's input record
        // keeps its old handle. Unless that record is the output itself, it must be constructed
        // anew before reuse, not destroyed.
        if (&in_winnerAllocator == &in_outAllocator)
        {
            // When the output is already the winner the handles are equal, and freeing would
            // destroy the value being kept.
            if ((0 != io_out.m_handle) && (io_out.m_handle != in_winner.m_handle))
            {
                in_outAllocator.Free(io_out.m_handle);
            }
            io_out = in_winner;
            return;
        }
        if (0 == io_out.m_handle)
        {
            io_out.m_handle = in_outAllocator.Create(in_winner.m_length);
        }
        else
        {
            in_outAllocator.Resize(io_out.m_handle, in_winner.m_length);
        }
        if (0 != in_winner.m_length)
        {
            memcpy(in_outAllocator.GetAllocation(io_out.m_handle), in_winnerAllocator.GetAllocation(in_winner.m_handle),
                   in_winner.m_length);
        }
        io_out.m_length = in_winner.m_length;
        in_winnerAllocator.Free(in_winner.m_handle);
    }

    const ETExtremeCharHashAggrFn& m_function;
};

class ExtremeCharAggrFnStateUpdater : public ETHashAggregateFn::AggrFnStateUpdater
{
public:
    ExtremeCharAggrFnStateUpdater(SharedPtr<ETValueExpr> in_operand, SqlTypeMetadata* in_metadata,
                                  const ETExtremeCharHashAggrFn& in_function)
        : AggrFnStateUpdater(in_operand, in_metadata), m_function(in_function)
    {
    }

    void UpdateState(ETAllocator& in_allocator, void* io_state) override
    {
        if (!FetchOperand())
        {
            return;
        }
        SqlData* data = m_dataRequest.GetSqlData();
        const tolva_uint32 length = data->GetLength();
        const void* bytes = ExtremeCharBytes(data->GetBuffer());
        ExtremeCharState& state = *static_cast<ExtremeCharState*>(io_state);
        if (0 == state.m_handle)
        {
            // An empty operand also gets a handle, so it counts as a value and not as NULL. The
            // state takes the handle only after the bytes are stored; if Create throws, the state
            // still reads as empty.
            const size_t handle = in_allocator.Create(length);
            Store(in_allocator, handle, bytes, length);
            state.m_handle = handle;
            state.m_length = length;
            return;
        }
        // Of equal values the first one stays.
        if (m_function.Beats(
                m_function.Compare(bytes, length, in_allocator.GetAllocation(state.m_handle), state.m_length)))
        {
            // Resized only after the comparison, which reads the held bytes. For example, MAX over
            // binary data holding {5} meets {5, 0}: the order is 1, so the allocation grows to 2
            // bytes and the length becomes 2.
            in_allocator.Resize(state.m_handle, length);
            Store(in_allocator, state.m_handle, bytes, length);
            state.m_length = length;
        }
    }

private:
    static void Store(ETAllocator& in_allocator, size_t in_handle, const void* in_bytes, tolva_uint32 in_length)
    {
        // memcpy must not be given a null address even for 0 bytes, so empty values skip it.
        if (0 != in_length)
        {
            memcpy(in_allocator.GetAllocation(in_handle), in_bytes, in_length);
        }
    }

    const ETExtremeCharHashAggrFn& m_function;
};

} // namespace

ETExtremeCharHashAggrFn::ETExtremeCharHashAggrFn(SqlTypeMetadata& in_metadata, SEAggrFunctionID in_id,
                                                 const DSIColumnMetadata& in_colMetadata)
    : ETHashAggregateFn(&in_metadata, in_id, SE_SQ_ALL, true)
{
    TOLVA_ASSERT_AS((SE_FUNCT_MAX == in_id) || (SE_FUNCT_MIN == in_id),
                    "(SE_FUNCT_MAX == m_functionID) || (SE_FUNCT_MIN == m_functionID)");
    // Binary types leave m_collator null, and Compare takes that null as the sign to order by
    // bytes.
    if (in_metadata.IsAnyCharacterType())
    {
        TOLVA_ASSERT_AS(!in_colMetadata.m_collation.IsNull(), "!in_colMetadata.m_collation.IsNull()");
        m_collator = in_colMetadata.m_collation->CreateCollator(in_metadata.GetEncoding());
    }
}

ETHashAggregateFn::AggrFnStateManager* ETExtremeCharHashAggrFn::CreateStateManager()
{
    return new ExtremeCharAggrFnStateManager(GetOperandMetadata(), *this);
}

ETHashAggregateFn::AggrFnStateUpdater* ETExtremeCharHashAggrFn::CreateStateUpdater(SharedPtr<ETValueExpr> in_operand)
{
    return new ExtremeCharAggrFnStateUpdater(in_operand, GetOperandMetadata(), *this);
}

tolva_int32 ETExtremeCharHashAggrFn::Compare(const void* in_first, tolva_uint32 in_firstLength,
                                             const void* in_second, tolva_uint32 in_secondLength) const
{
    if (!m_collator.IsNull())
    {
        return m_collator->Compare(static_cast<const tolva_byte*>(ExtremeCharBytes(in_first)), in_firstLength,
                                   static_cast<const tolva_byte*>(ExtremeCharBytes(in_second)), in_secondLength);
    }
    // memcmp covers the common length only and treats bytes as unsigned, so 0x80 is above 0x7F. A
    // common length of 0 skips the call, since an address may then be null, and leaves the
    // decision to the lengths.
    const int order = (0 == std::min(in_firstLength, in_secondLength))
                          ? 0
                          : memcmp(in_first, in_second, std::min(in_firstLength, in_secondLength));
    if (0 != order)
    {
        return order;
    }
    // With an equal common part the shorter value comes first: {1, 2} against {1, 2, 0} gives -1.
    // The unsigned lengths are compared, not subtracted, because a difference such as 3000000000
    // would turn negative in 32 signed bits.
    return (in_firstLength < in_secondLength) ? -1 : ((in_firstLength > in_secondLength) ? 1 : 0);
}
