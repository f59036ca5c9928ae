// The outcome of a batch of SQL texts, walked one text at a time.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IBatchResult
{
public:
    enum ResultType
    {
        ROWCOUNT_RESULT = 0,
        ERROR_RESULT = 1,
        NO_MORE_RESULTS = 2
    };

    virtual ~IBatchResult() {}

    virtual ResultType MoveNext() = 0;
    // False when the count is not known.
    virtual bool GetCurrentRowCount(tolva_uint64& out_rowCount) = 0;
    virtual const std::vector<ErrorException>& GetCurrentErrors() = 0;
};

} // namespace DSI
} // namespace Tolva
