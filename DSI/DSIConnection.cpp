// The default base of a data-store connection: its properties and their defaults, the per-connection type system.
#include "DSI/DSIConnection.h"

#include "DSI/Client/DSIDefaultMetadataFilterFactory.h"
#include "DSI/DSIConnProperties.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/Exceptions/InvalidCatalogException.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "DSI/BulkConversion/DSIMultiPartDefaultSqlToCBulkConverterFactory.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/UtilityFactory.h"

namespace Tolva {
namespace DSI {

// Holds the state of one connection and gives data stores a base whose virtual methods they
// override where they support more. Construction fills the property map with defaults, if asked
// to, and then builds the type system from the driver's utility factory; Reset restores the
// defaults and hands over to DoReset. Property values are raw pointers owned by the map, replaced
// through SetProperty, and each change raises a generation counter that other threads can poll.
// Locale, C char encoding, metadata filters and bulk converters are settled lazily under one
// critical section. While the constructor runs, virtual calls reach the versions here, not a data
// store's overrides.
DSIConnection::DSIConnection(IEnvironment* in_environment, bool in_initializeDefaults)
    : m_connectionSettingsMap(tolva_wstring::CaseInsensitiveComparator(tolva_wstring::CIB_DEFAULT)),
      m_environment(in_environment),
      m_transactionStateListener(nullptr),
      m_locale(TolvaSettingReader::GetDriverLocale()),
      m_isLocaleSet(false),
      m_isDialogAllowed(false),
      m_windowHandle(nullptr),
      m_warningListener(nullptr),
      m_isBeingReset(false),
      m_hasSetCCharEncoding(false)
{
    TOLVA_ASSERT(m_environment);
    try
    {
        if (in_initializeDefaults)
        {
            SetDefaultPropertyValues();
        }
        CreateTypeSystem();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor threw, so the raw property
        // values have to be deleted here. The AutoPtr members clean up after themselves.
        ClearPropertyValues();
        TOLVA_RETHROW;
    }
}

DSIConnection::~DSIConnection()
{
    ClearPropertyValues();
}

// Builds the converters, data factories and metadata factories of this connection in dependency
// order: TypeConversionInfo needs both type utilities and the converter factory, and the C data
// pool needs the C metadata factory.
void DSIConnection::CreateTypeSystem()
{
    // The factory lives only while the type system is made.
    AutoPtr<UtilityFactory> utilityFactory = m_environment->GetParentDriver()->CreateUtilityFactory();
    // Done before the first Create call, so that the factory knows the connection while it makes
    // the parts. The data store's derived class is not constructed yet at this point.
    utilityFactory->AssociateConnection(*this);
    m_sqlConverterFactory = utilityFactory->CreateSqlConverterFactory();
    m_sqlConverterFactory->AssociateConversionFlagsSource(*this);
    m_sqlDataFactory = utilityFactory->CreateSqlDataFactory();
    m_sqlDataTypeUtilities = utilityFactory->CreateSqlDataTypeUtilities();
    m_sqlTypeMetadataFactory = utilityFactory->CreateSqlTypeMetadataFactory();
    m_sqlTypeMetadataFactory->AssociateConversionFlagsSource(*this);
    m_sqlCDataTypeUtilities = utilityFactory->CreateSqlCDataTypeUtilities();
    m_sqlCTypeMetadataFactory = utilityFactory->CreateSqlCTypeMetadataFactory();
    // A starting value from the process-wide setting; GetSqlCTypeMetadataFactory replaces it with
    // the connection's own property on first use.
    m_sqlCTypeMetadataFactory->SetCCharEncoding(tolva_wstring::GetAppCharEncoding());
    // A factory that brought its own type utilities keeps them; otherwise it shares the
    // connection's, which stay owned by the connection. The C side below follows the same rule.
    if (nullptr == m_sqlTypeMetadataFactory->GetSqlDataTypeUtilities())
    {
        m_sqlTypeMetadataFactory->SetSqlDataTypeUtilities(m_sqlDataTypeUtilities.Get());
    }
    if (nullptr == m_sqlCTypeMetadataFactory->GetSqlCDataTypeUtilities())
    {
        m_sqlCTypeMetadataFactory->SetSqlCDataTypeUtilities(m_sqlCDataTypeUtilities.Get());
    }
    m_typeConversionInfo = new TypeConversionInfo(m_sqlCDataTypeUtilities.Get(), m_sqlDataTypeUtilities.Get(),
                                                  m_sqlConverterFactory.Get());
    // Closes a cycle: the conversion info was built from the converter factory, which can learn of
    // it only now. The info is declared after the factory and therefore destroyed before it.
    m_sqlConverterFactory->AssociateTypeConversionInfo(*m_typeConversionInfo);
    m_cDataPool = new SqlCDataPool(*m_sqlCTypeMetadataFactory);
}

void DSIConnection::ClearPropertyValues()
{
    // Raised here as in SetProperty, so that a holder of an earlier generation number can tell
    // that its values are out of date.
    m_propertyGeneration.fetch_add(1, std::memory_order_acq_rel);
    DSIPropertyUtilities::DeletePropertyValues(m_connectionProperties);
}

SharedPtr<IMessageSource> DSIConnection::GetMessageSource()
{
    return m_environment->GetMessageSource();
}

IWarningListener* DSIConnection::GetWarningListener()
{
    return m_warningListener;
}

void DSIConnection::RegisterWarningListener(IWarningListener* in_warningListener)
{
    m_warningListener = in_warningListener;
}

void DSIConnection::BeginTransaction()
{
    // Commit and Rollback refuse in the same way, so a data store with transactions has to
    // override all three.
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "FuncNotSupported"));
}

