// The attributes of one statement.
#include "ODBC/Attributes/StatementAttributes.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIStmtProperties.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/StatementAttributesInfo.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Keeps one statement's attributes and routes each read or write to the place that owns it: the
// local store, the DSI statement's properties, its custom properties, or one of the four
// descriptors. StatementAttributesInfo decides the route. A new statement first inherits values
// from its connection and then listens for later changes there, which come in through
// AttributeChanged and take the same path as a direct SetAttribute. When the data store replaces a
// requested value with a similar one, the previous value is kept so that RevertToSavedSettings can
// restore it.
const char* const STATEMENT_ATTRIBUTES_NS = "Tolva::ODBC";
const char* const STATEMENT_ATTRIBUTES_CLASS = "StatementAttributes";

[[noreturn]] void ThrowStmtAttrKey(DiagState in_state, const char* in_key)
{
    TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
}

// The attribute number becomes the message parameter, so an unknown id 9999 is reported with the
// text "9999".
[[noreturn]] void ThrowStmtAttrIdentifier(SQLINTEGER in_attribute)
{
    TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent,
                               std::vector<tolva_wstring>{tolva_wstring(std::to_string(in_attribute))}, -1, -1));
}

// The key may be used only when this returns true; callers test the result first.
bool MapStmtAttrToProperty(SQLINTEGER in_attribute, DSI::DSIStmtPropertyKey& out_key)
{
    return DSI::DSIStmtProperties::GetInstance().MapStmtAttrKeyToDSIStmtPropKey(in_attribute, out_key);
}

} // namespace

StatementAttributes::StatementAttributes(Statement& in_statement, Connection& in_connection)
    : Attributes(&in_statement.GetDiagManager()), m_statement(in_statement),
      m_connectionAttributes(in_connection.GetAttributes())
{
    {
        // The connection's values are read and the listener registered under
        // its lock: a value read there is a pointer that SQLSetConnectAttr on
        // another thread may replace, and no change may fall between the two.
        CriticalSectionLock lock(m_connectionAttributes.GetCriticalSection());
        SetODBCAttrDefaults(m_connectionAttributes);
        SetDSIStmtPropDefaults(m_connectionAttributes);
        m_connectionAttributes.RegisterListener(this);
    }
    // Zero means the connection has no default timeout. Any other value goes through SetAttribute,
    // so the data store can check or adjust it like one set by the application. ODBC passes
    // integers inside the pointer argument, so 30 travels as the pointer value 30.
    const tolva_uint64 timeout = in_connection.GetDefaultQueryTimeout();
    if (0 != timeout)
    {
        SetAttribute(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(timeout)), 0);
    }
}

StatementAttributes::~StatementAttributes()
{
    // Unregistering comes first, so that no connection change can arrive and add to the saved
    // settings while they are being freed.
    m_connectionAttributes.UnregisterListener(this);
    for (auto& saved : m_savedSettings)
    {
        delete saved.second;
    }
}

// The caller owns the returned object. An id without a case throws, so an attribute added to the
// ODBC-only list also needs a default here, unless SetODBCAttrDefaults handles it separately as it
// does SQL_ATTR_ENABLE_AUTO_IPD.
AttributeData* StatementAttributes::GetNewODBCSpecDefaultValue(SQLINTEGER in_attribute)
{
    switch (in_attribute)
    {
        case SQL_ATTR_CONCURRENCY:
        case SQL_ROWSET_SIZE:
        case SQL_ATTR_RETRIEVE_DATA: return AttributeData::MakeNewUIntNativeAttributeData(1);
        case SQL_ATTR_CURSOR_SENSITIVITY:
        case SQL_ATTR_CURSOR_SCROLLABLE:
        case SQL_ATTR_QUERY_TIMEOUT:
        case SQL_ATTR_MAX_ROWS:
        case SQL_ATTR_NOSCAN:
        case SQL_ATTR_MAX_LENGTH:
        case SQL_ATTR_ASYNC_ENABLE:
        case SQL_ATTR_CURSOR_TYPE:
        case SQL_ATTR_USE_BOOKMARKS:
        case SQL_ATTR_ROW_NUMBER:
        case SQL_ATTR_ENABLE_AUTO_IPD:
        case SQL_ATTR_METADATA_ID: return AttributeData::MakeNewUIntNativeAttributeData(0);
        default: TOLVA_THROW(ODBCInternalException(tolva_wstring("ObtainDefaultStmtAttrValueFailed")));
    }
}

