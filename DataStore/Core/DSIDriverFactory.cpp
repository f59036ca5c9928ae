// The data store's factory that the bootstrap calls: the product's identity,
// then the driver. Replaces the weak default that fails the bootstrap.
#include "DSI/DSIDriverFactory.h"

#include "DataStore/Core/MDDriver.h"
#include "DriverSupport/Product/DSProductHelper.h"

#include <unistd.h>

Tolva::DSI::IDriver* Tolva::DSI::DSIDriverFactory(tolva_handle& out_instanceID)
{
    out_instanceID = reinterpret_cast<tolva_handle>(static_cast<intptr_t>(getpid()));
    DriverSupport::DSProductHelper::SetProductInfo(
        Support::tolva_wstring("Tolva DocODBC Driver"), Support::tolva_wstring("2.5.1.1001"), "Tolva DocODBC Driver",
        L"_DOC_ODBC_INI", L".docodbc.ini", Support::tolva_wstring("Tolva"));
    return new DocODBC::MDDriver();
}
