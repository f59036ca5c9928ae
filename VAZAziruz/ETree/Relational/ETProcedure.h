// The operator that runs a data store's stored procedure and presents the
// procedure's current result as its rows. The call's arguments line up
// with the procedure's parameters by whether the call has a return-value
// marker and whether the procedure returns a value; the procedure runs at
// Open and again at every Reset.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support
namespace DSI {
class IResult;
} // namespace DSI

namespace VAZAziruz {

class ETProcedure : public ETUnaryExprT<ETRelationalExpr, ETValueList, Support::AutoPtr<ETValueList>>
{
public:
    // The argument types (one per procedure parameter, the return value's
    // included) are borrowed and outlive the operator. A null procedure or
    // argument list throws SEInvalidArgumentException.
    ETProcedure(DSIExtProcedure* in_procedure, const std::vector<Support::SqlTypeMetadata*>& in_argumentTypes,
                Support::AutoPtr<ETValueList> in_arguments, bool in_hasReturnMarker);
    ~ETProcedure() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_PROCEDURE; }
    Support::tolva_wstring GetLogString() const override;

    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    // Runs the procedure again.
    void Reset() override;
    // Runs the procedure unless open already.
    void Open(const Context& in_context) override;
    // Without a current result, SELogicErrorException.
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return false; }
    // Without a current result, SEInvalidOperationException.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    void GetBookmark(tolva_byte*) override {}
    bool GotoBookmark(const tolva_byte*) override { return false; }

    ETValueList* GetArguments() const { return m_operand.Get(); }
    DSIExtProcedure* GetProcedure() const { return m_procedure.Get(); }
    // Without one, SELogicErrorException.
    DSI::IResult* GetCurrentResult() const;
    // Builds the parameter values and runs the procedure; its current
    // result becomes this operator's.
    void Execute();
    // Open, and no other operator ran the procedure since this one did:
    // the procedure's current result is still this operator's.
    bool HoldsLatestRun() const { return m_isOpen && (m_run == m_procedure->GetExecutionCount()); }

private:
    DSI::IResult& ResultFor(const char* in_operation) const;

    Support::SharedPtr<DSIExtProcedure> m_procedure;
    const std::vector<Support::SqlTypeMetadata*>& m_argumentTypes;
    DSI::IResult* m_currentResult;
    // The procedure's execution count after this operator's last run.
    tolva_uint64 m_run;
    bool m_isOpen;
    bool m_hasReturnMarker;
};

} // namespace VAZAziruz
} // namespace Tolva