// Gives every ODBC-only attribute a stored value: the connection's where it can be inherited and
// is supported, otherwise the specification's default. GetAttributeData relies on this, since it
// throws when such an attribute has no value.
void StatementAttributes::SetODBCAttrDefaults(ConnectionAttributes& in_connectionAttributes)
{
    DSI::IConnection* connection = m_statement.GetParentConnection()->GetDSIConnection();
    for (SQLINTEGER attribute : StatementAttributesInfo::s_instance.GetODBCOnlyAttributes())
    {
        if (SQL_ATTR_ENABLE_AUTO_IPD == attribute)
        {
            const AttributeData* autoIpd = connection->GetProperty(DSI::DSI_CONN_AUTO_IPD);
            tolva_unsigned_native enabled = 0;
            if (nullptr != autoIpd)
            {
                DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
                // Automatic population starts on only if the connection reports the feature as 1,
                // the driver supplies a semantics object, and that object asks for it. If one of
                // these is missing, the value is 0.
                enabled = ((1 == autoIpd->GetUInt32Value()) && (nullptr != semantics) &&
                           semantics->EnableAutoIPDByDefault(*connection))
                              ? 1
                              : 0;
            }
            StoreValue(attribute, AttributeData::MakeNewUIntNativeAttributeData(enabled));
            continue;
        }
        // Only the attributes a connection also has can carry its value.
        const AttributeData* inherited = nullptr;
        if (SQL_ATTR_ASYNC_ENABLE == attribute || SQL_ATTR_METADATA_ID == attribute)
        {
            inherited = in_connectionAttributes.GetODBCAttribute(attribute);
        }
        AutoPtr<AttributeData> value;
        if (nullptr != inherited)
        {
            // The connection keeps the metadata-id flag as a 32-bit value, while statement values
            // are read as native-width integers, so it is rebuilt in that kind. Asynchronous
            // execution is already native on the connection, and a clone is enough.
            value = (SQL_ATTR_METADATA_ID == attribute)
                        ? AttributeData::MakeNewUIntNativeAttributeData(inherited->GetUInt32Value())
                        : inherited->Clone();
            // An unsupported inherited value is dropped rather than reported, and the default
            // below takes its place.
            if (!IsValueSupported(attribute, value.Get()))
            {
                value.Clear();
            }
        }
        if (value.IsNull())
        {
            value = GetNewODBCSpecDefaultValue(attribute);
        }
        StoreValue(attribute, value.Detach());
    }
}

// Copies to the DSI statement only what was set on the connection. Where nothing was set, the DSI
// statement's own value is left untouched.
void StatementAttributes::SetDSIStmtPropDefaults(ConnectionAttributes& in_connectionAttributes)
{
    DSI::IStatement* statement = m_statement.GetDSIStatement();
    for (SQLINTEGER attribute : StatementAttributesInfo::s_instance.GetDSIOnlyAttributes())
    {
        DSI::DSIStmtPropertyKey key;
        if (!MapStmtAttrToProperty(attribute, key) || !in_connectionAttributes.IsConnectionAttributeSet(attribute))
        {
            continue;
        }
        const AttributeData* inherited = in_connectionAttributes.GetAttribute(attribute);
        if (nullptr == inherited)
        {
            continue;
        }
        // The connection keeps its own object, so the statement needs a separate copy to hand over
        // to SetProperty.
        AutoPtr<AttributeData> value(inherited->Clone());
        if (IsValueSupported(attribute, value.Get()))
        {
            statement->SetProperty(key, value.Detach());
        }
    }
}

