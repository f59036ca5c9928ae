// The work of UPDATE ... SET ... WHERE, and of its upsert form: every row of
// the target on which the condition is true gets the SET values in place;
// the upsert inserts one row of the SET values (the other columns their
// defaults) when no row qualified. Every SET value of a row is computed on
// the row as it was before the update and only then written, so that
// SET a = b, b = a swaps the two whatever the target shows of a column
// written already. Every parameter set scans the target again from its first
// row. Batches as ETDoInsert does.
#pragma once

#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/ETree/Relational/ETUpdatableRelationalExpr.h"
#include "VAZAziruz/ETree/Statement/ETSetClauseList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETDoSearchedUpdate
{
public:
    struct Params
    {
        Params(Support::AutoPtr<ETUpdatableRelationalExpr> in_target, Support::AutoPtr<DSI::IColumns> in_columns,
               Support::AutoPtr<ETSetClauseList> in_setClauses, Support::AutoPtr<ETBooleanExpr> in_condition,
               Support::AutoPtr<ETMemoryManager> in_memoryManager, bool in_isUpsert, bool in_batchAcrossSets,
               std::vector<tolva_uint16> in_requestedColumns)
            : m_target(in_target), m_columns(in_columns), m_setClauses(in_setClauses), m_condition(in_condition),
              m_memoryManager(in_memoryManager), m_isUpsert(in_isUpsert), m_batchAcrossSets(in_batchAcrossSets),
              m_requestedColumns(std::move(in_requestedColumns))
        {
        }

        Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
        // Read while the work is made, then dropped.
        Support::AutoPtr<DSI::IColumns> m_columns;
        Support::AutoPtr<ETSetClauseList> m_setClauses;
        Support::AutoPtr<ETBooleanExpr> m_condition;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        bool m_isUpsert;
        bool m_batchAcrossSets;
        std::vector<tolva_uint16> m_requestedColumns;
    };

    // Takes everything. A null target, SET list, condition, memory manager or
    // column list, or a requested column beyond the target's, throws
    // SEInvalidArgumentException.
    explicit ETDoSearchedUpdate(Params& io_params);

    void DoBeginExecution(size_t in_numParamSets);
    Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
    Support::AutoPtr<DSI::IResult> DoEndExecution();

    // The rows the last parameter set updated (an upsert that inserted: 1).
    tolva_uint64 GetRowCount() const { return m_rowCount; }
    size_t GetChildCount() const { return 3; }
    // 0 the target, 1 the SET list, 2 the condition; another index throws
    // SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index);
    ETBooleanExpr* GetUpdateCond() const { return m_condition.Get(); }
    const std::vector<tolva_uint16>& GetRequestedColumns() const { return m_requestedColumns; }

private:
    // What one SET clause computed for the current row, until it is written:
    // the DEFAULT marker, or the value in its request, whole, or, when it
    // came in pieces, all its bytes here.
    struct PendingValue
    {
        bool m_isDefault = false;
        bool m_isPieced = false;
        std::vector<tolva_byte> m_bytes;
    };

    void InitDataRequests(DSI::IColumns& in_columns);
    DSIExtResultSet::DMLType GetDMLType() const
    {
        return m_isUpsert ? DSIExtResultSet::DML_UPSERT : DSIExtResultSet::DML_UPDATE;
    }
    void UpdateRows();
    // Computes every SET value on the current row, then writes them in order.
    void UpdateCurrentRow();
    void ReadClause(tolva_uint16 in_clause, ETDataRequest& io_request, PendingValue& out_value);
    void WriteClause(tolva_uint16 in_clause, ETDataRequest& io_request, const PendingValue& in_value);
    void WriteDefaultValuesForUpsert();

    Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
    Support::AutoPtr<ETSetClauseList> m_setClauses;
    Support::AutoPtr<ETBooleanExpr> m_condition;
    Support::AutoPtr<ETMemoryManager> m_memoryManager;
    bool m_batchAcrossSets;
    std::vector<tolva_uint16> m_requestedColumns;
    bool m_evaluate;
    // One slot per target column; a request only where a clause sets it.
    Support::AutoVector<ETDataRequest> m_dataRequests;
    std::vector<PendingValue> m_pendingValues;
    tolva_uint64 m_rowCount;
    bool m_isStarted;
    bool m_isUpsert;
    std::vector<tolva_uint16> m_upsertDefaultColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
