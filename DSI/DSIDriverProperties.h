// Which driver property answers an SQLGetInfo type; the ODBC layer asks this
// table before the environment's and the connection's.
#pragma once

#include "DSI/DSIDriverPropertyKey.h"

#include <map>

namespace Tolva {
namespace DSI {

class DSIDriverProperties
{
public:
    typedef std::map<tolva_int32, DSIDriverPropertyKey> DriverAttrPropMap;

    static const DSIDriverProperties& GetInstance();

    // False, out untouched, for a type the table does not hold.
    bool MapDriverInfoKeyToDSIDriverPropKey(tolva_int32 in_infoType, DSIDriverPropertyKey& out_key) const;

private:
    DSIDriverProperties();

    DriverAttrPropMap m_driverPropMap;
    static const DSIDriverProperties s_instance;
};

} // namespace DSI
} // namespace Tolva
