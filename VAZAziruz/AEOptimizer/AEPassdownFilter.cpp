// The filter pass-down: whole condition, then clause by clause.
#include "VAZAziruz/AEOptimizer/AEPassdownFilter.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AECNFWalker.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/IBooleanExprHandler.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The walker is fresh and the indexes ascending, counted over the clauses
// as they were offered: removing a clause never moves another across it.
void DeletePassdownClauses(AECNFWalker& io_walker, const std::vector<size_t>& in_indexes)
{
    const size_t clauseCount = io_walker.GetClauseCount();
    // The indexes are distinct, so equal sizes mean that every clause was accepted.
    if (in_indexes.size() == clauseCount)
    {
        io_walker.RemoveAll();
        return;
    }
    // The position runs on across the indexes. With {1, 3} out of four clauses, the first round
    // reads 0 and 1 and removes 1; the second reads 2 and 3 and removes 3.
    size_t position = 0;
    for (size_t index : in_indexes)
    {
        TOLVA_ASSERT_AS(index < clauseCount, "index < clauseCount");
        for (;;)
        {
            TOLVA_ASSERT_AS(io_walker.HasMoreClauses(), "in_walker.HasMoreClauses()");
            io_walker.GetNextClause();
            if (position++ == index)
            {
                break;
            }
        }
        io_walker.RemoveCurClause();
    }
}

} // namespace

AEPassdownFilter::AEPassdownFilter(IBooleanExprHandler* in_filterHandler) : m_filterHandler(in_filterHandler)
{
    TOLVA_ASSERT_AS(m_filterHandler, "in_filterHandler");
}

SharedPtr<DSIExtResultSet> AEPassdownFilter::Passdown(AutoPtr<AEBooleanExpr>& io_filter)
{
    TOLVA_ASSERT_AS(!io_filter.IsNull(), "!in_filter.IsNull()");
    // The walker works on the caller's own pointer, so what it removes disappears from io_filter.
    AECNFWalker walker(io_filter);
    const size_t clauseCount = walker.GetClauseCount();
    TOLVA_ASSERT_AS(clauseCount > 0, "condWalker.GetClauseCount() > 0");
    if (m_filterHandler->Passdown(io_filter.Get()))
    {
        SharedPtr<DSIExtResultSet> result = m_filterHandler->TakeResult();
        TOLVA_ASSERT_AS(!result.IsNull(), "!filterResult.IsNull()");
        walker.RemoveAll();
        return result;
    }
    if (clauseCount > 1)
    {
        return PassdownClauseWise(walker);
    }
    // The only clause was the whole condition just refused, so it is not offered again, and it
    // stays in io_filter whatever the result is.
    return m_filterHandler->TakeResult();
}

SharedPtr<DSIExtResultSet> AEPassdownFilter::PassdownClauseWise(AECNFWalker& io_walker)
{
    std::vector<size_t> accepted;
    for (size_t index = 0; io_walker.HasMoreClauses(); ++index)
    {
        if (m_filterHandler->Passdown(io_walker.GetNextClause()))
        {
            accepted.push_back(index);
        }
        // Asked after refusals too; clauses not yet offered stay in the condition.
        if (!m_filterHandler->CanHandleMoreClauses())
        {
            break;
        }
    }
    SharedPtr<DSIExtResultSet> result = m_filterHandler->TakeResult();
    // Without a result set nothing applies the accepted clauses, so none of them is cut.
    if (result.IsNull())
    {
        return result;
    }
    // The offering loop has moved the walker on, while the indexes count from the first clause.
    io_walker.Reset();
    DeletePassdownClauses(io_walker, accepted);
    return result;
}
