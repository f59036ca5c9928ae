// The default base of the data store's driver: the driver properties and their defaults.
#include "DSI/DSIDriver.h"

#include "DSI/DSIFileLogger.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/Security/TolvaSecurity.h"
#include "Support/TolvaAbort.h"
#include "Support/UtilityFactory.h"

#include <unistd.h>

namespace Tolva {
namespace DSI {

// Keeps the driver-wide state that a data store's driver builds on. Construction fills a map of
// raw AttributeData pointers with defaults, which SetProperty can replace, GetProperty lends out
// and ClearPropertyValues frees. The log is created on first request, and its name takes the
// static prefix that all drivers of the process share, guarded by a lock of its own.
tolva_wstring DSIDriver::s_driverLogPrefix = tolva_wstring::Empty();

namespace {

const CriticalSection& DriverLogPrefixLock()
{
    static const CriticalSection s_logCriticalSection;
    return s_logCriticalSection;
}

} // namespace

DSIDriver::DSIDriver()
    : m_msgSrc(new DSIMessageSource(true)), m_instanceID(nullptr), m_isDriverUnloading(false)
{
    try
    {
        SetDefaultPropertyValues();
    }
    catch (...)
    {
        // A constructor that throws never reaches its destructor, and the map does not free raw
        // pointers, so the defaults stored so far are deleted here.
        ClearPropertyValues();
        TOLVA_RETHROW;
    }
}

DSIDriver::~DSIDriver()
{
    // GetMessageSource hands out shared pointers, so the source may outlive the driver; it is told
    // to stop first.
    m_msgSrc->StopListening();
    ClearPropertyValues();
}

ILogger* DSIDriver::GetDriverLog()
{
    // Held while the prefix lock is taken inside GetDriverLogPrefix. The name is fixed at
    // creation, so a prefix set later does not rename an existing log.
    CriticalSectionLock lock(m_criticalsection);
    if (m_driverlog.IsNull())
    {
        m_driverlog = new DSIFileLogger(GetDriverLogPrefix() + tolva_wstring("driver.log"));
    }
    return m_driverlog.Get();
}

DSIEventHandler DSIDriver::GetEventHandler()
{
    return nullptr;
}

tolva_handle DSIDriver::GetInstanceID()
{
    return m_instanceID;
}

SharedPtr<IMessageSource> DSIDriver::GetMessageSource()
{
    return SharedPtr<IMessageSource>(m_msgSrc);
}

const AttributeData* DSIDriver::GetProperty(DSIDriverPropertyKey in_key)
{
    const DriverPropertyValueMap::const_iterator found = m_driverProperties.find(in_key);
    if (m_driverProperties.end() == found)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "DSIDriverPropNotFound",
                                 std::vector<tolva_wstring>(1, NumberConverter::ConvertInt32ToWString(in_key))));
    }
    // The map still owns the value: replacing the key or destroying the driver deletes it.
    return found->second;
}

bool DSIDriver::IsDriverUnloading()
{
    return m_isDriverUnloading;
}

void DSIDriver::SetDriverUnloadingFlag()
{
    m_isDriverUnloading = true;
}

void DSIDriver::SetInstanceID(tolva_handle in_instanceID)
{
    m_instanceID = in_instanceID;
    SetDriverLocation();
}

AutoPtr<UtilityFactory> DSIDriver::CreateUtilityFactory()
{
    return AutoPtr<UtilityFactory>(new UtilityFactory());
}

AutoPtr<ICredentialFactory> DSIDriver::CreateCredentialFactory()
{
    return SingletonWrapperT<TolvaSecurity>::GetInstance()->CreateCredentialFactory(GetDriverLog());
}

const tolva_wstring& DSIDriver::GetDriverLocation()
{
    return m_driverLocation;
}

void DSIDriver::SetProperty(DSIDriverPropertyKey in_key, AttributeData* in_value)
{
    // A new key gets a null slot, so the delete below does nothing. The comparison keeps a value
    // that is stored twice under its key from being freed while in use.
    AttributeData*& slot = m_driverProperties[in_key];
    AttributeData* previous = slot;
    slot = in_value;
    if (previous != in_value)
    {
        delete previous;
    }
}

tolva_wstring DSIDriver::GetDriverLogPrefix()
{
    CriticalSectionLock lock(DriverLogPrefixLock());
    // Built while empty and then kept: user "app" with process 4711 gives "app_4711_". Without a
    // platform the user part is empty, giving "_4711_".
    if (TolvaSettingReader::GetUseLogPrefix() && s_driverLogPrefix.IsEmpty())
    {
        const Platform* platform = Platform::GetPlatform();
        const tolva_string user = (nullptr == platform) ? tolva_string() : platform->GetCurrentUserName().GetAsUTF8();
        const tolva_string pid =
            (nullptr == platform) ? NumberConverter::ConvertInt32ToString(static_cast<tolva_int32>(getpid()))
                                  : platform->GetDriverProcessId().GetAsUTF8();
        s_driverLogPrefix = tolva_wstring::CreateFromUTF8(user + "_" + pid + "_");
    }
    return s_driverLogPrefix;
}

void DSIDriver::SetDriverLogPrefix(const tolva_wstring& in_prefix)
{
    CriticalSectionLock lock(DriverLogPrefixLock());
    s_driverLogPrefix = in_prefix;
}

void DSIDriver::ClearPropertyValues()
{
    DSIPropertyUtilities::DeletePropertyValues(m_driverProperties);
}

void DSIDriver::SetDriverLocation()
{
    m_driverLocation = DirectoryUtil::GetDirectoryPath();
}

} // namespace DSI
} // namespace Tolva
