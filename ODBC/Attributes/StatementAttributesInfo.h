// The fixed catalogue of statement attributes: their value kinds, and which
// are read-only, kept by the ODBC layer, kept by the data store, descriptor
// header fields, descriptor handles, or open to a similar value.
#pragma once

#include "Support/AttributeData.h"

#include <map>
#include <set>
#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class StatementAttributesInfo
{
public:
    static const StatementAttributesInfo s_instance;

    bool IsStatementAttribute(SQLINTEGER in_attribute) const;
    // "UnknownAttribute" for an id outside the catalogue.
    AttributeType GetAttributeType(SQLINTEGER in_attribute) const;
    const std::set<SQLINTEGER>& GetODBCOnlyAttributes() const { return m_odbcOnly; }
    const std::set<SQLINTEGER>& GetDSIOnlyAttributes() const { return m_dsiOnly; }
    bool IsDescHandleAttribute(SQLINTEGER in_attribute) const { return 0 != m_descHandle.count(in_attribute); }
    bool IsDescHeaderAttribute(SQLINTEGER in_attribute) const { return 0 != m_descHeader.count(in_attribute); }
    bool IsDSIOnlyAttribute(SQLINTEGER in_attribute) const { return 0 != m_dsiOnly.count(in_attribute); }
    bool IsReadOnlyAttribute(SQLINTEGER in_attribute) const { return 0 != m_readOnly.count(in_attribute); }
    bool IsModifiableAttribute(SQLINTEGER in_attribute) const { return 0 != m_modifiable.count(in_attribute); }
    bool IsNonDSIAttribute(SQLINTEGER in_attribute) const { return 0 != m_odbcOnly.count(in_attribute); }

private:
    StatementAttributesInfo();

    std::map<SQLINTEGER, AttributeType> m_types;
    std::set<SQLINTEGER> m_readOnly;
    std::set<SQLINTEGER> m_odbcOnly;
    std::set<SQLINTEGER> m_dsiOnly;
    std::set<SQLINTEGER> m_descHeader;
    std::set<SQLINTEGER> m_descHandle;
    std::set<SQLINTEGER> m_modifiable;
};

} // namespace ODBC
} // namespace Tolva