void DSIConnection::Commit()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "FuncNotSupported"));
}

void DSIConnection::Rollback()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "FuncNotSupported"));
}

void DSIConnection::ClonePropertyMap(DSIConnPropertyKeyValueMap& io_propertyMap)
{
    DSIPropertyUtilities::ClonePropertyValues(m_connectionProperties, io_propertyMap);
}

void DSIConnection::ThrowCustomPropNotFound(tolva_int32 in_key)
{
    // The number is turned into text because a custom key has no entry in the property name table.
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "CustomPropNotFound",
                             std::vector<tolva_wstring>(1, NumberConverter::ConvertInt32ToWString(in_key))));
}

AttributeData* DSIConnection::GetCustomProperty(tolva_int32 in_key)
{
    ThrowCustomPropNotFound(in_key);
}

AttributeType DSIConnection::GetCustomPropertyType(tolva_int32 in_key)
{
    // Goes through the virtual GetCustomProperty, so a data store that overrides that one gets the
    // type for free; the base version throws before GetType is reached.
    return GetCustomProperty(in_key)->GetType();
}

void DSIConnection::SetCustomProperty(tolva_int32 in_key, AttributeData* in_value)
{
    // The method owns in_value from the call on, even when it fails, so it is freed before the
    // throw and the caller must not delete it.
    delete in_value;
    ThrowCustomPropNotFound(in_key);
}

bool DSIConnection::IsCustomProperty(tolva_int32 in_key)
{
    return false;
}

const tolva_wstring& DSIConnection::GetDataSourceName()
{
    const DSIConnSettingRequestMap::const_iterator found = m_connectionSettingsMap.find(tolva_wstring("DSN"));
    return (m_connectionSettingsMap.end() == found) ? tolva_wstring::Empty() : found->second.GetWStringValue();
}

const tolva_string& DSIConnection::GetLocale()
{
    CriticalSectionLock lock(m_criticalSection);
    // Takes the critical section a second time on the same thread, so the lock has to be
    // re-entrant.
    SetLocaleIfNeeded(m_connectionSettingsMap);
    return m_locale;
}

ILogger* DSIConnection::GetLog()
{
    return m_environment->GetParentDriver()->GetDriverLog();
}

IMetadataFilterFactory* DSIConnection::CreateMetadataFilterFactory()
{
    // A data store that has filters of its own returns them here.
    return new DSIDefaultMetadataFilterFactory(this);
}

const IMetadataFilterFactory& DSIConnection::GetMetadataFilterFactory()
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_metadataFilterFactory.IsNull())
    {
        // An override of CreateMetadataFilterFactory runs with the critical section held. If it
        // returns null, nothing is kept and the next call asks again.
        m_metadataFilterFactory = CreateMetadataFilterFactory();
        if (m_metadataFilterFactory.IsNull())
        {
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "GenErr1",
                                     std::vector<tolva_wstring>(
                                         1, tolva_wstring("Tolva::DSI::DSIConnection::GetMetadataFilterFactory returned NULL"))));
        }
    }
    return *m_metadataFilterFactory;
}

