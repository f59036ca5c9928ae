// The work of INSERT ... VALUES and INSERT ... SELECT: every row of the row
// source (a table constructor or a query, already converted to the target
// columns' types) is appended to the target table, each listed column from
// its source column and every other column as its default. Long values move
// in pieces. With the batching flag one DML batch spans all parameter sets
// of an execution; without it each set is a batch of its own, whose rows
// come back when columns were requested.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETDoInsert
{
public:
    struct Params
    {
        Params(Support::AutoPtr<ETTable> in_target, Support::AutoPtr<DSI::IColumns> in_columns,
               Support::AutoPtr<ETValueList> in_insertColumns, Support::AutoPtr<ETRelationalExpr> in_rowSource,
               Support::AutoPtr<ETMemoryManager> in_memoryManager, const DSI::CancelFlag& in_isCanceled,
               bool in_batchAcrossSets, std::vector<tolva_uint16> in_requestedColumns)
            : m_target(in_target), m_columns(in_columns), m_insertColumns(in_insertColumns),
              m_rowSource(in_rowSource), m_memoryManager(in_memoryManager), m_isCanceled(in_isCanceled),
              m_batchAcrossSets(in_batchAcrossSets), m_requestedColumns(std::move(in_requestedColumns))
        {
        }

        Support::AutoPtr<ETTable> m_target;
        Support::AutoPtr<DSI::IColumns> m_columns;
        // May be null: every column in table order.
        Support::AutoPtr<ETValueList> m_insertColumns;
        Support::AutoPtr<ETRelationalExpr> m_rowSource;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        const DSI::CancelFlag& m_isCanceled;
        bool m_batchAcrossSets;
        std::vector<tolva_uint16> m_requestedColumns;
    };

    // Takes everything. A null target, columns, row source or memory
    // manager, or a requested column beyond the target's, throws
    // SEInvalidArgumentException.
    explicit ETDoInsert(Params& io_params);
    ~ETDoInsert();

    void DoBeginExecution(size_t in_numParamSets);
    Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
    Support::AutoPtr<DSI::IResult> DoEndExecution();

    // The rows the last parameter set inserted.
    tolva_uint64 GetRowCount() const { return m_rowCount; }
    // 0 the target, 1 the row source, 2 the insert column list when there is
    // one; another index throws SEInvalidArgumentException.
    size_t GetChildCount() const { return m_insertColumns.IsNull() ? 2 : 3; }
    ETNode* GetChild(size_t in_index);
    ETValueList* GetInsertColumns() const { return m_insertColumns.Get(); }
    const std::vector<tolva_uint16>& GetRequestedColumns() const { return m_requestedColumns; }
    // The row estimate of a batch of that many sets: the row source's count
    // times the sets, or all ones when it is not known or does not fit.
    size_t GetNumRowsToBeInserted(size_t in_numParamSets);

private:
    // The request of one target column and the source column that feeds it.
    struct ColumnRequest : public ETDataRequest
    {
        ColumnRequest(Support::SqlTypeMetadata* in_metadata, tolva_uint16 in_sourceColumn)
            : ETDataRequest(in_metadata, false), m_sourceColumn(in_sourceColumn)
        {
        }
        tolva_uint16 m_sourceColumn;
    };

    void InitDataRequests();
    void Insert();
    void WriteColumn(tolva_uint16 in_column, ColumnRequest& io_request);
    ETRelationalExpr::Context ForwardOnly() const { return ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY); }

    Support::AutoPtr<ETTable> m_tableOperand;
    Support::AutoPtr<DSI::IColumns> m_columns;
    Support::AutoPtr<ETValueList> m_insertColumns;
    Support::AutoPtr<ETRelationalExpr> m_relExprOperand;
    Support::AutoPtr<ETMemoryManager> m_memoryManager;
    bool m_batchAcrossSets;
    std::vector<tolva_uint16> m_requestedColumns;
    // One slot per target column; empty for a column no source column feeds.
    Support::AutoVector<ColumnRequest> m_dataRequests;
    tolva_uint64 m_rowCount;
    bool m_isStarted;
    const DSI::CancelFlag& m_isCanceled;
};

} // namespace VAZAziruz
} // namespace Tolva
