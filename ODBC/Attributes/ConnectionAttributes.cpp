// The attributes of one connection.
#include "ODBC/Attributes/ConnectionAttributes.h"

#include "DSI/DSIConnProperties.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "ODBC/Attributes/ConnectionAttributesInfo.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/LogHelpers.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace ODBC {

namespace {

const char* const CONNECTION_ATTRIBUTES_NS = "Tolva::ODBC";
const char* const CONNECTION_ATTRIBUTES_CLASS = "ConnectionAttributes";

tolva_wstring ConnectionAttributeNumber(SQLINTEGER in_attribute)
{
    return tolva_wstring(std::to_string(in_attribute));
}

tolva_unsigned_native ConnectionAttributePointerValue(SQLPOINTER in_value)
{
    return reinterpret_cast<tolva_unsigned_native>(in_value);
}

} // namespace

// The base class takes the connection's diagnostics manager as its warning listener, so the
// connection must be able to supply it at this point. SetDefaults touches only this store, so no
// DSI connection is needed yet.
ConnectionAttributes::ConnectionAttributes(Connection* in_connection, EnvironmentAttributes* in_environmentAttributes)
    : Attributes(&in_connection->GetDiagManager()),
      m_connection(in_connection),
      m_environmentAttributes(in_environmentAttributes)
{
    SetDefaults();
}

// Stores directly, without telling the listeners and without touching the execution modes of the
// connection; Reset therefore sets the modes itself. Running it again is harmless, as StoreValue
// replaces the older values.
void ConnectionAttributes::SetDefaults()
{
    CriticalSectionLock lock(GetCriticalSection());
    // Kept in the native unsigned type because ApplyValue and StoreODBCValue read this attribute
    // with GetUIntNativeValue. The connection-level switch below is read with GetUInt32Value.
    StoreValue(SQL_ATTR_ASYNC_ENABLE, AttributeData::MakeNewUIntNativeAttributeData(SQL_ASYNC_ENABLE_OFF));
    StoreValue(SQL_ATTR_METADATA_ID, AttributeData::MakeNewUInt32AttributeData(SQL_FALSE));
    StoreValue(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, AttributeData::MakeNewUInt32AttributeData(SQL_ASYNC_DBC_ENABLE_OFF));
}

void ConnectionAttributes::Reset()
{
    // The DSI connection goes first: if its reset throws, the values and modes held on this side
    // are still the former ones.
    m_connection->GetDSIConnection()->Reset();
    SetDefaults();
    // The modes follow the values back (there are no statements to tell).
    m_connection->SetStatementExecutionMode(false);
    m_connection->SetExecutionModeAtomic(false);
}

// Limits just the two on/off attributes: 0 and 1 pass, 2 is refused. Other attributes pass here,
// and ApplyValue turns a false into the invalid value error.
bool ConnectionAttributes::IsValueSupported(SQLINTEGER in_attribute, const AttributeData& in_value)
{
    if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) || (SQL_ATTR_METADATA_ID == in_attribute))
    {
        const tolva_unsigned_native value = in_value.GetUIntNativeValue();
        return (0 == value) || (1 == value);
    }
    return true;
}

// Does not return. GetAttributeData relies on this, as it ends with this call and has no return
// value after it.
void ConnectionAttributes::ThrowInvalidIdentifier(const tolva_wstring& in_parameter)
{
    TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent,
                               std::vector<tolva_wstring>{in_parameter}, -1, -1));
}

void ConnectionAttributes::ThrowInvalidValue()
{
    TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, tolva_wstring("InvalidAttrVal"), -1, -1));
}

// Called only when a value would turn async execution on, so an application can still turn it off
// while the driver-wide setting is active.
void ConnectionAttributes::CheckAsyncNotDisabled()
{
    if (Driver::s_disableOdbcAsyncExecution)
    {
        // The error key is the same as for a connection that lacks the capability, so this log
        // entry is what tells the two causes apart.
        TOLVA_LOG_AND_TR4CE(m_connection->GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, CONNECTION_ATTRIBUTES_NS,
                            CONNECTION_ATTRIBUTES_CLASS, "SetAttribute",
                            "Cannot enable async execution as it has been disabled driver-wide via the "
                            "'DisableOdbcAsyncExecution' TolvaSettingReader setting.");
        TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("SetAsyncEnabNotSupported"), -1,
                                   -1));
    }
}

// A change in a store this object listens to is handled as if the application had set the
// attribute here: it passes the same checks and goes on to this store's own listeners. A refusal
// travels back as an exception to the store that sent the change.
void ConnectionAttributes::AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    SetAttribute(in_attribute, in_value, in_stringLength);
}

