// How the conditioned join drives a join algorithm that keeps the rows it
// joins apart from its operands: it asks for the next joined row, whose
// candidate pairs it judges through a filter, and reads the row's two parts.
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"

namespace Tolva {
namespace VAZAziruz {

// Decides whether a candidate pair, now current, belongs to the join.
class IJoinPairFilter
{
public:
    virtual ~IJoinPairFilter() {}
    virtual bool Accept() = 0;
};

class IJoinAlgorithm
{
public:
    virtual ~IJoinAlgorithm() {}
    // The next joined row; false at the end. The operands must be open.
    virtual bool MoveNext(IJoinPairFilter& in_filter) = 0;
    // Back to the start for another pass; true when that pass reads the
    // operands again (the caller rewinds them), false when it replays rows
    // the join kept.
    virtual bool Reset() = 0;
    // The operands' use ends: the memory goes back. With in_keepForRescan
    // the join may keep what it replays on the next pass (on disk).
    virtual void Close(bool in_keepForRescan)
    {
        (void)in_keepForRescan;
        Reset();
    }
    // A cell of the current row's left or right part; NULL off a row and on
    // the padded side of an outer row.
    virtual bool RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request) = 0;
    virtual bool RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
