// The fixed table of connection attributes: their value kinds.
#include "ODBC/Attributes/ConnectionAttributesInfo.h"

#include "ODBC/Exceptions/ODBCInternalException.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Answers whether a connection attribute id is known, read-only or kept by the ODBC layer, and
// which value kind it takes. The single constant instance fills its map from the fixed table and
// its two id sets from literal lists while it is constructed, and afterwards only const lookups
// touch them. An id outside the table makes the three tests return false, but asking for its kind
// throws. The instance is built during static initialization, so constructors of static objects in
// other source files must not rely on it.
const ConnectionAttributesInfo ConnectionAttributesInfo::s_instance;

namespace {

struct ConnectionAttributeRow
{
    SQLINTEGER m_attribute;
    AttributeType m_type;
};

const ConnectionAttributeRow CONNECTION_ATTRIBUTE_ROWS[] = {
    {SQL_ATTR_ASYNC_ENABLE, ATTR_UINT_NATIVE},
    {SQL_ATTR_ACCESS_MODE, ATTR_UINT32},
    {SQL_ATTR_AUTOCOMMIT, ATTR_UINT32},
    {SQL_ATTR_LOGIN_TIMEOUT, ATTR_UINT32},
    {SQL_ATTR_TRANSLATE_LIB, ATTR_WSTRING},
    {SQL_ATTR_TRANSLATE_OPTION, ATTR_UINT32},
    {SQL_ATTR_TXN_ISOLATION, ATTR_UINT32},
    {SQL_ATTR_CURRENT_CATALOG, ATTR_WSTRING},
    {SQL_ATTR_QUIET_MODE, ATTR_UINT_NATIVE},
    {SQL_ATTR_PACKET_SIZE, ATTR_UINT32},
    {SQL_ATTR_CONNECTION_TIMEOUT, ATTR_UINT32},
    {SQL_ATTR_ANSI_APP, ATTR_INT32},
    {SQL_ATTR_RESET_CONNECTION, ATTR_UINT32},
    {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, ATTR_UINT32},
    {SQL_ATTR_CONNECTION_DEAD, ATTR_UINT32},
    {SQL_ATTR_AUTO_IPD, ATTR_UINT32},
    {SQL_ATTR_METADATA_ID, ATTR_UINT32},
};

} // namespace

// The two sets are independent of the table. A new attribute that the ODBC layer keeps needs both
// a row for its kind and an entry in m_nonDSI.
ConnectionAttributesInfo::ConnectionAttributesInfo()
    : m_readOnly{SQL_ATTR_CONNECTION_DEAD, SQL_ATTR_AUTO_IPD},
      m_nonDSI{SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_RESET_CONNECTION, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
               SQL_ATTR_METADATA_ID}
{
    // The rows are constants and so are ready before this constructor runs, although s_instance is
    // defined above them.
    for (const ConnectionAttributeRow& row : CONNECTION_ATTRIBUTE_ROWS)
    {
        m_types[row.m_attribute] = row.m_type;
    }
}

bool ConnectionAttributesInfo::IsConnectionAttribute(SQLINTEGER in_attribute) const
{
    return m_types.end() != m_types.find(in_attribute);
}

bool ConnectionAttributesInfo::IsReadOnlyAttribute(SQLINTEGER in_attribute) const
{
    return m_readOnly.end() != m_readOnly.find(in_attribute);
}

bool ConnectionAttributesInfo::IsNonDSIAttribute(SQLINTEGER in_attribute) const
{
    return m_nonDSI.end() != m_nonDSI.find(in_attribute);
}

AttributeType ConnectionAttributesInfo::GetAttributeType(SQLINTEGER in_attribute) const
{
    const auto found = m_types.find(in_attribute);
    if (m_types.end() == found)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("UnknownAttribute")));
    }
    return found->second;
}

} // namespace ODBC
} // namespace Tolva
