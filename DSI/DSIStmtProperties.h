// The fixed tables of the statement properties: names, types, defaults,
// the ODBC attributes they answer and the keys that bound them.
#pragma once

#include "DSI/DSIStmtPropertyKey.h"
#include "DSI/DSITypes.h"
#include "DSI/IStatement.h"

#include <vector>

namespace Tolva {
namespace DSI {

struct DSIStmtPropertyLimitKeys
{
    DSIStmtPropertyKey maxLimit;
    DSIStmtPropertyKey minLimit;
};

class DSIStmtProperties
{
public:
    typedef std::vector<DSIStmtPropertyKey> PropList;

    static const DSIStmtProperties& GetInstance();

    const PropList& GetPropertyList() const;
    // False, out untouched, for an attribute without a property.
    bool MapStmtAttrKeyToDSIStmtPropKey(tolva_int32 in_attribute, DSIStmtPropertyKey& out_key) const;
    // False for a key that nothing bounds.
    bool MapDSIStmtPropKeyToDSIStmtPropLimitations(DSIStmtPropertyKey in_key,
                                                   DSIStmtPropertyLimitKeys& out_limits) const;
    // Keys 1 to 6 and 100 to 108.
    const DSIStmtPropertyKeyValueMap& GetDefaultStatementProperties() const;
    const tolva_wstring& GetPropertyName(DSIStmtPropertyKey in_key) const;
    // DSI_STMT_ALL has no type (std::runtime_error).
    AttributeType GetPropertyType(DSIStmtPropertyKey in_key) const;

private:
    DSIStmtProperties();
    ~DSIStmtProperties();
    DSIStmtProperties(const DSIStmtProperties&) = delete;
    DSIStmtProperties& operator=(const DSIStmtProperties&) = delete;

    PropList m_propertyList;
    DSIStmtPropertyKeyValueMap m_defaultProps;
    std::vector<tolva_wstring> m_names;
};

} // namespace DSI
} // namespace Tolva
