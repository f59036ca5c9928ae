// The fixed catalogue of statement attributes: their value kinds, and which are read-only, kept by the ODBC layer.
#include "ODBC/Attributes/StatementAttributesInfo.h"

#include "ODBC/Exceptions/ODBCInternalException.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Built during static initialization and const from then on, so lookups need no locking. A static
// initializer in another source file cannot count on the sets being filled yet.
const StatementAttributesInfo StatementAttributesInfo::s_instance;

// An id may stand in more than one list: SQL_ATTR_IMP_ROW_DESC is both read-only and a descriptor
// handle. m_modifiable only marks ids that another list already holds, so it adds none of its own
// to m_types.
StatementAttributesInfo::StatementAttributesInfo()
    : m_readOnly{SQL_ATTR_ROW_NUMBER, SQL_ATTR_IMP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC},
      m_odbcOnly{SQL_ATTR_CURSOR_SENSITIVITY, SQL_ATTR_CURSOR_SCROLLABLE, SQL_ATTR_ASYNC_ENABLE,
                 SQL_ATTR_CURSOR_TYPE,        SQL_ATTR_CONCURRENCY,       SQL_ROWSET_SIZE,
                 SQL_ATTR_USE_BOOKMARKS,      SQL_ATTR_ROW_NUMBER,        SQL_ATTR_ENABLE_AUTO_IPD,
                 SQL_ATTR_METADATA_ID},
      m_dsiOnly{SQL_ATTR_QUERY_TIMEOUT, SQL_ATTR_MAX_ROWS, SQL_ATTR_MAX_LENGTH, SQL_ATTR_RETRIEVE_DATA,
                SQL_ATTR_NOSCAN},
      m_descHeader{SQL_ATTR_ROW_BIND_TYPE,       SQL_ATTR_PARAM_BIND_OFFSET_PTR, SQL_ATTR_PARAM_BIND_TYPE,
                   SQL_ATTR_PARAM_OPERATION_PTR, SQL_ATTR_PARAM_STATUS_PTR,      SQL_ATTR_PARAMS_PROCESSED_PTR,
                   SQL_ATTR_PARAMSET_SIZE,       SQL_ATTR_ROW_BIND_OFFSET_PTR,   SQL_ATTR_ROW_OPERATION_PTR,
                   SQL_ATTR_ROW_STATUS_PTR,      SQL_ATTR_ROWS_FETCHED_PTR,      SQL_ATTR_ROW_ARRAY_SIZE},
      m_descHandle{SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_IMP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC},
      m_modifiable{SQL_ATTR_QUERY_TIMEOUT, SQL_ATTR_MAX_ROWS, SQL_ATTR_MAX_LENGTH, SQL_ATTR_CURSOR_TYPE,
                   SQL_ATTR_CONCURRENCY,   SQL_ATTR_RETRIEVE_DATA, SQL_ATTR_ROW_ARRAY_SIZE, SQL_ATTR_NOSCAN}
{
    // Eight header fields and the four descriptor handles carry addresses instead of numbers.
    static const SQLINTEGER POINTER_ATTRIBUTES[] = {
        SQL_ATTR_PARAM_BIND_OFFSET_PTR, SQL_ATTR_PARAM_OPERATION_PTR, SQL_ATTR_PARAM_STATUS_PTR,
        SQL_ATTR_PARAMS_PROCESSED_PTR,  SQL_ATTR_ROW_BIND_OFFSET_PTR, SQL_ATTR_ROW_OPERATION_PTR,
        SQL_ATTR_ROW_STATUS_PTR,        SQL_ATTR_ROWS_FETCHED_PTR,    SQL_ATTR_APP_ROW_DESC,
        SQL_ATTR_APP_PARAM_DESC,        SQL_ATTR_IMP_ROW_DESC,        SQL_ATTR_IMP_PARAM_DESC};
    // m_modifiable is left out of this walk, so an id added only there would stay unknown to
    // IsStatementAttribute.
    for (const std::set<SQLINTEGER>* list : {&m_readOnly, &m_odbcOnly, &m_dsiOnly, &m_descHeader, &m_descHandle})
    {
        for (SQLINTEGER attribute : *list)
        {
            m_types[attribute] = ATTR_UINT_NATIVE;
        }
    }
    // Must follow the loop above, which gives each id the integer kind first.
    // SQL_ATTR_ROW_STATUS_PTR is overwritten here with ATTR_POINTER, while SQL_ATTR_ROW_ARRAY_SIZE
    // stays ATTR_UINT_NATIVE.
    for (SQLINTEGER attribute : POINTER_ATTRIBUTES)
    {
        m_types[attribute] = ATTR_POINTER;
    }
}

bool StatementAttributesInfo::IsStatementAttribute(SQLINTEGER in_attribute) const
{
    return m_types.end() != m_types.find(in_attribute);
}

AttributeType StatementAttributesInfo::GetAttributeType(SQLINTEGER in_attribute) const
{
    // A find, since operator[] would add the missing id and cannot be used on a const map.
    const auto found = m_types.find(in_attribute);
    if (m_types.end() == found)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("UnknownAttribute")));
    }
    return found->second;
}

} // namespace ODBC
} // namespace Tolva
