// The data store's handler of ORDER BY over one of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AESort;
class DSIExtResultSet;

class ISortHandler
{
public:
    virtual ~ISortHandler() {}

    // How many of the node's sort keys, from the first, the data store will
    // honour. io_orderKind comes preset to -1; the handler may set the kind
    // of order it delivers, 1 meaning that it declines. The sort is taken
    // only when every key is honoured and the kind is not 1.
    virtual tolva_uint16 Passdown(AESort* in_node, tolva_int32& io_orderKind) = 0;
    // The rows in that order; asked only after a taken sort.
    virtual Support::SharedPtr<DSIExtResultSet> TakeResult() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