// The refusals that come before any value is made.
void ConnectionAttributes::CheckSettable(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    const tolva_unsigned_native pointerValue = ConnectionAttributePointerValue(in_value);
    // Only switching on needs the capability. A missing info value counts as not capable, and
    // switching off passes without asking.
    if ((SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE == in_attribute) && (SQL_ASYNC_DBC_ENABLE_ON == pointerValue))
    {
        const AttributeData* capable = m_connection->GetInfo(SQL_ASYNC_DBC_FUNCTIONS);
        if ((nullptr == capable) || (SQL_ASYNC_DBC_CAPABLE != capable->GetUInt32Value()))
        {
            TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR,
                                       tolva_wstring("SetAsyncEnabNotSupported"), -1, -1));
        }
    }
    // These belong to statements, so an ODBC 3 application may not set them on a connection. For
    // an older application they go on to the remaining checks.
    if (m_connection->GetDiagManager().IsAtLeastODBCVersion(SQL_OV_ODBC3) &&
        ((SQL_ATTR_ENABLE_AUTO_IPD == in_attribute) || (SQL_ATTR_APP_ROW_DESC == in_attribute) ||
         (SQL_ATTR_APP_PARAM_DESC == in_attribute)))
    {
        ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
    }
    // The same rule for statements: any async mode other than SQL_AM_NONE is enough, and a missing
    // info value counts as none.
    if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) && (SQL_ASYNC_ENABLE_ON == pointerValue))
    {
        const AttributeData* mode = m_connection->GetInfo(SQL_ASYNC_MODE);
        if ((nullptr == mode) || (SQL_AM_NONE == mode->GetUInt32Value()))
        {
            TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR,
                                       tolva_wstring("SetAsyncEnabNotSupported"), -1, -1));
        }
    }
    if ((SQL_ATTR_TRANSLATE_LIB == in_attribute) || (SQL_ATTR_TRANSLATE_OPTION == in_attribute))
    {
        // Whether translation libraries are supported is a property of the whole driver, so it is
        // reached through the connection's environment. Without a value of 1 the attribute is
        // reported as an unknown identifier, not as a bad value.
        const AttributeData* supported =
            m_connection->GetDSIConnection()->GetParentEnvironment()->GetParentDriver()->GetProperty(
                DSI::DSI_DRIVER_SUPPORT_TRANSLATION_SHARED_LIBRARY);
        if ((nullptr == supported) || (1 != supported->GetUInt32Value()))
        {
            ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
        }
        // A null library name passes. A name that is given must have text: a length of 0 is
        // refused even if the buffer holds characters.
        if ((SQL_ATTR_TRANSLATE_LIB == in_attribute) && (nullptr != in_value))
        {
            // This copy serves only the check and is freed at the end of the block; ApplyValue
            // converts the argument again for the value it keeps.
            AutoPtr<AttributeData> library(MakeNewAttrData(in_value, ATTR_WSTRING, in_stringLength));
            if ((0 == in_stringLength) || library->GetWStringValue()->IsEmpty())
            {
                ThrowInvalidValue();
            }
        }
    }
    // Comes last, so an attribute refused above gets the more specific error.
    if (ConnectionAttributesInfo::s_instance.IsReadOnlyAttribute(in_attribute))
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, tolva_wstring("CannotSetReadOnlyAttr"), -1,
                                   -1));
    }
}

void ConnectionAttributes::SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    TOLVA_LOG_AND_TR4CE(m_connection->GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE,
                        CONNECTION_ATTRIBUTES_NS, CONNECTION_ATTRIBUTES_CLASS, "SetAttribute", "unused");
    // Held from the checks until the last listener has been told, so another thread sees the
    // change whole or not at all. The methods called below take the lock again, which needs it to
    // be recursive.
    CriticalSectionLock lock(GetCriticalSection());
    CheckSettable(in_attribute, in_value, in_stringLength);
    // The standard attributes are looked up before the custom ones, so a number known to both gets
    // its type from ConnectionAttributesInfo and not from the data store.
    if (ConnectionAttributesInfo::s_instance.IsConnectionAttribute(in_attribute))
    {
        ApplyValue(in_attribute, ConnectionAttributesInfo::s_instance.GetAttributeType(in_attribute), in_value,
                   in_stringLength);
        return;
    }
    if (IsCustomAttribute(in_attribute))
    {
        ApplyValue(in_attribute, GetCustomAttributeType(in_attribute), in_value, in_stringLength);
        return;
    }
    TOLVA_LOG_AND_TR4CE(m_connection->GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, CONNECTION_ATTRIBUTES_NS,
                        CONNECTION_ATTRIBUTES_CLASS, "SetAttribute", "Invalid attribute: %d",
                        static_cast<int>(in_attribute));
    ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
}

