// The default base of the data store's environment: the environment properties with their defaults.
#include "DSI/DSIEnvironment.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IDriver.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DSI {

// Holds an environment's properties and passes requests for the log and message source on to its
// parent driver. The constructor stores the defaults through SetProperty, and the property map
// owns them until they are replaced or the environment is destroyed. Lookups and changes of the
// map share one lock. The driver is borrowed, not owned, so it must outlive the environment.
DSIEnvironment::DSIEnvironment(IDriver* in_driver) : m_warningListener(nullptr), m_driver(in_driver)
{
    try
    {
        SetDefaultPropertyValues();
    }
    catch (...)
    {
        // The destructor does not run after a failed construction, so the values stored so far are
        // freed here.
        ClearPropertyValues();
        TOLVA_RETHROW;
    }
}

DSIEnvironment::~DSIEnvironment()
{
    ClearPropertyValues();
}

void DSIEnvironment::ClearPropertyValues()
{
    DSIPropertyUtilities::DeletePropertyValues(m_environmentProperties);
}

void DSIEnvironment::SetDefaultPropertyValues()
{
    SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewUInt32AttributeData(1));
    SetProperty(DSI_ENV_MAX_DRIVER_CONNECTIONS, AttributeData::MakeNewUInt16AttributeData(0));
    SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(3));
    SetProperty(DSI_ENV_APPLICATION_KEY, AttributeData::MakeNewWStringAttributeData(tolva_wstring::Empty()));
    SetProperty(DSI_ENV_PRIVATE_DRIVER_LOCATION, AttributeData::MakeNewWStringAttributeData(tolva_wstring::Empty()));
}

SharedPtr<IMessageSource> DSIEnvironment::GetMessageSource()
{
    return GetParentDriver()->GetMessageSource();
}

IWarningListener* DSIEnvironment::GetWarningListener()
{
    return m_warningListener;
}

void DSIEnvironment::RegisterWarningListener(IWarningListener* in_warningListener)
{
    m_warningListener = in_warningListener;
}

IConnection* DSIEnvironment::CreateConnection(ICredentials* in_credentials)
{
    // A data store has to override this; the base cannot make connections.
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "FuncNotSupported"));
}

ILogger* DSIEnvironment::GetLog()
{
    return GetParentDriver()->GetDriverLog();
}

IDriver* DSIEnvironment::GetParentDriver()
{
    return m_driver;
}

const AttributeData* DSIEnvironment::GetProperty(DSIEnvPropertyKey in_key)
{
    CriticalSectionLock lock(m_criticalSection);
    const EnvPropertyValueMap::const_iterator found = m_environmentProperties.find(in_key);
    if (m_environmentProperties.end() == found)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIEnvPropNotFound",
                                 std::vector<tolva_wstring>(1, NumberConverter::ConvertInt32ToWString(in_key))));
    }
    // The lock ends with the return, and the value stays the map's: it is valid until SetProperty
    // replaces that key.
    return found->second;
}

void DSIEnvironment::SetProperty(DSIEnvPropertyKey in_key, AttributeData* in_value)
{
    // Takes ownership at once, so a value that is refused or dropped below is deleted on the way
    // out.
    AutoPtr<AttributeData> value(in_value);
    AttributeData* previous = nullptr;
    {
        CriticalSectionLock lock(m_criticalSection);
        const EnvPropertyValueMap::iterator found = m_environmentProperties.find(in_key);
        if (m_environmentProperties.end() == found)
        {
            // The first value of a key goes in unchecked, which is how the constructor stores its
            // 1 for DSI_ENV_OUTPUT_NTS.
            m_environmentProperties[in_key] = value.Detach();
            return;
        }
        // Once set, this property does not change: 0 throws, and any other number, say 5, is
        // accepted but discarded.
        if (DSI_ENV_OUTPUT_NTS == in_key)
        {
            const bool isOff = (ATTR_UINT32 == value->GetType()) ? (0 == value->GetUInt32Value())
                                                                 : (0 == value->GetInt32Value());
            if (isOff)
            {
                TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, "EnvAttrOutputNtsNotSupported"));
            }
            return;
        }
        previous = found->second;
        found->second = value.Detach();
    }
    // The map already points to the new value, so the old one can be deleted outside the lock.
    delete previous;
}

} // namespace DSI
} // namespace Tolva
