// Offers a search condition to the data store's filter handler: the whole
// condition first, then, when refused, its clauses one by one; only the
// clauses the handler accepted are cut out of the condition, and only once
// the handler has produced its result set.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AECNFWalker;
class DSIExtResultSet;
class IBooleanExprHandler;

class AEPassdownFilter
{
public:
    // The handler is borrowed and must be given.
    explicit AEPassdownFilter(IBooleanExprHandler* in_filterHandler);

    // On return io_filter holds what the handler did not take (empty when
    // it took everything); the result applies what it took, null when it
    // took nothing. The condition must be given.
    Support::SharedPtr<DSIExtResultSet> Passdown(Support::AutoPtr<AEBooleanExpr>& io_filter);

private:
    Support::SharedPtr<DSIExtResultSet> PassdownClauseWise(AECNFWalker& io_walker);

    IBooleanExprHandler* m_filterHandler;
};

} // namespace VAZAziruz
} // namespace Tolva