// Converts the argument and gives the value to one owner: this store for attributes the DSI does
// not handle, a DSI property where a mapping exists, or else a custom property. The listeners are
// told only after the owner has taken the value, so a refused value is never announced.
void ConnectionAttributes::ApplyValue(SQLINTEGER in_attribute, AttributeType in_type, SQLPOINTER in_value,
                                      SQLINTEGER in_stringLength)
{
    // Owns the value through all the checks, so a throw frees it. Each successful branch detaches
    // it when handing it over.
    AutoPtr<AttributeData> value(MakeNewAttrData(in_value, in_type, in_stringLength));
    DSI::IConnection* connection = m_connection->GetDSIConnection();
    DSI::DSIConnPropertyKey key;
    // Resetting is an action and not a value: it is handled before the storage branches, leaves
    // nothing under this attribute and returns without telling the listeners.
    if (SQL_ATTR_RESET_CONNECTION == in_attribute)
    {
        if (SQL_RESET_CONNECTION_YES != value->GetUInt32Value())
        {
            ThrowInvalidValue();
        }
        // Reset puts the execution modes back without informing any statement, so it may run only
        // when none exist.
        if (m_connection->HasStatements())
        {
            TOLVA_THROW(ODBCInternalException(
                tolva_wstring("GenErr1"),
                std::vector<tolva_wstring>{
                    tolva_wstring("SQL_ATTR_RESET_CONNECTION set when the connection has active statements.")}));
        }
        Reset();
        return;
    }
    if (ConnectionAttributesInfo::s_instance.IsNonDSIAttribute(in_attribute))
    {
        if (!IsValueSupported(in_attribute, *value))
        {
            ThrowInvalidValue();
        }
        // Must come before StoreODBCValue, which switches the connection's mode. A refusal here
        // leaves both the mode and the stored value as they were.
        if (((SQL_ATTR_ASYNC_ENABLE == in_attribute) && (SQL_ASYNC_ENABLE_ON == value->GetUIntNativeValue())) ||
            ((SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE == in_attribute) && (SQL_ASYNC_DBC_ENABLE_ON == value->GetUInt32Value())))
        {
            CheckAsyncNotDisabled();
        }
        StoreODBCValue(in_attribute, value);
    }
    else if (DSI::DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(in_attribute, key))
    {
        if (!connection->IsValueSupported(key, *value))
        {
            // A value the data store cannot take is not refused at once: the data store may offer
            // a close one. Only when it offers none does the call fail as an invalid value.
            AutoPtr<AttributeData> similar(connection->GetNewSimilarValue(key, *value));
            if (similar.IsNull())
            {
                ThrowInvalidValue();
            }
            // The replacement is what SetProperty receives below. The call still succeeds, and the
            // warning tells the application that its value was changed.
            value = similar;
            GetWarningListener()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, tolva_wstring("OptAttrValChangedWarn"),
                                              -1, -1);
        }
        connection->SetProperty(key, value.Detach());
    }
    else
    {
        // Reached by custom attributes, and also by connection attributes that are handled by the
        // DSI but have no property key mapped to them.
        connection->SetCustomProperty(in_attribute, value.Detach());
    }
    // Passes on the raw argument and not the typed value, which has been detached by now. A
    // listener such as this class's own AttributeChanged converts it for itself.
    NotifyAttributeChanged(in_attribute, in_value, in_stringLength);
}

// Keeps the connection's mode and the stored value in step: the mode is switched first, and put
// back if storing fails. The value must not be null, and io_value no longer owns it afterwards.
void ConnectionAttributes::StoreODBCValue(SQLINTEGER in_attribute, AutoPtr<AttributeData>& io_value)
{
    // Both are needed for the way back. If the mode is off and the value turns it on, former is
    // false and switched is true, so a failed store sets the mode to false again. If the mode
    // already matches, switched stays false and nothing is undone.
    bool switched = false;
    bool former = false;
    if (SQL_ATTR_ASYNC_ENABLE == in_attribute)
    {
        const bool async = SQL_ASYNC_ENABLE_ON == io_value->GetUIntNativeValue();
        former = m_connection->GetStatementExecutionMode();
        if (async != former)
        {
            m_connection->SetStatementExecutionMode(async);
            switched = true;
        }
    }
    else if (SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE == in_attribute)
    {
        // This attribute governs the functions of the connection itself, so it has its own mode,
        // apart from the one for statements above.
        const bool async = SQL_ASYNC_DBC_ENABLE_ON == io_value->GetUInt32Value();
        former = m_connection->IsAsyncEnabled();
        if (async != former)
        {
            m_connection->SetExecutionModeAtomic(async);
            switched = true;
        }
    }
    try
    {
        // StoreValue guards the detached pointer itself, so the value is freed if the map cannot
        // take it.
        StoreValue(in_attribute, io_value.Detach());
    }
    catch (...)
    {
        if (switched && (SQL_ATTR_ASYNC_ENABLE == in_attribute))
        {
            m_connection->SetStatementExecutionMode(former);
        }
        else if (switched)
        {
            m_connection->SetExecutionModeAtomic(former);
        }
        throw;
    }
}

