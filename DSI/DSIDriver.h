// The default base of the data store's driver: the driver properties and
// their defaults, the driver log and the log-file prefix, the message
// source, the instance id and location, and the utility and credential
// factories. The data store supplies CreateEnvironment.
#pragma once

#include "DSI/DSIMessageSource.h"
#include "DSI/IDriver.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <map>

namespace Tolva {
namespace DSI {

class DSIDriver : public IDriver
{
public:
    typedef std::map<DSIDriverPropertyKey, AttributeData*> DriverPropertyValueMap;

    DSIDriver();
    ~DSIDriver() override;

    ILogger* GetDriverLog() override;
    DSIEventHandler GetEventHandler() override;
    tolva_handle GetInstanceID() override;
    SharedPtr<IMessageSource> GetMessageSource() override;
    const AttributeData* GetProperty(DSIDriverPropertyKey in_key) override;
    bool IsDriverUnloading() override;
    void SetDriverUnloadingFlag() override;
    void SetInstanceID(tolva_handle in_instanceID) override;
    AutoPtr<UtilityFactory> CreateUtilityFactory() override;
    AutoPtr<ICredentialFactory> CreateCredentialFactory() override;
    const tolva_wstring& GetDriverLocation() override;

    // Takes the value over; replaces and deletes any value of the key.
    void SetProperty(DSIDriverPropertyKey in_key, AttributeData* in_value);

    // The per-process prefix of log-file names ("user_pid_" with UseLogPrefix).
    static tolva_wstring GetDriverLogPrefix();
    static void SetDriverLogPrefix(const tolva_wstring& in_prefix);

protected:
    void SetDefaultPropertyValues();
    // "major.minor.build" as %02d.%02d.%04d; the revision is not shown.
    void SetDefaultDriverVersion(tolva_int32 in_major, tolva_int32 in_minor, tolva_int32 in_revision,
                                 tolva_int32 in_build);
    void SetMemoryManagerPropertyValues();
    void ClearPropertyValues();
    void SetDriverLocation();

    // The message source the data store registers its files with.
    DSIMessageSource& GetDSIMessageSource() { return *m_msgSrc; }

private:
    DSIDriver(const DSIDriver&) = delete;
    DSIDriver& operator=(const DSIDriver&) = delete;

    AutoPtr<ILogger> m_driverlog;
    SharedPtr<DSIMessageSource> m_msgSrc;
    tolva_handle m_instanceID;
    DriverPropertyValueMap m_driverProperties;
    CriticalSection m_criticalsection;
    bool m_isDriverUnloading;
    tolva_wstring m_driverLocation;

    static tolva_wstring s_driverLogPrefix;
};

} // namespace DSI
} // namespace Tolva