IEnvironment* DSIConnection::GetParentEnvironment()
{
    return m_environment;
}

const AttributeData* DSIConnection::GetProperty(DSIConnPropertyKey in_key)
{
    const DSIConnPropertyKeyValueMap::const_iterator found = m_connectionProperties.find(in_key);
    if (m_connectionProperties.end() == found)
    {
        // GetPropertyName accepts only keys in the table's range, so a key outside it, such as
        // 500, is reported by its number instead.
        const tolva_wstring name = ((DSI_CONN_MIN <= in_key) && (in_key <= DSI_CONN_MAX))
                                       ? DSIConnProperties::GetPropertyName(in_key)
                                       : NumberConverter::ConvertInt32ToWString(in_key);
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIConnPropNotFound", std::vector<tolva_wstring>(1, name)));
    }
    // The value stays owned by the connection. The next SetProperty for this key deletes it, so
    // the pointer must not be kept across such a call.
    return found->second;
}

const ISqlToCBulkConverterFactory& DSIConnection::GetSqlToCBulkConverterFactory()
{
    // Statements of one connection may fetch on different threads: made once.
    CriticalSectionLock lock(m_criticalSection);
    if (m_sqlToCBulkConverterFactory.IsNull())
    {
        m_sqlToCBulkConverterFactory = new DSIMultiPartDefaultSqlToCBulkConverterFactory(*this);
    }
    return *m_sqlToCBulkConverterFactory;
}

SqlConverterFactory& DSIConnection::GetSqlConverterFactory()
{
    return *m_sqlConverterFactory;
}

SqlDataFactory& DSIConnection::GetSqlDataFactory()
{
    return *m_sqlDataFactory;
}

SqlDataTypeUtilities& DSIConnection::GetSqlDataTypeUtilities()
{
    return *m_sqlDataTypeUtilities;
}

SqlTypeMetadataFactory& DSIConnection::GetSqlTypeMetadataFactory()
{
    return *m_sqlTypeMetadataFactory;
}

SqlCDataTypeUtilities& DSIConnection::GetSqlCDataTypeUtilities()
{
    return *m_sqlCDataTypeUtilities;
}

SqlCTypeMetadataFactory& DSIConnection::GetSqlCTypeMetadataFactory()
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_hasSetCCharEncoding)
    {
        // Needs DSI_CONN_APP_CHAR_ENCODING to be set: on a connection built without defaults
        // GetProperty throws, the flag stays false and a later call tries again. Once applied, a
        // changed property is not picked up until Reset clears the flag.
        m_sqlCTypeMetadataFactory->SetCCharEncoding(
            static_cast<EncodingType>(GetProperty(DSI_CONN_APP_CHAR_ENCODING)->GetInt16Value()));
        m_hasSetCCharEncoding = true;
    }
    return *m_sqlCTypeMetadataFactory;
}

TypeConversionInfo& DSIConnection::GetTypeConversionInfo()
{
    return *m_typeConversionInfo;
}

SqlCDataPool& DSIConnection::GetSqlCDataPool()
{
    return *m_cDataPool;
}

bool DSIConnection::IsSensitiveAttribute(const tolva_wstring& in_key)
{
    // The second argument turns off case sensitivity, so "pwd" matches as well. A data store with
    // further secret keys has to override this.
    return in_key.IsEqual(tolva_wstring("UID"), false) || in_key.IsEqual(tolva_wstring("PWD"), false);
}

void DSIConnection::RegisterTransactionStateListener(ITransactionStateListener* in_listener)
{
    m_transactionStateListener = in_listener;
}

void DSIConnection::Reset()
{
    TOLVA_ASSERT(!m_isBeingReset);
    // Lets SetProperty skip the catalog check, since the default catalog is the empty string and a
    // data store's IsValidCatalog might refuse it. Both ways out of this method must clear the
    // flag, or the check would stay off.
    m_isBeingReset = true;
    m_hasSetCCharEncoding = false;
    m_isLocaleSet = false;
    try
    {
        // Values are overwritten in place, not cleared first. DoReset runs afterwards, so what a
        // data store sets there wins over the defaults.
        SetDefaultPropertyValues();
        DoReset();
    }
    catch (...)
    {
        m_isBeingReset = false;
        TOLVA_RETHROW;
    }
    m_isBeingReset = false;
}

