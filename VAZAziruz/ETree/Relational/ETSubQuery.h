// Marks a subquery in the execution tree. A correlated one is closed and
// opened again, its memory scope dealt anew, at every reset by the
// operator that runs it; on the NULL-supplying side of an outer join it
// reads NULL while it has no row.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class MemScopeManager;

class ETSubQuery : public ETUnaryRelationalExpr
{
public:
    // A null input throws SEInvalidArgumentException; a correlated subquery
    // needs its scope (borrowed; a broken invariant when null), an
    // uncorrelated one may have none.
    ETSubQuery(Support::AutoPtr<ETRelationalExpr> in_input, bool in_isCorrelated, bool in_isOuterJoinExpr,
               bool in_isInFromClause, MemScopeManager* in_scopeManager);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SUBQUERY; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSubQuery"); }

    // A correlated subquery outside FROM is opened by its first Reset.
    void Open(const Context& in_context) override;
    void Close() override { m_operand->Close(); }
    bool IsOpen() override { return m_isCorrelated || m_operand->IsOpen(); }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_operand->GetColumn(in_column); }
    tolva_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }
    bool GetRowCount(tolva_uint64& out_rowCount) override { return m_operand->GetRowCount(out_rowCount); }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;

    bool IsCorrelated() const { return m_isCorrelated; }
    // The statement's cancel flag, checked at every move: a correlated
    // subquery is read anew for each outer row and may read long without
    // reaching a cache or a sort that would notice a cancel.
    void SetCancelFlag(const DSI::CancelFlag& in_isCanceled) { m_isCanceled = &in_isCanceled; }

private:
    DSI::DSICursorType m_cursorType;
    bool m_isCorrelated;
    bool m_isOuterJoinExpr;
    bool m_isInFromClause;
    bool m_hasRow;
    MemScopeManager* m_scopeManager;
    const DSI::CancelFlag* m_isCanceled;
};

} // namespace VAZAziruz
} // namespace Tolva
