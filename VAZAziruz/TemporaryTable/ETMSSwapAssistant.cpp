/*
 * Keeps track of which row blocks are in memory and picks the one to give up when space is needed.
 * AddBlock enters a block as in use, the OnFinish calls make it swappable, GetResidentBlock puts
 * it back in use, and ReleaseBlock removes a swappable one and returns it. The map is keyed by
 * first row, so a row is found through the last block starting at or before it. m_hasMrfBlock and
 * m_mrfBlockRowStart remember the block finished last; while the flag is set, that block must be
 * resident and swappable. Blocks are never deleted here.
 */
#include "VAZAziruz/TemporaryTable/ETMSSwapAssistant.h"

#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_MS_SWAP_ASSISTANT_UNIT = "TemporaryTable/ETMSSwapAssistant";

// The resident blocks in row order, once.
class ETMSBlockIterator : public IResidentBlockIterator
{
public:
    explicit ETMSBlockIterator(const ETMSSwapAssistant::ResidentBlocks& in_blocks)
        : m_position(in_blocks.begin()), m_end(in_blocks.end())
    {
    }

    RowBlock* Next() override
    {
        if (m_position == m_end)
        {
            return nullptr;
        }
        RowBlock* block = m_position->second.m_block;
        // Stepping on before returning lets the caller release the block it just got: erasing from
        // a map invalidates only iterators to the erased entry. Releasing the block that comes
        // next, or a Reset, would break the iteration.
        ++m_position;
        return block;
    }

private:
    ETMSSwapAssistant::ResidentBlocks::const_iterator m_position;
    ETMSSwapAssistant::ResidentBlocks::const_iterator m_end;
};

} // namespace

ETMSSwapAssistant::ETMSSwapAssistant(size_t in_maxResidentBlocks)
    : m_maxResidentBlocks(in_maxResidentBlocks), m_hasMrfBlock(false), m_mrfBlockRowStart(0)
{
    if (1 == m_maxResidentBlocks)
    {
        SETHROW_INVALID_ARG(ET_MS_SWAP_ASSISTANT_UNIT);
    }
}

void ETMSSwapAssistant::AddBlock(RowBlock* in_block)
{
    TOLVA_ASSERT(in_block);
    const tolva_uint64 start = in_block->GetStartRow();
    ResidentBlocks::iterator covering = m_residentBlocks.upper_bound(start);
    if (covering != m_residentBlocks.begin())
    {
        --covering;
        const tolva_uint64 coveringStart = covering->first;
        const tolva_uint64 coveringRows = covering->second.m_block->GetRowCount();
        // With a resident block of 100 rows from row 0, a block starting at 50 is refused and one
        // starting at 100 is accepted. The equality test also catches a resident block that has no
        // rows yet, which the range test would let through.
        if ((coveringStart == start) || (start - coveringStart < coveringRows))
        {
            SETHROW_INVALID_OPR(ET_MS_SWAP_ASSISTANT_UNIT, "AddBlock");
        }
    }
    m_residentBlocks[start] = RowBlockStatus{in_block, false};
}

bool ETMSSwapAssistant::CanAllocNewBlock(const RowBlockProperties& in_properties)
{
    if (!MemoryManager::GetInstance()->IsMemoryAvailable(in_properties.GetMemManagerBlockSize()))
    {
        return false;
    }
    return (0 == m_maxResidentBlocks) || (m_residentBlocks.size() < m_maxResidentBlocks);
}

AutoPtr<ISwapAssistant> ETMSSwapAssistant::Clone()
{
    return AutoPtr<ISwapAssistant>(new ETMSSwapAssistant(m_maxResidentBlocks));
}

AutoPtr<IResidentBlockIterator> ETMSSwapAssistant::GetResidentBlocks()
{
    return AutoPtr<IResidentBlockIterator>(new ETMSBlockIterator(m_residentBlocks));
}

RowBlock* ETMSSwapAssistant::GetResidentBlock(tolva_uint64 in_row)
{
    ResidentBlocks::iterator entry = m_residentBlocks.upper_bound(in_row);
    if (entry == m_residentBlocks.begin())
    {
        return nullptr;
    }
    --entry;
    RowBlock* block = entry->second.m_block;
    // With blocks of 100 rows at 0 and 100, row 150 lands on the second block at offset 50, while
    // row 230 has offset 130 and lies past its end.
    if (in_row - entry->first >= block->GetRowCount())
    {
        return nullptr;
    }
    entry->second.m_swappable = false;
    if (m_hasMrfBlock && (m_mrfBlockRowStart == entry->first))
    {
        // The block is in use again, so it must lose its place as first candidate; ReleaseBlock
        // asserts that the remembered block is swappable.
        m_hasMrfBlock = false;
    }
    return block;
}

void ETMSSwapAssistant::OnFinish(RowBlock* in_block)
{
    TOLVA_ASSERT(in_block);
    ResidentBlocks::iterator entry = m_residentBlocks.find(in_block->GetStartRow());
    // A block that isn't resident, or whose start row now belongs to another block, is ignored.
    // Finishing a block twice doesn't make it the most recent one again.
    if ((m_residentBlocks.end() != entry) && (entry->second.m_block == in_block) && !entry->second.m_swappable)
    {
        entry->second.m_swappable = true;
        m_hasMrfBlock = true;
        m_mrfBlockRowStart = entry->first;
    }
}

void ETMSSwapAssistant::OnFinishAppending(RowBlock* in_block)
{
    OnFinish(in_block);
}

void ETMSSwapAssistant::OnFinishRetrieving(RowBlock* in_block)
{
    OnFinish(in_block);
}

RowBlock* ETMSSwapAssistant::ReleaseBlock()
{
    ResidentBlocks::iterator chosen = m_residentBlocks.end();
    if (m_hasMrfBlock)
    {
        chosen = m_residentBlocks.find(m_mrfBlockRowStart);
        TOLVA_ASSERT_AS(m_residentBlocks.end() != chosen, "Could not find block for m_mrfBlockRowStart");
        TOLVA_ASSERT_AS(chosen->second.m_swappable, "Block for m_mrfBlockRowStart isn't swappable!");
    }
    else
    {
        for (ResidentBlocks::iterator it = m_residentBlocks.begin(); it != m_residentBlocks.end(); ++it)
        {
            if (it->second.m_swappable)
            {
                chosen = it;
                break;
            }
        }
        if (m_residentBlocks.end() == chosen)
        {
            return nullptr;
        }
    }
    RowBlock* block = chosen->second.m_block;
    m_residentBlocks.erase(chosen);
    // Only one recent block is remembered, so the next call falls back to the lowest first row. If
    // blocks 0, 100 and 200 finish in this order, they are released as 200, 0, 100.
    m_hasMrfBlock = false;
    return block;
}

void ETMSSwapAssistant::Reset()
{
    // Only the entries go; the blocks themselves are left to whoever holds them.
    m_residentBlocks.clear();
    m_hasMrfBlock = false;
}
