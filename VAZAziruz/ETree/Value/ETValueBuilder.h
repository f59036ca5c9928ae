// Long character and binary values built by the string functions and the
// concatenation, straight into the consumer's holder: only the piece the
// request asks for, copied in bulk (a repeated text doubles what is written
// already), with a cancel point that reads the clock after every
// BUILD_STRETCH bytes, so that SQLCancel (HY008) and the query time-out
// (HYT00) end a build of gigabytes within a fraction of a second. Before the
// holder grows, the value is charged to the engine's memory manager under a
// requester token of the builder's own: a value longer than the longest a
// holder takes is 22001, one the memory limit cannot take "DSIMemAllocErr".
// The charge follows the largest piece built (the holder keeps its largest
// buffer) and is given back when the builder goes.
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <algorithm>

namespace Tolva {
namespace VAZAziruz {

class ETValueBuilder
{
public:
    // Bytes copied between two cancel points that read the clock.
    static constexpr tolva_uint64 BUILD_STRETCH = tolva_uint64(4) << 20;
    // Values up to this long are not charged, as no cell of a row is.
    static constexpr tolva_uint64 UNCHARGED_BYTES = tolva_uint64(1) << 20;

    ETValueBuilder();
    ~ETValueBuilder();

    ETValueBuilder(const ETValueBuilder&) = delete;
    ETValueBuilder& operator=(const ETValueBuilder&) = delete;

    // Sizes the request's holder for the piece from its offset of a value of
    // in_total bytes, at most the request's maximum size, and charges it;
    // answers the piece's length and whether bytes remain after it.
    tolva_uint32 SizePiece(ETDataRequest& io_request, tolva_uint64 in_total, bool& out_hasMore);

    // Writes the request's piece of a value of in_total bytes that in_emit
    // gives as consecutive stretches: in_emit(append) calls append(bytes,
    // length) for each in order, and may stop once append answers false
    // (the piece is written). True while more remains after the piece.
    template <class Emit>
    bool BuildPiece(ETDataRequest& io_request, tolva_uint64 in_total, Emit in_emit)
    {
        bool hasMore = false;
        const tolva_uint64 length = SizePiece(io_request, in_total, hasMore);
        const tolva_uint64 begin = OffsetOf(io_request);
        const tolva_uint64 end = begin + length;
        tolva_byte* target = static_cast<tolva_byte*>(io_request.GetSqlData()->GetBuffer());
        tolva_uint64 at = 0;
        if (0 == length)
        {
            return hasMore;
        }
        in_emit([&](const void* in_bytes, tolva_uint64 in_length) {
            PollOften();
            const tolva_uint64 from = std::max(at, begin);
            const tolva_uint64 to = std::min(at + in_length, end);
            if (from < to)
            {
                Copy(target + (from - begin), static_cast<const tolva_byte*>(in_bytes) + (from - at), to - from);
            }
            at += in_length;
            return at < end;
        });
        return hasMore;
    }

    // The request's piece of in_bytes, as SatisfyWith gives it.
    bool SatisfyWith(ETDataRequest& io_request, const void* in_bytes, tolva_uint64 in_length);

    // A value of in_bytes the node builds outside the holder (and its copy
    // in the holder) is charged: the charge grows to the largest asked for.
    void Charge(tolva_uint64 in_bytes);

    // The request's offset, 0 for a negative one.
    static tolva_uint64 OffsetOf(const ETDataRequest& in_request);
    // in_length bytes, copied in stretches between cancel points.
    static void Copy(tolva_byte* out_target, const tolva_byte* in_source, tolva_uint64 in_length);
    // in_length bytes of in_unit repeated, from its byte in_phase on: one
    // period, then what is written copied behind itself.
    static void FillRepeated(tolva_byte* out_target, tolva_uint64 in_length, const tolva_byte* in_unit,
                             tolva_uint64 in_unitLength, tolva_uint64 in_phase);
    // The cancel point between stretches: reads the clock while a deadline is armed.
    static void PollNow();
    // The cancel point of a loop over many small steps (the clock now and then).
    static void PollOften();

private:
    // The requester's context: its own query id, never cancelled (a charge
    // never waits for memory, so it has nothing to cancel).
    class ChargeContext : public DSI::IMemoryContext
    {
    public:
        ChargeContext() = default;
        ~ChargeContext() override = default;

        const DSI::CancelFlag& IsCanceled() const override { return m_neverCanceled; }
        DSI::MemoryToken GetQuerySpecificID() const override { return this; }
        tolva_uint32 GetQueryTimeOut() const override { return 0; }

    private:
        const DSI::CancelFlag m_neverCanceled{};
    };

    void Release();

    ChargeContext m_context;
    // Null until the first charge.
    DSI::MemoryToken m_token;
    tolva_uint64 m_charged;
};

} // namespace VAZAziruz
} // namespace Tolva
