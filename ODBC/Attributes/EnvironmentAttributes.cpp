// The attributes of an environment: the ODBC version, connection pooling.
#include "ODBC/Attributes/EnvironmentAttributes.h"

#include "DSI/DSIEnvProperties.h"
#include "DSI/IEnvironment.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/LogHelpers.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// unixODBC's value for the driver manager's SQLWCHAR encoding.
tolva_uint32 EnvironmentAttributesUnicodeType()
{
    switch (tolva_wstring::GetDriverManagerEncoding())
    {
        // Byte order makes no difference to the answer: both UTF-16 forms give 1 and both UTF-32
        // forms give 3. An encoding not listed gives 0.
        case ENC_UTF8: return 2;
        case ENC_UTF16_LE:
        case ENC_UTF16_BE: return 1;
        case ENC_UTF32_LE:
        case ENC_UTF32_BE: return 3;
        default: return 0;
    }
}

} // namespace

EnvironmentAttributes::EnvironmentAttributes(Environment* in_environment)
    : Attributes(&in_environment->GetDiagManager()), m_environment(in_environment), m_isODBCVersionSet(false)
{
    Initialize();
}

void EnvironmentAttributes::Initialize()
{
    // The defaults go straight to StoreValue because SetAttribute would throw "FuncSeqErr" here:
    // no ODBC version has been set yet.
    StoreValue(SQL_ATTR_CONNECTION_POOLING, AttributeData::MakeNewUInt32AttributeData(SQL_CP_OFF));
    StoreValue(SQL_ATTR_CP_MATCH, AttributeData::MakeNewUInt32AttributeData(SQL_CP_STRICT_MATCH));
    StoreValue(DRIVER_UNICODE_TYPE_ATTR, AttributeData::MakeNewUInt32AttributeData(EnvironmentAttributesUnicodeType()));
    // SetAttribute accepts only the ids in this map. DRIVER_UNICODE_TYPE_ATTR is left out, so
    // setting it fails with "CannotFindAttrType" although it has a stored value.
    m_attributeTypes[SQL_ATTR_CONNECTION_POOLING] = ATTR_UINT32;
    m_attributeTypes[SQL_ATTR_CP_MATCH] = ATTR_UINT32;
    m_attributeTypes[SQL_ATTR_ODBC_VERSION] = ATTR_INT32;
    m_attributeTypes[SQL_ATTR_OUTPUT_NTS] = ATTR_INT32;
}

// A change reported by another store runs through the full SetAttribute, with its sequence check,
// and is passed on to this store's own listeners.
void EnvironmentAttributes::AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    SetAttribute(in_attribute, in_value, in_stringLength);
}

void EnvironmentAttributes::CheckFunctionSequenceError() const
{
    if (!m_isODBCVersionSet)
    {
        TOLVA_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, tolva_wstring("FuncSeqErr"), -1, -1));
    }
}

// Both GetAttribute overloads call this with the lock held. The ODBC version can be asked for
// before it is set; any other id must wait for it. An attribute that maps to a DSI property is
// read from the DSI environment, and the local store is consulted only for the rest.
const AttributeData* EnvironmentAttributes::FindAttribute(SQLINTEGER in_attribute)
{
    if (SQL_ATTR_ODBC_VERSION != in_attribute)
    {
        CheckFunctionSequenceError();
    }
    DSI::DSIEnvPropertyKey key;
    if (DSI::DSIEnvProperties::GetInstance().MapEnvAttrKeyToDSIEnvPropKey(in_attribute, key))
    {
        return m_environment->GetDSIEnvironment()->GetProperty(key);
    }
    const AttributeData* value = FindValue(in_attribute);
    if (nullptr == value)
    {
        TOLVA_THROW(NoDataException(tolva_wstring("AttrValNotFound")));
    }
    return value;
}

const AttributeData* EnvironmentAttributes::GetAttribute(SQLINTEGER in_attribute)
{
    CriticalSectionLock lock(GetCriticalSection());
    return FindAttribute(in_attribute);
}

void EnvironmentAttributes::GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                         SQLINTEGER* out_stringLength)
{
    CriticalSectionLock lock(GetCriticalSection());
    ExtractAttrData(GetWarningListener(), *FindAttribute(in_attribute), in_bufferLength, out_value, out_stringLength);
}

void EnvironmentAttributes::SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    ILogger* log = m_environment->GetLog();
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::ODBC", "EnvironmentAttributes",
                        "SetAttribute", "unused");
    CriticalSectionLock lock(GetCriticalSection());
    if (SQL_ATTR_ODBC_VERSION != in_attribute)
    {
        CheckFunctionSequenceError();
    }
    const auto type = m_attributeTypes.find(in_attribute);
    if (m_attributeTypes.end() == type)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("CannotFindAttrType")));
    }
    if (ATTR_WSTRING == type->second)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("AttrTypeNotSupported")));
    }
    // The holder frees the new value if a later step throws before Detach hands it on.
    AutoPtr<AttributeData> value(MakeNewAttrData(in_value, type->second, in_stringLength));
    DiagManager& diagManager = m_environment->GetDiagManager();
    // Remembered before anything changes, so that the catch block below can put it back.
    const tolva_uint32 previousVersion = diagManager.GetODBCVersion();
    if (SQL_ATTR_ODBC_VERSION == in_attribute)
    {
        // Checked before it is stored: a refused version must not replace
        // the one in force.
        const tolva_uint32 version = static_cast<tolva_uint32>(value->GetInt32Value());
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, "Tolva::ODBC", "EnvironmentAttributes",
                            "SetAttribute", "Setting ODBC version to: %u", version);
        diagManager.SetODBCVersion(version);
    }
    // The diagnostics already use the new version at this point. If version 3 was in force, 2 was
    // accepted and storing it then fails, the catch block returns the diagnostics to 3 and the
    // caller sees the original exception. For other attributes the restore writes back the same
    // version.
    try
    {
        DSI::DSIEnvPropertyKey key;
        if (DSI::DSIEnvProperties::GetInstance().MapEnvAttrKeyToDSIEnvPropKey(in_attribute, key))
        {
            m_environment->GetDSIEnvironment()->SetProperty(key, value.Detach());
        }
        else
        {
            StoreValue(in_attribute, value.Detach());
        }
    }
    catch (...)
    {
        diagManager.SetODBCVersion(previousVersion);
        throw;
    }
    if (SQL_ATTR_ODBC_VERSION == in_attribute)
    {
        // Raised only after the value is stored, so a failed first attempt leaves the other
        // attributes locked behind "FuncSeqErr".
        m_isODBCVersionSet = true;
    }
    // Listeners are called while this store's lock is still held, and they receive the caller's
    // raw arguments rather than the stored value.
    NotifyAttributeChanged(in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Tolva
