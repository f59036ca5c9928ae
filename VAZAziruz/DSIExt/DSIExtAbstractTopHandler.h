// A TOP handler that turns TOP n, or LIMIT skip, n, over one of the data
// store's tables into two unsigned counts and asks the data store for the
// limited rows. Counts are taken from literals and from parameters whose
// value is fixed for the execution; any other count stays with the engine,
// which computes the TOP itself.
#pragma once

#include "VAZAziruz/DSIExt/ITopHandler.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AEValueExpr;

class DSIExtAbstractTopHandler : public ITopHandler
{
public:
    // The table under the TOP; held for the handler's life.
    explicit DSIExtAbstractTopHandler(Support::SharedPtr<DSIExtResultSet> in_table) : m_table(in_table) {}

    // The limited rows, or null when a count is neither a literal nor a
    // parameter with one readable count for the execution (no NULL, no
    // negative; text, integers and approximate numbers truncated), or the
    // data store declines. PERCENT throws SEInvalidOperationException naming
    // PassdownTopNPercent; a literal that is not an unsigned number throws
    // the number-conversion error.
    Support::SharedPtr<DSIExtResultSet> Passdown(AETop* in_node) override;

    // The table's first in_count rows; the default throws
    // SEInvalidOperationException naming PassdownTopN.
    virtual Support::SharedPtr<DSIExtResultSet> PassdownTopN(Support::SharedPtr<DSIExtResultSet> in_table,
                                                             size_t in_count);
    // Without the first in_skip rows, then in_count rows; with no skip the
    // default asks PassdownTopN, otherwise it throws naming PassdownSkipMTopN.
    virtual Support::SharedPtr<DSIExtResultSet> PassdownSkipMTopN(Support::SharedPtr<DSIExtResultSet> in_table,
                                                                  size_t in_skip, size_t in_count);

private:
    Support::SharedPtr<DSIExtResultSet> m_table;
};

} // namespace VAZAziruz
} // namespace Tolva
