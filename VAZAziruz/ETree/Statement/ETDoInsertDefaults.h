// The work of INSERT ... DEFAULT VALUES: one row per parameter set, every
// column its default. Batches as ETDoInsert does.
#pragma once

#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETDoInsertDefaults
{
public:
    struct Params
    {
        Params(Support::AutoPtr<ETTable> in_target, bool in_batchAcrossSets,
               std::vector<tolva_uint16> in_requestedColumns)
            : m_target(in_target), m_batchAcrossSets(in_batchAcrossSets),
              m_requestedColumns(std::move(in_requestedColumns))
        {
        }

        Support::AutoPtr<ETTable> m_target;
        bool m_batchAcrossSets;
        std::vector<tolva_uint16> m_requestedColumns;
    };

    // Takes the target. A null one, or a requested column beyond it, throws
    // SEInvalidArgumentException.
    explicit ETDoInsertDefaults(Params& io_params);

    void DoBeginExecution(size_t in_numParamSets);
    Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
    Support::AutoPtr<DSI::IResult> DoEndExecution();

    tolva_uint64 GetRowCount() const { return 1; }
    size_t GetChildCount() const { return 1; }
    // Only 0, the target; another index throws SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index);
    const std::vector<tolva_uint16>& GetRequestedColumns() const { return m_requestedColumns; }

private:
    Support::AutoPtr<ETTable> m_tableOperand;
    bool m_batchAcrossSets;
    std::vector<tolva_uint16> m_requestedColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