// Tells which values the ODBC layer can honour. Cursors are forward-only, read-only and without
// bookmarks, and switches take just 0 or 1. For example, SQL_CONCUR_LOCK is refused, and so is a
// rowset size of 0. Attributes without a case are accepted here, whatever their value.
bool StatementAttributes::IsValueSupported(SQLINTEGER in_attribute, const AttributeData* in_value)
{
    if (nullptr == in_value)
    {
        return false;
    }
    // Reading is delayed until a case needs the number, so a value that falls to the default case
    // is never read as an integer.
    auto value = [&]() { return in_value->GetUIntNativeValue(); };
    switch (in_attribute)
    {
        case SQL_ATTR_CURSOR_SENSITIVITY: return SQL_INSENSITIVE == value();
        case SQL_ATTR_CURSOR_SCROLLABLE: return SQL_NONSCROLLABLE == value();
        case SQL_ROWSET_SIZE: return 0 != value();
        case SQL_ATTR_CURSOR_TYPE: return SQL_CURSOR_FORWARD_ONLY == value();
        case SQL_ATTR_CONCURRENCY: return SQL_CONCUR_READ_ONLY == value();
        case SQL_ATTR_USE_BOOKMARKS: return SQL_UB_OFF == value();
        case SQL_ATTR_ASYNC_ENABLE:
        case SQL_ATTR_ENABLE_AUTO_IPD:
        case SQL_ATTR_METADATA_ID:
        case SQL_ATTR_NOSCAN:
        case SQL_ATTR_RETRIEVE_DATA: return (0 == value()) || (1 == value());
        default: return true;
    }
}

// The checks run from the most specific refusal to the general one, and the value object is built
// only once its kind is known. Descriptor attributes leave early, so they neither create a value
// here nor reach the listeners.
void StatementAttributes::SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE,
                        STATEMENT_ATTRIBUTES_NS, STATEMENT_ATTRIBUTES_CLASS, "SetAttribute", "unused");
    CriticalSectionLock lock(GetCriticalSection());
    const StatementAttributesInfo& info = StatementAttributesInfo::s_instance;
    // Only switching asynchronous execution on needs support from the driver; switching it off
    // passes without asking for the mode.
    if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) && (SQL_ASYNC_ENABLE_ON == reinterpret_cast<uintptr_t>(in_value)))
    {
        const AttributeData* mode = m_statement.GetParentConnection()->GetInfo(SQL_ASYNC_MODE);
        if ((nullptr == mode) || (SQL_AM_NONE == mode->GetUInt32Value()))
        {
            ThrowStmtAttrKey(DIAG_OPTL_FEAT_NOT_IMPLD, "SetAsyncEnabNotSupported");
        }
    }
    if (info.IsReadOnlyAttribute(in_attribute))
    {
        // The row number gets its own error. Each other read-only attribute is reported as misuse
        // of an automatically allocated descriptor handle.
        if (SQL_ATTR_ROW_NUMBER == in_attribute)
        {
            ThrowStmtAttrKey(DIAG_INVALID_ATTR_OPT_IDENT, "CannotSetReadOnlyAttr");
        }
        ThrowStmtAttrKey(DIAG_INVALID_USE_AUTO_DSCPTR_HANDLE, "CannotSetImpDescHandle");
    }
    if (info.IsDescHeaderAttribute(in_attribute))
    {
        SetDescHeaderAttr(in_attribute, in_value);
        return;
    }
    if (info.IsDescHandleAttribute(in_attribute))
    {
        SetDescHandleAttr(in_attribute, in_value);
        return;
    }
    if (SQL_ATTR_ENABLE_AUTO_IPD == in_attribute)
    {
        const AttributeData* autoIpd =
            m_statement.GetParentConnection()->GetDSIConnection()->GetProperty(DSI::DSI_CONN_AUTO_IPD);
        if (nullptr == autoIpd)
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("ObtainCheckingConnAttrFailed")));
        }
        // Only SQL_TRUE is refused for lack of support. Turning the feature off is accepted, and a
        // value such as 2 passes here but is rejected later by IsValueSupported.
        if ((0 == autoIpd->GetUInt32Value()) && (SQL_TRUE == reinterpret_cast<uintptr_t>(in_value)))
        {
            ThrowStmtAttrKey(DIAG_OPTL_FEAT_NOT_IMPLD, "AutoPopIpdNotSupported");
        }
    }
    DSI::IStatement* statement = m_statement.GetDSIStatement();
    AttributeType type;
    // The standard table is asked first, so a custom property with the number of a standard
    // attribute cannot change its kind.
    if (info.IsStatementAttribute(in_attribute))
    {
        type = info.GetAttributeType(in_attribute);
    }
    else if (statement->IsCustomProperty(in_attribute))
    {
        type = statement->GetCustomPropertyType(in_attribute);
    }
    else
    {
        TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, STATEMENT_ATTRIBUTES_NS,
                            STATEMENT_ATTRIBUTES_CLASS, "SetAttribute", "Invalid attribute: %d",
                            static_cast<int>(in_attribute));
        ThrowStmtAttrIdentifier(in_attribute);
    }
    AutoPtr<AttributeData> value(MakeNewAttrData(in_value, type, in_stringLength));
    if (info.IsNonDSIAttribute(in_attribute))
    {
        if (!IsValueSupported(in_attribute, value.Get()))
        {
            // An unsupported cursor type is the one case that ends in a warning: asking for
            // SQL_CURSOR_STATIC succeeds but stores nothing and tells no listener. Other
            // unsupported values are errors.
            if (SQL_ATTR_CURSOR_TYPE == in_attribute)
            {
                // Only forward-only cursors exist; the old value stays.
                GetWarningListener()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR,
                                                  tolva_wstring("OptAttrValChangedWarn"), -1, -1);
                return;
            }
            ThrowStmtAttrKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        SetODBCAttribute(in_attribute, value);
    }
    else if (info.IsDSIOnlyAttribute(in_attribute))
    {
        SetDSIAttribute(in_attribute, value);
    }
    else
    {
        statement->SetCustomProperty(in_attribute, value.Detach());
    }
    // Reached only after the value was stored. Listeners get the caller's arguments, even when
    // SetDSIAttribute has put a similar value in place.
    NotifyAttributeChanged(in_attribute, in_value, in_stringLength);
}