void DSIConnection::SetProperty(DSIConnPropertyKey in_key, AttributeData* in_value)
{
    TOLVA_ASSERT(in_value);
    // Ownership passes in at once, so the value is freed if the catalog is refused or the map
    // insertion throws.
    AutoPtr<AttributeData> value(in_value);
    if (!m_isBeingReset && (DSI_CONN_CURRENT_CATALOG == in_key))
    {
        const tolva_wstring catalog = *value->GetWStringValue();
        if (!IsValidCatalog(catalog))
        {
            TOLVA_THROW(InvalidCatalogException(DSI_ERROR, "InvalidCurrentCatalog",
                                                std::vector<tolva_wstring>(1, catalog)));
        }
    }
    m_propertyGeneration.fetch_add(1, std::memory_order_acq_rel);
    // A new key gets a null slot, for which delete does nothing; an existing one has its old value
    // freed before the new pointer goes in.
    AttributeData*& slot = m_connectionProperties[in_key];
    delete slot;
    slot = value.Detach();
}

void DSIConnection::ToNativeSQL(const tolva_wstring& in_string, tolva_wstring& out_string)
{
    out_string = in_string;
}

void DSIConnection::OnCancel()
{
}

void DSIConnection::ClearCancel()
{
}

const ConnectionSettingInfoMap& DSIConnection::GetConnectionSettingInfo()
{
    return m_settingInfo;
}

void DSIConnection::SetAppDialogInfo(bool in_isDialogAllowed, SQLHWND in_parentWindow)
{
    m_isDialogAllowed = in_isDialogAllowed;
    m_windowHandle = in_parentWindow;
}

bool DSIConnection::IsValidCatalog(const tolva_wstring& in_catalog)
{
    // Accepts any name; a data store that knows its catalogs overrides this to make SetProperty
    // refuse unknown ones.
    return true;
}

bool DSIConnection::IsDialogAllowed()
{
    return m_isDialogAllowed;
}

SQLHWND DSIConnection::GetParentWindowHandle()
{
    return m_windowHandle;
}

void DSIConnection::SetLocaleIfNeeded(const DSIConnSettingRequestMap& in_settings)
{
    CriticalSectionLock lock(m_criticalSection);
    // The first call decides: settings passed later are ignored until Reset. A connect path should
    // therefore pass its settings before anything calls GetLocale.
    if (m_isLocaleSet)
    {
        return;
    }
    const DefaultConnStrBehaviourMap& behaviours = GetDefaultConnStrBehaviour();
    const DefaultConnStrBehaviourMap::const_iterator localeKey = behaviours.find(CONN_LOCALE);
    if (behaviours.end() != localeKey)
    {
        const DSIConnSettingRequestMap::const_iterator setting = in_settings.find(localeKey->second);
        if (in_settings.end() != setting)
        {
            m_locale = setting->second.GetStringValue();
        }
    }
    // Set even when no locale was found, in which case m_locale keeps the value it had and the
    // search is not repeated.
    m_isLocaleSet = true;
}

void DSIConnection::SetConnectionSettings(const DSIConnSettingRequestMap& in_settings)
{
    CriticalSectionLock lock(m_criticalSection);
    // Settings of an earlier connect are dropped first, because insert below does not overwrite a
    // key that is already there.
    m_connectionSettingsMap.clear();
    for (const auto& behaviour : GetDefaultConnStrBehaviour())
    {
        const DSIConnSettingRequestMap::const_iterator setting = in_settings.find(behaviour.second);
        if (in_settings.end() != setting)
        {
            m_connectionSettingsMap.insert(*setting);
        }
    }
    // Kept apart from the loop because GetDataSourceName reads it from this map. If the behaviours
    // already named it, this insert changes nothing.
    const DSIConnSettingRequestMap::const_iterator dsn = in_settings.find(tolva_wstring("DSN"));
    if (in_settings.end() != dsn)
    {
        m_connectionSettingsMap.insert(*dsn);
    }
}

} // namespace DSI
} // namespace Tolva
