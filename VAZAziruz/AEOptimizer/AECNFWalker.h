// Walks a conjunction clause by clause, left to right, and cuts single
// clauses, or the whole condition, out of the caller's condition in place.
// A clause is a node that is not an AND and whose ancestors up to the root
// are all ANDs; the condition is not rewritten into normal form.
#pragma once

#include "Support/AutoPtr.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;

class AECNFWalker
{
public:
    // Binds to the caller's condition, which must not be empty
    // (SEInvalidArgumentException); the walker never owns it.
    explicit AECNFWalker(Support::AutoPtr<AEBooleanExpr>& io_condition);

    size_t GetClauseCount() const;
    bool HasCurClause() const { return nullptr != m_curClause; }
    bool HasMoreClauses() const { return nullptr != m_nextClause; }
    // Makes the next clause current; past the end throws
    // SEInvalidOperationException naming GetNextClause.
    AEBooleanExpr* GetNextClause();
    // Cuts the current clause out and hands it over (possibly inside its
    // emptied AND); the other clauses keep their order and the walk goes on
    // with the clause after it. Without a current clause throws
    // SEInvalidOperationException naming RemoveCurClause.
    Support::AutoPtr<AEBooleanExpr> RemoveCurClause();
    // Frees the whole condition; the caller's pointer is empty afterwards.
    void RemoveAll();
    // Starts again at the leftmost clause of what is left.
    void Reset();

private:
    AEBooleanExpr* FindLeftMostClause(AEBooleanExpr* in_node) const;
    void PrepareNextClause();

    Support::AutoPtr<AEBooleanExpr>& m_condition;
    AEBooleanExpr* m_curClause;
    AEBooleanExpr* m_nextClause;
};

} // namespace VAZAziruz
} // namespace Tolva