void StatementAttributes::SetODBCAttribute(SQLINTEGER in_attribute, AutoPtr<AttributeData> in_value)
{
    // This is read for each attribute that arrives here, not just for asynchronous execution, so
    // ODBC-layer attributes must have a kind that can be read as a native integer.
    const bool async = 0 != in_value->GetUIntNativeValue();
    // The mode is switched only on a real change. This also makes the undo below correct: when
    // async differs from the current mode, !async is the mode that was in force before.
    const bool switchMode = (SQL_ATTR_ASYNC_ENABLE == in_attribute) && (async != m_statement.IsAsyncEnabled());
    if (switchMode)
    {
        m_statement.SetExecutionModeAtomic(async);
    }
    try
    {
        StoreValue(in_attribute, in_value.Detach());
    }
    catch (...)
    {
        if (switchMode)
        {
            m_statement.SetExecutionModeAtomic(!async);
        }
        throw;
    }
}

// Asks the data store whether it takes the value. If not, a modifiable attribute may get the
// nearest value the data store offers, with a warning; other attributes fail. If 500 is requested
// and the data store offers 100, then 100 is set and the value in force before is remembered.
void StatementAttributes::SetDSIAttribute(SQLINTEGER in_attribute, AutoPtr<AttributeData> in_value)
{
    DSI::IStatement* statement = m_statement.GetDSIStatement();
    DSI::DSIStmtPropertyKey key;
    if (!MapStmtAttrToProperty(in_attribute, key))
    {
        ThrowStmtAttrIdentifier(in_attribute);
    }
    if (!statement->IsValueSupported(key, in_value.Get()))
    {
        if (!StatementAttributesInfo::s_instance.IsModifiableAttribute(in_attribute))
        {
            ThrowStmtAttrKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        AutoPtr<AttributeData> similar(statement->GetNewSimilarValue(key, in_value.Get()));
        // With no similar value on offer, the request fails before anything is saved or changed.
        if (similar.IsNull())
        {
            ThrowStmtAttrKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        // Read before SetProperty replaces it. When there is no current value, nothing is recorded
        // for a later revert.
        const AttributeData* current = statement->GetProperty(key);
        if (nullptr != current)
        {
            AttributeData*& saved = m_savedSettings[in_attribute];
            delete saved;
            saved = current->Clone();
        }
        in_value = similar;
        GetWarningListener()->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, tolva_wstring("OptAttrValChangedWarn"),
                                          -1, -1);
    }
    statement->SetProperty(key, in_value.Detach());
}

// Descriptor attributes are answered by the descriptors themselves. The rest come from
// GetAttributeData, and a null property becomes a no-data result instead of being copied out.
void StatementAttributes::GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                       SQLINTEGER* out_stringLength)
{
    CriticalSectionLock lock(GetCriticalSection());
    const StatementAttributesInfo& info = StatementAttributesInfo::s_instance;
    if (info.IsDescHeaderAttribute(in_attribute))
    {
        GetDescHeaderAttr(in_attribute, out_value, out_stringLength);
        return;
    }
    if (info.IsDescHandleAttribute(in_attribute))
    {
        GetDescHandleAttr(in_attribute, out_value, out_stringLength);
        return;
    }
    const AttributeData* value = GetAttributeData(in_attribute);
    if (nullptr == value)
    {
        TOLVA_THROW(NoDataException(tolva_wstring("AttrValNotFound")));
    }
    ExtractAttrData(GetWarningListener(), *value, in_bufferLength, out_value, out_stringLength);
}

