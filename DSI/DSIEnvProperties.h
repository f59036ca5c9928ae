// Which environment property answers an ODBC environment attribute or an
// SQLGetInfo type.
#pragma once

#include "DSI/DSIEnvPropertyKey.h"

#include <map>

namespace Tolva {
namespace DSI {

class DSIEnvProperties
{
public:
    typedef std::map<tolva_int32, DSIEnvPropertyKey> EnvAttrPropMap;

    static const DSIEnvProperties& GetInstance();

    // False, out untouched, for an attribute or type the tables do not hold.
    bool MapEnvAttrKeyToDSIEnvPropKey(tolva_int32 in_attribute, DSIEnvPropertyKey& out_key) const;
    bool MapEnvInfoKeyToDSIEnvPropKey(tolva_int32 in_infoType, DSIEnvPropertyKey& out_key) const;

private:
    DSIEnvProperties();

    EnvAttrPropMap m_envAttrMap;
    EnvAttrPropMap m_envInfoMap;
    static const DSIEnvProperties s_instance;
};

} // namespace DSI
} // namespace Tolva
