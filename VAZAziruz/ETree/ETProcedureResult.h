// One parameter set's result of a CALL whose procedure hands back a result
// set: the procedure's current result, kept alive with the execution tree
// and the statement copy it was built from. The procedure keeps only its
// last run's results: when it was closed, or another set's call ran it
// since, this result runs its own call again before reading.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETResult.h"

namespace Tolva {
namespace VAZAziruz {

class AEProcedureCall;
class ETProcedureCall;

class ETProcedureResult : public ETResult
{
public:
    // Both are taken; the call's procedure must be open with a current
    // result set.
    ETProcedureResult(Support::AutoPtr<AEProcedureCall> in_procedureCall,
                      Support::SharedPtr<ETProcedureCall> in_materializedCall);
    ~ETProcedureResult() override;

    DSI::ResultType GetResultType() override { return DSI::RESULT_SET; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override;
    DSI::IResult* GetAsProcedureResult() override { return this; }

    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    // The result's cursor, then the procedure.
    void CloseCursor() override;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using ETResult::RetrieveData;
    DSI::ICellmark* MarkCell(tolva_uint16 in_column) override;
    bool HasRowCount() override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    using ETResult::GetRowCount;
    DSI::IColumns* GetSelectColumns() override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;

private:
    // The procedure's current result for this call, run again if need be.
    DSI::IResult& Current();

    Support::AutoPtr<AEProcedureCall> m_procedureCall;
    Support::SharedPtr<ETProcedureCall> m_materializedProcedureCall;
    DSI::IResult* m_procedureResult;
    DSI::DSICursorType m_cursorType;
};

} // namespace VAZAziruz
} // namespace Tolva