// The result points at the stored object, and the lock is released on return, so a later set can
// replace what it points to.
const AttributeData* StatementAttributes::GetAttribute(SQLINTEGER in_attribute)
{
    CriticalSectionLock lock(GetCriticalSection());
    return GetAttributeData(in_attribute);
}

// The caller holds the lock, as both GetAttribute overloads do. A missing ODBC-layer value throws,
// while properties are returned just as the DSI statement gives them, which may be null.
const AttributeData* StatementAttributes::GetAttributeData(SQLINTEGER in_attribute)
{
    const StatementAttributesInfo& info = StatementAttributesInfo::s_instance;
    DSI::IStatement* statement = m_statement.GetDSIStatement();
    if (info.IsNonDSIAttribute(in_attribute))
    {
        const AttributeData* value = FindValue(in_attribute);
        if (nullptr == value)
        {
            TOLVA_THROW(NoDataException(tolva_wstring("AttrValNotFound")));
        }
        return value;
    }
    DSI::DSIStmtPropertyKey key;
    if (info.IsDSIOnlyAttribute(in_attribute) && MapStmtAttrToProperty(in_attribute, key))
    {
        return statement->GetProperty(key);
    }
    // A custom property counts only if its number is not a standard attribute, which is the same
    // precedence that SetAttribute uses.
    if (!info.IsStatementAttribute(in_attribute) && statement->IsCustomProperty(in_attribute))
    {
        return statement->GetCustomProperty(in_attribute);
    }
    ThrowStmtAttrIdentifier(in_attribute);
}

bool StatementAttributes::IsCustomAttribute(SQLINTEGER in_attribute)
{
    CriticalSectionLock lock(GetCriticalSection());
    return m_statement.GetDSIStatement()->IsCustomProperty(in_attribute);
}

AttributeType StatementAttributes::GetCustomAttributeType(SQLINTEGER in_attribute)
{
    if (!IsCustomAttribute(in_attribute))
    {
        ThrowStmtAttrIdentifier(in_attribute);
    }
    return m_statement.GetDSIStatement()->GetCustomPropertyType(in_attribute);
}

