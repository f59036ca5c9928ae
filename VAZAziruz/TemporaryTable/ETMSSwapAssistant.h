// The swap policy of the engine's temporary tables: resident blocks by
// their first row, each in use or swappable. A block finished for appending
// or reading becomes swappable and the most recently finished one, which
// goes first when memory runs short; else the swappable block of the lowest
// first row. With a limit, at most that many blocks are resident.
#pragma once

#include "DSI/TemporaryTable/ISwapAssistant.h"

#include <map>

namespace Tolva {
namespace VAZAziruz {

class ETMSSwapAssistant : public DSI::ISwapAssistant
{
public:
    // 0: no limit; 1 throws SEInvalidArgumentException.
    explicit ETMSSwapAssistant(size_t in_maxResidentBlocks);

    // A block whose first row a resident block covers throws
    // SEInvalidOperationException naming AddBlock.
    void AddBlock(DSI::RowBlock* in_block) override;
    bool CanAllocNewBlock(const DSI::RowBlockProperties& in_properties) override;
    // The same limit, no resident blocks.
    Support::AutoPtr<DSI::ISwapAssistant> Clone() override;
    tolva_uint64 GetResidentBlockCount() override { return m_residentBlocks.size(); }
    Support::AutoPtr<DSI::IResidentBlockIterator> GetResidentBlocks() override;
    // The resident block holding the row, now in use; null when none does.
    DSI::RowBlock* GetResidentBlock(tolva_uint64 in_row) override;
    void OnFinishAppending(DSI::RowBlock* in_block) override;
    void OnFinishRetrieving(DSI::RowBlock* in_block) override;
    DSI::RowBlock* ReleaseBlock() override;
    void Reset() override;

    struct RowBlockStatus
    {
        DSI::RowBlock* m_block;
        bool m_swappable;
    };
    typedef std::map<tolva_uint64, RowBlockStatus> ResidentBlocks;

private:
    void OnFinish(DSI::RowBlock* in_block);

    size_t m_maxResidentBlocks;
    ResidentBlocks m_residentBlocks;
    bool m_hasMrfBlock;
    tolva_uint64 m_mrfBlockRowStart;
};

} // namespace VAZAziruz
} // namespace Tolva
