// The base of a data store's DSI driver built on this library.
#include "DriverSupport/Core/DSCommonDriver.h"

#include "DriverSupport/Core/DSODBCSemantics.h"

namespace Tolva {
namespace DriverSupport {

DSCommonDriver::DSCommonDriver()
{
}

DSCommonDriver::~DSCommonDriver()
{
}

Support::AutoPtr<DSI::ODBCSemantics> DSCommonDriver::CreateODBCSemantics()
{
    return Support::AutoPtr<DSI::ODBCSemantics>(new DSODBCSemantics());
}

} // namespace DriverSupport
} // namespace Tolva