// Translates a statement attribute into a descriptor and a header field. Application settings go
// to the ARD or APD, status and count pointers to the IRD or IPD. For example,
// SQL_ATTR_ROW_ARRAY_SIZE and SQL_ATTR_PARAMSET_SIZE both become SQL_DESC_ARRAY_SIZE, the first on
// the ARD and the second on the APD. The application descriptors are looked up on each call, so an
// explicit descriptor attached later is the one that gets used.
Descriptor& StatementAttributes::GetHeaderDescriptor(SQLINTEGER in_attribute, SQLSMALLINT& out_field)
{
    switch (in_attribute)
    {
        case SQL_ATTR_ROW_BIND_TYPE: out_field = SQL_DESC_BIND_TYPE; return *m_statement.GetCurrentARD();
        case SQL_ATTR_ROW_BIND_OFFSET_PTR: out_field = SQL_DESC_BIND_OFFSET_PTR; return *m_statement.GetCurrentARD();
        case SQL_ATTR_ROW_OPERATION_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return *m_statement.GetCurrentARD();
        case SQL_ATTR_ROW_ARRAY_SIZE: out_field = SQL_DESC_ARRAY_SIZE; return *m_statement.GetCurrentARD();
        case SQL_ATTR_PARAM_BIND_OFFSET_PTR: out_field = SQL_DESC_BIND_OFFSET_PTR; return *m_statement.GetCurrentAPD();
        case SQL_ATTR_PARAM_BIND_TYPE: out_field = SQL_DESC_BIND_TYPE; return *m_statement.GetCurrentAPD();
        case SQL_ATTR_PARAM_OPERATION_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return *m_statement.GetCurrentAPD();
        case SQL_ATTR_PARAMSET_SIZE: out_field = SQL_DESC_ARRAY_SIZE; return *m_statement.GetCurrentAPD();
        case SQL_ATTR_PARAM_STATUS_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return *m_statement.GetIPD();
        case SQL_ATTR_PARAMS_PROCESSED_PTR: out_field = SQL_DESC_ROWS_PROCESSED_PTR; return *m_statement.GetIPD();
        case SQL_ATTR_ROW_STATUS_PTR: out_field = SQL_DESC_ARRAY_STATUS_PTR; return *m_statement.GetIRD();
        case SQL_ATTR_ROWS_FETCHED_PTR: out_field = SQL_DESC_ROWS_PROCESSED_PTR; return *m_statement.GetIRD();
        default: TOLVA_THROW(ODBCInternalException(OdbcErrInvalidAttrIdent));
    }
}

