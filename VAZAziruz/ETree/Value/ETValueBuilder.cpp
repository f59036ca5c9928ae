// Long values built in bulk, between cancel points, charged to the memory manager.
#include "VAZAziruz/ETree/Value/ETValueBuilder.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/MemoryManager.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTextUnits.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

// Sizes, charges and fills long result values piece by piece. SizePiece works out which part of
// the value the request wants, charges its memory and sets the target's length; Copy and
// FillRepeated then write bytes in stretches with cancel polls between them. The charge is a
// high-water mark kept across calls under one token, and the destructor gives it back.
ETValueBuilder::ETValueBuilder() : m_token(nullptr), m_charged(0) {}

ETValueBuilder::~ETValueBuilder()
{
    Release();
}

void ETValueBuilder::Release()
{
    // No token means nothing was charged. Clearing the token at the end makes a second call do
    // nothing.
    if (nullptr == m_token)
    {
        return;
    }
    MemoryManager* manager = MemoryManager::GetInstance();
    manager->ReleaseMemoryToken(m_token);
    manager->CleanupMemoryRecords(m_context.GetQuerySpecificID());
    m_token = nullptr;
    m_charged = 0;
}

void ETValueBuilder::Charge(tolva_uint64 in_bytes)
{
    // Only growth is charged: with 5 MB held and both sizes above the uncharged limit, a piece of
    // 8 MB asks for 3 MB more and one of 4 MB for none.
    if ((in_bytes <= UNCHARGED_BYTES) || (in_bytes <= m_charged))
    {
        return;
    }
    MemoryManager* manager = MemoryManager::GetInstance();
    if (nullptr == m_token)
    {
        m_token = manager->GetUniqueMemoryToken();
    }
    if (!manager->AllocateUnreservedBlock(m_context, m_token, in_bytes - m_charged))
    {
        DSIClientErrors::ThrowMemAllocError();
    }
    // Recorded only after the allocation succeeds, so a refused block does not count as held.
    m_charged = in_bytes;
}

tolva_uint64 ETValueBuilder::OffsetOf(const ETDataRequest& in_request)
{
    return static_cast<tolva_uint64>(std::max<tolva_signed_native>(in_request.GetOffset(), 0));
}

tolva_uint32 ETValueBuilder::SizePiece(ETDataRequest& io_request, tolva_uint64 in_total, bool& out_hasMore)
{
    ETCheckResultLength(in_total);
    const tolva_uint64 offset = OffsetOf(io_request);
    Support::SqlData* target = io_request.GetSqlData();
    out_hasMore = false;
    target->SetNull(false);
    // An offset at or past the end gives an empty value that is not NULL.
    if (in_total <= offset)
    {
        target->SetLength(0);
        return 0;
    }
    tolva_uint64 piece = in_total - offset;
    const tolva_signed_native maxSize = io_request.GetMaxSize();
    // With a total of 10 and a maximum of 3, offset 4 leaves 6, so the piece is 3 with more to
    // come; offset 7 leaves exactly 3 and is the last.
    if ((RETRIEVE_ALL_DATA != maxSize) && (piece > static_cast<tolva_uint64>(maxSize)))
    {
        piece = static_cast<tolva_uint64>(maxSize);
        out_hasMore = true;
    }
    // The charge comes before the target is sized, so a refusal throws before the length is set.
    Charge(piece);
    target->SetLength(static_cast<tolva_uint32>(piece));
    return static_cast<tolva_uint32>(piece);
}

bool ETValueBuilder::SatisfyWith(ETDataRequest& io_request, const void* in_bytes, tolva_uint64 in_length)
{
    return BuildPiece(io_request, in_length,
                      [&](const auto& in_append) { in_append(in_bytes, in_length); });
}

void ETValueBuilder::Copy(tolva_byte* out_target, const tolva_byte* in_source, tolva_uint64 in_length)
{
    while (in_length > 0)
    {
        const tolva_uint64 part = std::min(in_length, BUILD_STRETCH);
        std::memcpy(out_target, in_source, static_cast<size_t>(part));
        out_target += part;
        in_source += part;
        in_length -= part;
        // No poll follows the last stretch, so a copy of one stretch or less does not poll.
        if (0 != in_length)
        {
            PollNow();
        }
    }
}

void ETValueBuilder::FillRepeated(tolva_byte* out_target, tolva_uint64 in_length, const tolva_byte* in_unit,
                                  tolva_uint64 in_unitLength, tolva_uint64 in_phase)
{
    TOLVA_ASSERT((0 != in_unitLength) && (in_phase < in_unitLength));
    // One period: the unit from its phase to its end, then its start.
    tolva_uint64 filled = std::min(in_length, in_unitLength - in_phase);
    Copy(out_target, in_unit + in_phase, filled);
    // For unit "abc", phase 1 and length 8, the first copy writes "bc" and this one "a"; the loop
    // then adds 3 and 2 bytes to reach "bcabcabc".
    const tolva_uint64 wrapped = std::min(in_length - filled, in_phase);
    Copy(out_target + filled, in_unit, wrapped);
    filled += wrapped;
    // Doubling: what follows byte k equals what follows byte k less any
    // whole number of periods, so the longest whole-period stretch written
    // is copied behind the end, at most a stretch at a time.
    while (filled < in_length)
    {
        // The loop starts with one full period written, so this is at least one unit. The part is
        // no longer than the periods behind it, so source and target do not overlap, as memcpy
        // requires.
        const tolva_uint64 periods = filled - (filled % in_unitLength);
        const tolva_uint64 part = std::min({periods, in_length - filled, BUILD_STRETCH});
        std::memcpy(out_target + filled, out_target + (filled - periods), static_cast<size_t>(part));
        filled += part;
        PollNow();
    }
}

void ETValueBuilder::PollNow()
{
    PollCancelNow();
}

void ETValueBuilder::PollOften()
{
    PollCancel();
}
