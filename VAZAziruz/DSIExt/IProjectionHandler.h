// The data store's handler of a SELECT list over one of its tables (or over
// the one-row relation of a query without FROM).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEProject;
class AETable;

class IProjectionHandler
{
public:
    virtual ~IProjectionHandler() {}

    // The table that replaces the whole projection, or null: then the
    // projection stays (possibly over a table the handler put under it).
    virtual Support::AutoPtr<AETable> Passdown(AEProject* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