void StatementAttributes::SetDescHeaderAttr(SQLINTEGER in_attribute, SQLPOINTER in_value)
{
    SQLSMALLINT field = 0;
    Descriptor& descriptor = GetHeaderDescriptor(in_attribute, field);
    // These two fields carry a number inside the pointer argument, while SetHeaderField is given
    // the address of the value. For a size of 10, in_value is the pointer value 10, and the
    // address of a local holding 10 is passed. The remaining fields are real pointers and go
    // through unchanged.
    if ((SQL_DESC_BIND_TYPE == field) || (SQL_DESC_ARRAY_SIZE == field))
    {
        tolva_uint64 value = reinterpret_cast<uintptr_t>(in_value);
        // Also when an explicit ARD is in use: the old size stays.
        if ((SQL_ATTR_ROW_ARRAY_SIZE == in_attribute) && (0 == value))
        {
            ThrowStmtAttrKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        descriptor.SetHeaderField(field, &value);
        return;
    }
    descriptor.SetHeaderField(field, in_value);
}

void StatementAttributes::GetDescHeaderAttr(SQLINTEGER in_attribute, SQLPOINTER out_value,
                                            SQLINTEGER* out_stringLength)
{
    SQLSMALLINT field = 0;
    GetHeaderDescriptor(in_attribute, field).GetHeaderField(field, out_value, out_stringLength);
}

// Attaches an application descriptor to the statement. A null handle returns the statement to its
// implicit descriptor. Implementation descriptors cannot be attached.
void StatementAttributes::SetDescHandleAttr(SQLINTEGER in_attribute, SQLPOINTER in_value)
{
    const bool isRow = SQL_ATTR_APP_ROW_DESC == in_attribute;
    if (!isRow && (SQL_ATTR_APP_PARAM_DESC != in_attribute))
    {
        TOLVA_THROW(ODBCInternalException(OdbcErrInvalidAttrIdent));
    }
    AppDescriptor* descriptor = nullptr;
    if (nullptr == in_value)
    {
        descriptor = isRow ? m_statement.GetImplicitARD() : m_statement.GetImplicitAPD();
    }
    else
    {
        // The handle is looked up in the driver rather than cast, so a value that is not a known
        // application descriptor gives an error here.
        descriptor = Driver::GetDriverUnchecked()->GetAppDescriptor(in_value);
        if (nullptr == descriptor)
        {
            ThrowStmtAttrKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        // An explicit descriptor may be shared among statements, but only on its own connection.
        // An implicit one is accepted only by the statement it was created for, and only in its
        // original role as ARD or APD.
        if (descriptor->IsExplicit())
        {
            if (descriptor->GetParentConnection() != m_statement.GetParentConnection())
            {
                ThrowStmtAttrKey(DIAG_INVALID_ATTR_VAL, "ExplAppDescHandleNotFromSameConn");
            }
        }
        else if (isRow ? !m_statement.IsOriginalImplicitARD(descriptor) : !m_statement.IsOriginalImplicitAPD(descriptor))
        {
            ThrowStmtAttrKey(DIAG_INVALID_USE_AUTO_DSCPTR_HANDLE, "ImplicitAppDescHandleNotOrig");
        }
    }
    if (isRow)
    {
        m_statement.SetARDExplicitDescriptor(descriptor);
    }
    else
    {
        m_statement.SetAPDExplicitDescriptor(descriptor);
    }
}

// Both output pointers are optional. The reported length is the size of a handle, 8 bytes on a
// 64-bit platform.
void StatementAttributes::GetDescHandleAttr(SQLINTEGER in_attribute, SQLPOINTER out_value,
                                            SQLINTEGER* out_stringLength)
{
    Descriptor* descriptor = nullptr;
    switch (in_attribute)
    {
        case SQL_ATTR_APP_ROW_DESC: descriptor = m_statement.GetCurrentARD(); break;
        case SQL_ATTR_APP_PARAM_DESC: descriptor = m_statement.GetCurrentAPD(); break;
        case SQL_ATTR_IMP_ROW_DESC: descriptor = m_statement.GetIRD(); break;
        case SQL_ATTR_IMP_PARAM_DESC: descriptor = m_statement.GetIPD(); break;
        default: TOLVA_THROW(ODBCInternalException(OdbcErrInvalidAttrIdent));
    }
    const SQLHANDLE handle = descriptor->GetHandle();
    if (nullptr != out_value)
    {
        *static_cast<SQLHANDLE*>(out_value) = handle;
    }
    if (nullptr != out_stringLength)
    {
        *out_stringLength = static_cast<SQLINTEGER>(sizeof(SQLHANDLE));
    }
}

void StatementAttributes::RevertToSavedSettings()
{
    CriticalSectionLock lock(GetCriticalSection());
    std::map<SQLINTEGER, AttributeData*> saved;
    // Emptying the member first means each saved value is used for one revert; a second call finds
    // nothing to do.
    saved.swap(m_savedSettings);
    for (auto& entry : saved)
    {
        AutoPtr<AttributeData> value(entry.second);
        DSI::DSIStmtPropertyKey key;
        if (StatementAttributesInfo::s_instance.IsNonDSIAttribute(entry.first) && (nullptr != FindValue(entry.first)))
        {
            StoreValue(entry.first, value.Detach());
        }
        else if (StatementAttributesInfo::s_instance.IsDSIOnlyAttribute(entry.first) &&
                 MapStmtAttrToProperty(entry.first, key))
        {
            // The old value was in force before, so it is set directly, without asking the data
            // store again whether it is supported.
            m_statement.GetDSIStatement()->SetProperty(key, value.Detach());
        }
        else
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("RevertAttrValueToOrigFailed")));
        }
    }
}

// The connection calls this for its own changes. Asynchronous execution is skipped, so a statement
// takes that setting from the connection only when it is created. Attributes that neither the ODBC
// layer nor the DSI statement keeps for statements are ignored as well.
void StatementAttributes::AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    const StatementAttributesInfo& info = StatementAttributesInfo::s_instance;
    if ((SQL_ATTR_ASYNC_ENABLE == in_attribute) ||
        (!info.IsNonDSIAttribute(in_attribute) && !info.IsDSIOnlyAttribute(in_attribute)))
    {
        return;
    }
    // One statement's refusal must not reach the connection's SetAttribute, where it would look
    // like a failure of the connection's change. Only ErrorException and types derived from it are
    // held back; other exceptions pass through.
    try
    {
        SetAttribute(in_attribute, in_value, in_stringLength);
    }
    catch (const ErrorException& e)
    {
        // The connection's own change stands; this statement keeps its value.
        TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, STATEMENT_ATTRIBUTES_NS,
                            STATEMENT_ATTRIBUTES_CLASS, "AttributeChanged", "%s",
                            e.GetMessageKeyOrText().GetAsUTF8().c_str());
    }
}

} // namespace ODBC
} // namespace Tolva
