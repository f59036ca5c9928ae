// The executable form of a query: the root of its relational tree and the
// statement's memory manager. The query result opens the tree between the
// manager's Allocate and Free.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETStatement.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"

namespace Tolva {
namespace VAZAziruz {

class ETQuery : public ETStatement
{
public:
    // Takes both; a null one throws SEInvalidArgumentException.
    ETQuery(Support::AutoPtr<ETRelationalExpr> in_relationalExpr, Support::AutoPtr<ETMemoryManager> in_memoryManager);
    // The memory manager goes first, then the tree.
    ~ETQuery() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_QUERY; }
    size_t GetChildCount() const override { return 1; }
    // Only child 0, the relational tree; another index throws
    // SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETQuery"); }
    ETQuery* GetAsQuery() override { return this; }

    // Borrowed.
    virtual ETMemoryManager* GetMemoryManager() { return m_memoryManager.Get(); }
    ETRelationalExpr* GetRelationalExpr() const { return m_relationalExpr.Get(); }
    // Open under a result set: a plan kept for the next execution serves
    // only once it is closed.
    bool IsOpen() const { return m_isOpen; }
    void SetOpen(bool in_isOpen) { m_isOpen = in_isOpen; }

private:
    Support::AutoPtr<ETRelationalExpr> m_relationalExpr;
    Support::AutoPtr<ETMemoryManager> m_memoryManager;
    bool m_isOpen = false;
};

} // namespace VAZAziruz
} // namespace Tolva
