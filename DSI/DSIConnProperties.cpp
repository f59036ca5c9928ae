// The names and value types of the connection properties.
#include "DSI/DSIConnProperties.h"

#include "DSI/DSIConnInfoTypes.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <stdexcept>

namespace Tolva {
namespace DSI {

namespace {

// Answers which name and value type a connection property key has, and which key stands behind an
// ODBC attribute or SQLGetInfo number. One table, expanded from TOLVA_DSI_CONN_PROPERTIES and
// indexed by key value, feeds GetPropertyName and GetPropertyType, so its row order must follow
// the enumeration. The two Map methods search their own number-to-key maps through
// FindConnProperty. The lists and maps derived from these tables are function-local statics, built
// on first use and only read afterwards, so callers can hold the references they get.
struct ConnPropertyRow
{
    const char* m_name;
    AttributeType m_type;
};

const ConnPropertyRow s_connPropertyRows[] = {
#define TOLVA_DSI_CONN_PROPERTY_ROW(key, type) {#key, type},
    TOLVA_DSI_CONN_PROPERTIES(TOLVA_DSI_CONN_PROPERTY_ROW)
#undef TOLVA_DSI_CONN_PROPERTY_ROW
};

// Checks the count only: keys 0 to 186 demand 187 rows. Two swapped rows would still compile and
// give both keys the wrong name and type.
static_assert(sizeof(s_connPropertyRows) / sizeof(s_connPropertyRows[0]) == DSI_CONN_MAX + 1,
              "one row per connection property key");

const std::vector<tolva_wstring>& ConnPropertyNames()
{
    static const std::vector<tolva_wstring> s_propertyNames = []() {
        std::vector<tolva_wstring> names;
        names.reserve(DSI_CONN_MAX + 1);
        for (const ConnPropertyRow& row : s_connPropertyRows)
        {
            names.emplace_back(row.m_name);
        }
        return names;
    }();
    return s_propertyNames;
}

// out_key is written only on a hit, so after false it still holds whatever the caller had in it.
bool FindConnProperty(const std::map<tolva_int32, DSIConnPropertyKey>& in_map, tolva_int32 in_number,
                      DSIConnPropertyKey& out_key)
{
    const auto found = in_map.find(in_number);
    if (in_map.end() == found)
    {
        return false;
    }
    out_key = found->second;
    return true;
}

} // namespace

const DSIConnProperties DSIConnProperties::s_instance;

const DSIConnProperties& DSIConnProperties::GetInstance()
{
    return s_instance;
}

const DSIConnProperties::PropList& DSIConnProperties::GetPropertyList()
{
    static const PropList s_connPropList = []() {
        PropList keys;
        // Starts one above DSI_CONN_MIN, so key 0 is left out and the list runs from 1 to 186 in
        // ascending order. SetDefaultPropertyValues walks this list, so a key missing here would
        // get no default there.
        for (tolva_int32 key = DSI_CONN_MIN + 1; key <= DSI_CONN_MAX; ++key)
        {
            keys.push_back(static_cast<DSIConnPropertyKey>(key));
        }
        return keys;
    }();
    return s_connPropList;
}

bool DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(tolva_int32 in_attribute, DSIConnPropertyKey& out_key)
{
    // The two driver-specific attributes have no name in the headers.
    static const ConnAttrMap s_connAttrMap{{SQL_ATTR_ACCESS_MODE, DSI_CONN_ACCESS_MODE},
                                           {SQL_ATTR_ANSI_APP, DSI_CONN_ANSI_APP},
                                           {SQL_ATTR_AUTO_IPD, DSI_CONN_AUTO_IPD},
                                           {SQL_ATTR_AUTOCOMMIT, DSI_CONN_AUTOCOMMIT},
                                           {SQL_ATTR_CONNECTION_DEAD, DSI_CONN_CONNECTION_DEAD},
                                           {SQL_ATTR_CONNECTION_TIMEOUT, DSI_CONN_CONNECTION_TIMEOUT},
                                           {SQL_ATTR_CURRENT_CATALOG, DSI_CONN_CURRENT_CATALOG},
                                           {SQL_ATTR_LOGIN_TIMEOUT, DSI_CONN_LOGIN_TIMEOUT},
                                           {SQL_ATTR_PACKET_SIZE, DSI_CONN_PACKET_SIZE},
                                           {SQL_ATTR_QUIET_MODE, DSI_CONN_QUIET_MODE},
                                           {SQL_ATTR_TXN_ISOLATION, DSI_CONN_TRANSACTION_ISOLATION},
                                           {122, DSI_CONN_CONNECTION_STRING},
                                           {123, DSI_CONN_REFRESH_MODEL},
                                           {SQL_ATTR_TRANSLATE_LIB, DSI_CONN_TRANSLATE_LIB},
                                           {SQL_ATTR_TRANSLATE_OPTION, DSI_CONN_TRANSLATE_OPTION}};
    return FindConnProperty(s_connAttrMap, in_attribute, out_key);
}

bool DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(tolva_int32 in_infoType, DSIConnPropertyKey& out_key)
{
    // A std::map built from a list keeps the first of two equal keys, so an info type listed twice
    // would silently answer with its first row.
    static const InfoMap s_connInfoMap{
#define TOLVA_DSI_CONN_INFO_ROW(infoType, key) {infoType, key},
        TOLVA_DSI_CONN_INFO_TYPES(TOLVA_DSI_CONN_INFO_ROW)
#undef TOLVA_DSI_CONN_INFO_ROW
    };
    return FindConnProperty(s_connInfoMap, in_infoType, out_key);
}

const tolva_wstring& DSIConnProperties::GetPropertyName(DSIConnPropertyKey in_key)
{
    // The vector's operator[] does no range check of its own, so the key has to be tested before
    // it is used as an index.
    TOLVA_ASSERT((DSI_CONN_MIN <= in_key) && (in_key <= DSI_CONN_MAX));
    return ConnPropertyNames()[in_key];
}

AttributeType DSIConnProperties::GetPropertyType(DSIConnPropertyKey in_key)
{
    // DSI_CONN_ALL gets its own exception ahead of the range check. The lower bound below is
    // exclusive, whereas GetPropertyName also accepts DSI_CONN_MIN.
    if (DSI_CONN_ALL == in_key)
    {
        TOLVA_THROW(std::runtime_error(
            "Tolva::DSI::DSIConnProperties::GetPropertyType(): DSI_CONN_ALL does not have a type!"));
    }
    TOLVA_ASSERT_AS((DSI_CONN_MIN < in_key) && (in_key <= DSI_CONN_MAX), "in_property <= DSI_CONN_MAX");
    return s_connPropertyRows[in_key].m_type;
}

} // namespace DSI
} // namespace Tolva
