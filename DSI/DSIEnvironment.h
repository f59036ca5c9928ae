// The default base of the data store's environment: the environment
// properties with their defaults; log and message source come from the
// parent driver. The data store supplies CreateConnection().
#pragma once

#include "DSI/IEnvironment.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <map>

namespace Tolva {
namespace DSI {

class DSIEnvironment : public IEnvironment
{
public:
    typedef std::map<DSIEnvPropertyKey, AttributeData*> EnvPropertyValueMap;

    explicit DSIEnvironment(IDriver* in_driver);
    ~DSIEnvironment() override;

    SharedPtr<IMessageSource> GetMessageSource() override;
    IWarningListener* GetWarningListener() override;
    void RegisterWarningListener(IWarningListener* in_warningListener) override;
    IConnection* CreateConnection(ICredentials* in_credentials) override;
    using IEnvironment::CreateConnection;
    ILogger* GetLog() override;
    IDriver* GetParentDriver() override;
    const AttributeData* GetProperty(DSIEnvPropertyKey in_key) override;
    // Null-terminated output cannot be switched off.
    void SetProperty(DSIEnvPropertyKey in_key, AttributeData* in_value) override;

protected:
    void SetDefaultPropertyValues();

private:
    DSIEnvironment(const DSIEnvironment&) = delete;
    DSIEnvironment& operator=(const DSIEnvironment&) = delete;

    void ClearPropertyValues();

    CriticalSection m_criticalSection;
    EnvPropertyValueMap m_environmentProperties;
    IWarningListener* m_warningListener;
    IDriver* m_driver;
};

} // namespace DSI
} // namespace Tolva
