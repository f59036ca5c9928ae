// Which driver property answers an SQLGetInfo type.
#include "DSI/DSIDriverProperties.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

// Translates SQLGetInfo types into driver property keys through one constant table, built during
// static initialization, so static initializers in other source files must not rely on it.
const DSIDriverProperties DSIDriverProperties::s_instance;

// Each type may appear once, as the map would ignore a second entry. SQL_DRIVER_ODBC_VER, for
// example, leads to the property that the driver defaults fill with "03.80" or "03.52".
DSIDriverProperties::DSIDriverProperties()
    : m_driverPropMap{{SQL_ACTIVE_ENVIRONMENTS, DSI_DRIVER_ACTIVE_ENVIRONMENTS},
                      {SQL_ASYNC_DBC_FUNCTIONS, DSI_DRIVER_ASYNC_DBC_FUNCTIONS},
                      {SQL_ASYNC_MODE, DSI_DRIVER_ASYNC_MODE},
                      {SQL_DRIVER_ODBC_VER, DSI_DRIVER_ODBC_VER},
                      {SQL_FILE_USAGE, DSI_DRIVER_FILE_USAGE},
                      {SQL_ODBC_INTERFACE_CONFORMANCE, DSI_DRIVER_ODBC_INTERFACE_CONFORMANCE},
                      {SQL_STANDARD_CLI_CONFORMANCE, DSI_DRIVER_STANDARD_CLI_CONFORMANCE},
                      {SQL_XOPEN_CLI_YEAR, DSI_DRIVER_XOPEN_CLI_YEAR}}
{
}

const DSIDriverProperties& DSIDriverProperties::GetInstance()
{
    return s_instance;
}

bool DSIDriverProperties::MapDriverInfoKeyToDSIDriverPropKey(tolva_int32 in_infoType,
                                                              DSIDriverPropertyKey& out_key) const
{
    const DriverAttrPropMap::const_iterator found = m_driverPropMap.find(in_infoType);
    if (m_driverPropMap.end() == found)
    {
        return false;
    }
    // Written only on a match, so callers must test the result before using the key.
    out_key = found->second;
    return true;
}

} // namespace DSI
} // namespace Tolva
