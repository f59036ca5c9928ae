// A table read row by row in the order of the bookmarks a bookmark source
// delivers (the rows an index scan found): the source is handed to the
// table's result set at the first move after opening, taken back at close.
// Cells, columns, bookmarks, reset and writes are the table's.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBookmarkSource.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"

namespace Tolva {
namespace VAZAziruz {

class ETIndexedTable : public ETTable
{
public:
    // A null source throws SEInvalidArgumentException; the table must take
    // bookmarks.
    ETIndexedTable(Support::SharedPtr<DSIExtResultSet> in_table, Support::AutoPtr<ETBookmarkSource> in_source,
                   bool in_isOuterJoinSide);
    ~ETIndexedTable() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INDEXED_TABLE; }
    size_t GetChildCount() const override { return 1; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override;

    // Forward-only only (else SEInvalidArgumentException).
    void Open(const Context& in_context) override;
    void Close() override;
    bool DoMove(const ETMoveRequest& in_request) override;
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }

private:
    Support::AutoPtr<ETBookmarkSource> m_source;
    bool m_isStarted;
};

} // namespace VAZAziruz
} // namespace Tolva
