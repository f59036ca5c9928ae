// The data store's handler of a condition: a filter over one of its tables
// (WHERE, HAVING, the search condition of a DELETE or UPDATE) or the ON
// condition of a join of two of its tables. The optimiser offers the whole
// condition, or its clauses one by one, and then takes the result set that
// applies what was accepted. The offered nodes stay the tree's: a handler
// copies what it needs, for accepted clauses are deleted afterwards.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class DSIExtResultSet;

class IBooleanExprHandler
{
public:
    virtual ~IBooleanExprHandler() {}

    // Asked after each clause offered one by one; false stops the offering.
    virtual bool CanHandleMoreClauses() = 0;
    // True when the handler takes the whole expression and will apply it.
    virtual bool Passdown(AEBooleanExpr* in_node) = 0;
    // The table with every accepted condition applied; null when nothing
    // was accepted. Called once.
    virtual Support::SharedPtr<DSIExtResultSet> TakeResult() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
