// The fixed table of connection attributes: their value kinds, which are
// read-only and which the ODBC layer keeps instead of the data store.
#pragma once

#include "Support/AttributeData.h"

#include <map>
#include <set>
#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class ConnectionAttributesInfo
{
public:
    static const ConnectionAttributesInfo s_instance;

    bool IsConnectionAttribute(SQLINTEGER in_attribute) const;
    bool IsReadOnlyAttribute(SQLINTEGER in_attribute) const;
    bool IsNonDSIAttribute(SQLINTEGER in_attribute) const;
    // "UnknownAttribute" for an id outside the table.
    AttributeType GetAttributeType(SQLINTEGER in_attribute) const;

private:
    ConnectionAttributesInfo();

    std::map<SQLINTEGER, AttributeType> m_types;
    std::set<SQLINTEGER> m_readOnly;
    std::set<SQLINTEGER> m_nonDSI;
};

} // namespace ODBC
} // namespace Tolva
