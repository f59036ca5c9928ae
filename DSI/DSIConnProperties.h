// The names and value types of the connection properties, and which one
// answers an ODBC connection attribute or an SQLGetInfo type.
#pragma once

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSITypes.h"

#include <map>
#include <vector>

namespace Tolva {
namespace DSI {

class DSIConnProperties
{
public:
    typedef std::vector<DSIConnPropertyKey> PropList;
    typedef std::map<tolva_int32, DSIConnPropertyKey> ConnAttrMap;
    typedef std::map<tolva_int32, DSIConnPropertyKey> InfoMap;

    static const DSIConnProperties& GetInstance();

    // Keys 1 to 186.
    static const PropList& GetPropertyList();
    // False, out untouched, for a number the tables do not hold.
    static bool MapConnAttrKeyToDSIConnPropKey(tolva_int32 in_attribute, DSIConnPropertyKey& out_key);
    static bool MapConnInfoKeyToDSIConnPropKey(tolva_int32 in_infoType, DSIConnPropertyKey& out_key);
    // The enumeration's name; the key must lie in 0 to 186.
    static const tolva_wstring& GetPropertyName(DSIConnPropertyKey in_key);
    // DSI_CONN_ALL has no type (std::runtime_error).
    static AttributeType GetPropertyType(DSIConnPropertyKey in_key);

private:
    DSIConnProperties() {}

    static const DSIConnProperties s_instance;
};

} // namespace DSI
} // namespace Tolva
