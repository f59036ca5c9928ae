// The work of DELETE ... WHERE: every row of the target on which the
// condition is true is deleted in place. A condition of constant TRUE (no
// WHERE, or all of it taken by an index) deletes every row unevaluated.
// Every parameter set scans the target again from its first row. Batches as
// ETDoInsert does.
#pragma once

#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/ETree/Relational/ETUpdatableRelationalExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETDoSearchedDelete
{
public:
    struct Params
    {
        Params(Support::AutoPtr<ETUpdatableRelationalExpr> in_target, Support::AutoPtr<ETBooleanExpr> in_condition,
               Support::AutoPtr<ETMemoryManager> in_memoryManager, bool in_batchAcrossSets,
               std::vector<tolva_uint16> in_requestedColumns)
            : m_target(in_target), m_condition(in_condition), m_memoryManager(in_memoryManager),
              m_batchAcrossSets(in_batchAcrossSets), m_requestedColumns(std::move(in_requestedColumns))
        {
        }

        Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
        Support::AutoPtr<ETBooleanExpr> m_condition;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        bool m_batchAcrossSets;
        std::vector<tolva_uint16> m_requestedColumns;
    };

    // Takes everything. A null target, condition or memory manager, or a
    // requested column beyond the target's, throws SEInvalidArgumentException.
    explicit ETDoSearchedDelete(Params& io_params);

    void DoBeginExecution(size_t in_numParamSets);
    Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
    Support::AutoPtr<DSI::IResult> DoEndExecution();

    tolva_uint64 GetRowCount() const { return m_rowCount; }
    size_t GetChildCount() const { return 2; }
    // 0 the target, 1 the condition; another index throws
    // SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index);
    ETBooleanExpr* GetDeleteCond() const { return m_condition.Get(); }
    const std::vector<tolva_uint16>& GetRequestedColumns() const { return m_requestedColumns; }

private:
    void DeleteRows();

    Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
    Support::AutoPtr<ETBooleanExpr> m_condition;
    Support::AutoPtr<ETMemoryManager> m_memoryManager;
    bool m_batchAcrossSets;
    std::vector<tolva_uint16> m_requestedColumns;
    bool m_evaluate;
    tolva_uint64 m_rowCount;
    bool m_isStarted;
};

} // namespace VAZAziruz
} // namespace Tolva
