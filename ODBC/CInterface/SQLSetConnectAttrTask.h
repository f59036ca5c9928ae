// SQLSetConnectAttr and SQLSetConnectAttrW as a task on the connection;
// never asynchronous.
#pragma once

#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/ODBCTask.h"

#include <string>

namespace Tolva {
namespace ODBC {

// Sets a connection attribute, converting a narrow text value to wide text on the way. When W is
// false, DoSynchronously asks GetKind for the attribute's type and converts only text; other
// values, and everything in the wide form, reach the connection unchanged. RunStep takes the same
// path with the stored parameters.
template <bool W>
class SQLSetConnectAttrTask : public ConnectionTask<SQLSetConnectAttrTask<W>>
{
public:
    typedef Connection HandleType;
    struct TaskParameters
    {
        SQLINTEGER m_attribute;
        SQLPOINTER m_value;
        SQLINTEGER m_stringLength;
    };

    static const tolva_uint16 FUNCTION_ID = SQL_API_SQLSETCONNECTATTR;
    static constexpr const char* CLASS_NAME = "SQLSetConnectAttrTask";
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return false; }

    SQLSetConnectAttrTask(Connection& in_connection, const TaskParameters& in_parameters)
        : ConnectionTask<SQLSetConnectAttrTask<W>>(in_connection), m_parameters(in_parameters)
    {
    }

    static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        if constexpr (!W)
        {
            // GetKind is called before the null test, so an unknown attribute throws even with a
            // null value. The wide form skips this lookup and leaves the identifier to the
            // connection.
            if ((ATTR_WSTRING == GetKind(in_connection, in_parameters.m_attribute)) &&
                (nullptr != in_parameters.m_value))
            {
                // The converted text must live until the call returns, and its own length replaces
                // the caller's, which counted narrow characters.
                const CInterfaceUtilities::NarrowInput text(static_cast<const SQLCHAR*>(in_parameters.m_value),
                                                            in_parameters.m_stringLength, true, false);
                return in_connection.SQLSetConnectAttr(in_parameters.m_attribute, text.GetText(), text.GetLength());
            }
        }
        // For an integer attribute the pointer argument may hold the number itself, so it is
        // passed on without being read as memory.
        return in_connection.SQLSetConnectAttr(in_parameters.m_attribute, in_parameters.m_value,
                                               in_parameters.m_stringLength);
    }

    // A standard attribute by the table, else a custom one of the data
    // store; anything else is HY092.
    static AttributeType GetKind(Connection& in_connection, SQLINTEGER in_attribute)
    {
        if (ConnectionAttributesInfo::s_instance.IsConnectionAttribute(in_attribute))
        {
            return ConnectionAttributesInfo::s_instance.GetAttributeType(in_attribute);
        }
        if (!in_connection.GetAttributes().IsCustomAttribute(in_attribute))
        {
            TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent,
                                       std::vector<tolva_wstring>{tolva_wstring(std::to_string(in_attribute))}, -1,
                                       -1));
        }
        // Reached only after IsCustomAttribute has accepted the identifier, so the lookup never
        // starts from an unknown one.
        return in_connection.GetAttributes().GetCustomAttributeType(in_attribute);
    }

    SQLRETURN RunStep() { return DoSynchronously(this->m_handle, m_parameters); }

private:
    TaskParameters m_parameters;
};

} // namespace ODBC
} // namespace Tolva