void ConnectionAttributes::GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                        SQLINTEGER* out_stringLength)
{
    // The value is still owned by the store or the DSI connection. Keeping the lock over the copy
    // stops a SetAttribute on another thread from replacing it halfway.
    CriticalSectionLock lock(GetCriticalSection());
    ExtractAttrData(GetWarningListener(), *GetAttribute(in_attribute), in_bufferLength, out_value, out_stringLength);
}

const AttributeData* ConnectionAttributes::GetAttribute(SQLINTEGER in_attribute)
{
    // Resetting is an action with no value to read back, so asking for it is an identifier error.
    if (SQL_ATTR_RESET_CONNECTION == in_attribute)
    {
        ThrowInvalidIdentifier(tolva_wstring("SQL_ATTR_RESET_CONNECTION"));
    }
    // Released on return, while the pointer stays in use. A caller that needs the value for longer
    // holds GetCriticalSection() around both the call and the use.
    CriticalSectionLock lock(GetCriticalSection());
    return GetAttributeData(in_attribute);
}

// Looks for the value where ApplyValue would have put it, in the same order: this store, the
// mapped DSI property, then the custom property. An attribute found in none of them is an
// identifier error.
const AttributeData* ConnectionAttributes::GetAttributeData(SQLINTEGER in_attribute)
{
    if (SQL_ATTR_ANSI_APP == in_attribute)
    {
        ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
    }
    CriticalSectionLock lock(GetCriticalSection());
    if (ConnectionAttributesInfo::s_instance.IsNonDSIAttribute(in_attribute))
    {
        const AttributeData* value = FindValue(in_attribute);
        // The identifier is valid but nothing has been stored for it, so the error is missing data
        // and not an invalid attribute.
        if (nullptr == value)
        {
            TOLVA_THROW(NoDataException(tolva_wstring("AttrValNotFound")));
        }
        return value;
    }
    DSI::DSIConnPropertyKey key;
    DSI::IConnection* connection = m_connection->GetDSIConnection();
    // The key is filled in by the mapping and is meaningful only when it returns true.
    if (DSI::DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(in_attribute, key))
    {
        return connection->GetProperty(key);
    }
    if (connection->IsCustomProperty(in_attribute))
    {
        return connection->GetCustomProperty(in_attribute);
    }
    ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
}

// Answers only for attributes kept in this store. Null means either that the DSI handles the
// attribute or that no value is stored; an identifier that is no connection attribute throws
// instead.
const AttributeData* ConnectionAttributes::GetODBCAttribute(SQLINTEGER in_attribute)
{
    if (!ConnectionAttributesInfo::s_instance.IsConnectionAttribute(in_attribute))
    {
        ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
    }
    if (!ConnectionAttributesInfo::s_instance.IsNonDSIAttribute(in_attribute))
    {
        return nullptr;
    }
    CriticalSectionLock lock(GetCriticalSection());
    return FindValue(in_attribute);
}

// Unlike the getters, this answers false for an unknown identifier and does not throw.
bool ConnectionAttributes::IsConnectionAttributeSet(SQLINTEGER in_attribute)
{
    CriticalSectionLock lock(GetCriticalSection());
    if (!ConnectionAttributesInfo::s_instance.IsConnectionAttribute(in_attribute))
    {
        return false;
    }
    // Only the presence of a value is tested, so a default placed by SetDefaults counts as set,
    // just like a value from the application.
    if (ConnectionAttributesInfo::s_instance.IsNonDSIAttribute(in_attribute) && (nullptr != FindValue(in_attribute)))
    {
        return true;
    }
    return m_connection->GetDSIConnection()->IsCustomProperty(in_attribute);
}

// Asks the DSI connection each time and keeps no list here. SetAttribute calls this with the lock
// already held.
bool ConnectionAttributes::IsCustomAttribute(SQLINTEGER in_attribute)
{
    CriticalSectionLock lock(GetCriticalSection());
    return m_connection->GetDSIConnection()->IsCustomProperty(in_attribute);
}

AttributeType ConnectionAttributes::GetCustomAttributeType(SQLINTEGER in_attribute)
{
    // Checked again although SetAttribute has just asked, so that other callers too get an
    // identifier error, and the DSI connection is asked for a type only when it knows the
    // property.
    if (!IsCustomAttribute(in_attribute))
    {
        ThrowInvalidIdentifier(ConnectionAttributeNumber(in_attribute));
    }
    return m_connection->GetDSIConnection()->GetCustomPropertyType(in_attribute);
}

} // namespace ODBC
} // namespace Tolva
