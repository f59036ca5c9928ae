// The leaf over a data store's result set that stands for an operation the
// store took over, with the engine's own plan of that operation beside it.
// The result set is read; should its server refuse to run the operation
// before the first row (DSIExtStoreRefusalException), the scan reads the
// engine's plan instead, column i from the plan's column in_columns[i],
// until the leaf is closed. A refusal after rows were given reaches the
// statement as the server's error.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETFallbackTable : public ETTable
{
public:
    // A null fallback or a column list of another length than the table's
    // throws SEInvalidArgumentException.
    ETFallbackTable(Support::SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinExpr,
                    Support::AutoPtr<ETRelationalExpr> in_fallback, const std::vector<tolva_uint16>& in_columns);
    ~ETFallbackTable() override;

    // "ETFallbackTable: " and the table as ETTable names it.
    Support::tolva_wstring GetLogString() const override;

    void Close() override;
    void Reset() override;
    void Open(const Context& in_context) override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override;
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;
    void GetBookmark(tolva_byte* out_bookmark) override;
    tolva_uint16 GetBookmarkSize() override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;
    void SetCanReopenAfterClose() override;
    void DisableCacheSelectivelyInSubtree() override;

    // The scan reads the engine's plan.
    bool IsReadingFallback() const { return m_readingFallback; }

private:
    Support::AutoPtr<ETRelationalExpr> m_fallback;
    std::vector<tolva_uint16> m_columns;
    Context m_context;
    bool m_readingFallback;
    // The result set gave a row since it was opened or rewound.
    bool m_delivered;
};

} // namespace VAZAziruz
} // namespace Tolva
