// The base of a data store's DSI driver built on this library: it hands the
// ODBC layer the library's ODBC semantics. The data store supplies the
// environment.
#pragma once

#include "DSI/DSIDriver.h"

namespace Tolva {
namespace DriverSupport {

class DSCommonDriver : public DSI::DSIDriver
{
public:
    DSCommonDriver();
    ~DSCommonDriver() override;

    // A new DSODBCSemantics, owned by the caller.
    Support::AutoPtr<DSI::ODBCSemantics> CreateODBCSemantics() override;
};

} // namespace DriverSupport
} // namespace Tolva
