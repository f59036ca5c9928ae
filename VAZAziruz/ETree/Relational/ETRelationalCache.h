// Drains its input once per open into an engine temporary table and serves
// every later pass from it: an uncorrelated subquery, or an input scanned
// again and again, is computed once.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;
class ETTemporaryTable;

class ETRelationalCache : public ETUnaryRelationalExpr
{
public:
    // A null input or null columns throw SEInvalidArgumentException. The
    // columns describe the input's; the table takes the executor context's
    // memory and cancel flag.
    ETRelationalCache(Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<DSI::IColumns> in_columns,
                      const DSIExtExecutorContext& in_context, bool in_compress);
    ~ETRelationalCache() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_RELATIONAL_CACHE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETRelationalCache"); }

    // Fills the table from the input unless it is filled already.
    void Open(const Context& in_context) override;
    // Empties the table: the next open reads the input again.
    void Close() override;
    bool IsOpen() override { return m_isFilled; }
    // Rewinds; neither the input nor the table is touched.
    void Reset() override { m_rewind = true; }
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_columns->GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override { return m_columns->GetColumnCount(); }
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    // The cancellation error when the statement is cancelled.
    bool DoMove(const ETMoveRequest& in_request) override;

    // Its share of the statement's memory, which its table charges. The
    // table reserves its first block with the process as it is made: the
    // consumer requires nothing more, and the table moves into its budget
    // at its first request after that.
    IMemoryConsumer& GetMemoryConsumer() { return m_memory; }

private:
    ETMemoryConsumer m_memory;
    Support::AutoPtr<ETTemporaryTable> m_table;
    Support::AutoPtr<DSI::IColumns> m_columns;
    const DSIExtExecutorContext& m_context;
    bool m_isFilled;
    bool m_rewind;
};

} // namespace VAZAziruz
} // namespace Tolva
