// The results of a statement that hands back the rows it changed: the list
// of the rows' results, one per parameter set or one for all, that keeps the
// changed table alive as long as they may be read.
#pragma once

#include "DSI/Client/DSIResults.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

namespace Tolva {
namespace VAZAziruz {

class ETModifiedRowsResult : public DSI::DSIResults
{
public:
    // A null table is a broken invariant.
    explicit ETModifiedRowsResult(Support::SharedPtr<DSIExtResultSet> in_table);
    // The rows' results go before the table they may read.
    ~ETModifiedRowsResult() override;

private:
    Support::SharedPtr<DSIExtResultSet> m_table;
};

} // namespace VAZAziruz
} // namespace Tolva
