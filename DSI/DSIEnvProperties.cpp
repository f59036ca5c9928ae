// Which environment property answers an ODBC environment attribute or an SQLGetInfo type.
#include "DSI/DSIEnvProperties.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

namespace {

// Not named by the driver manager's headers.
const tolva_int32 ENV_ATTR_APPLICATION_KEY = 203;
const tolva_int32 ENV_ATTR_PRIVATE_DRIVER_LOCATION = 204;

// Shared by both lookups; the caller picks the map, and out_key is written only when the number is
// found there.
bool FindEnvProperty(const DSIEnvProperties::EnvAttrPropMap& in_map, tolva_int32 in_number,
                     DSIEnvPropertyKey& out_key)
{
    const DSIEnvProperties::EnvAttrPropMap::const_iterator found = in_map.find(in_number);
    if (in_map.end() == found)
    {
        return false;
    }
    out_key = found->second;
    return true;
}

} // namespace

const DSIEnvProperties DSIEnvProperties::s_instance;

// Attributes and info types are numbered independently, so each kind has its own map; in a single
// one, equal numbers would collide.
DSIEnvProperties::DSIEnvProperties()
    : m_envAttrMap{{SQL_ATTR_OUTPUT_NTS, DSI_ENV_OUTPUT_NTS},
                   {SQL_ATTR_ODBC_VERSION, DSI_ENV_ODBC_VERSION},
                   {ENV_ATTR_APPLICATION_KEY, DSI_ENV_APPLICATION_KEY},
                   {ENV_ATTR_PRIVATE_DRIVER_LOCATION, DSI_ENV_PRIVATE_DRIVER_LOCATION}},
      m_envInfoMap{{SQL_MAX_DRIVER_CONNECTIONS, DSI_ENV_MAX_DRIVER_CONNECTIONS}}
{
}

const DSIEnvProperties& DSIEnvProperties::GetInstance()
{
    return s_instance;
}

bool DSIEnvProperties::MapEnvAttrKeyToDSIEnvPropKey(tolva_int32 in_attribute, DSIEnvPropertyKey& out_key) const
{
    // 204 gives DSI_ENV_PRIVATE_DRIVER_LOCATION and true, while 205 is in no entry and gives
    // false.
    return FindEnvProperty(m_envAttrMap, in_attribute, out_key);
}

bool DSIEnvProperties::MapEnvInfoKeyToDSIEnvPropKey(tolva_int32 in_infoType, DSIEnvPropertyKey& out_key) const
{
    // Only SQL_MAX_DRIVER_CONNECTIONS is answered here; any other type returns false.
    return FindEnvProperty(m_envInfoMap, in_infoType, out_key);
}

} // namespace DSI
} // namespace Tolva
