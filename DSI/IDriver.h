// The one driver of the process, made by the data store's DSIDriverFactory.
// Its five conversion switches read driver properties.
#pragma once

#include "DSI/DSIDriverPropertyKey.h"
#include "DSI/DSITypes.h"
#include "Support/AttributeData.h"
#include "Support/AutoPtr.h"
#include "Support/IMessageSource.h"
#include "Support/SharedPtr.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

namespace Tolva {
namespace Support {
// Declares the abstract root from which environments, property values, logging and helper
// factories are reached. A concrete driver implements the pure methods; its GetProperty also feeds
// the conversion switches, which the base class already answers. The semantics factories have
// working defaults, so a driver overrides them only to change behaviour.
class ICredentialFactory;
class ILogger;
class UtilityFactory;
} // namespace Support

namespace DSI {

class IEnvironment;
class ODBCSemantics;
class ServerSemantics;

class IDriver : public IConversionFlagsSource
{
public:
    IDriver();
    ~IDriver() override;

    bool ShouldNumericToStringKeepLeadingZero() override;
    bool ShouldNumericToStringTruncateZero() override;
    bool IsPaddingIntervalLeadingField() override;
    bool IsKeepTimestampZeroFraction() override;
    bool IsKeepTimeZeroFraction() override;

    // Owned by the caller.
    virtual IEnvironment* CreateEnvironment() = 0;
    virtual ILogger* GetDriverLog() = 0;
    virtual DSIEventHandler GetEventHandler() = 0;
    virtual tolva_handle GetInstanceID() = 0;
    virtual SharedPtr<IMessageSource> GetMessageSource() = 0;
    // Borrowed.
    virtual const AttributeData* GetProperty(DSIDriverPropertyKey in_key) = 0;
    virtual bool IsDriverUnloading() = 0;
    virtual void SetDriverUnloadingFlag() = 0;
    virtual void SetInstanceID(tolva_handle in_instanceID) = 0;
    virtual AutoPtr<UtilityFactory> CreateUtilityFactory() = 0;
    virtual AutoPtr<ICredentialFactory> CreateCredentialFactory() = 0;
    virtual const tolva_wstring& GetDriverLocation() = 0;
    // The AutoPtr hands the new object to the caller, so an override must return a fresh one on
    // each call.
    virtual AutoPtr<ODBCSemantics> CreateODBCSemantics();
    virtual AutoPtr<ServerSemantics> CreateServerSemantics();
    // An override that doesn't call the base version must set m_chilbertPath itself if it relies
    // on that member.
    virtual void SetChilbertFileFolder(const tolva_wstring& in_path);

protected:
    // Where the Hilbert-curve ordering spills.
    tolva_wstring m_chilbertPath;

private:
    // Not virtual: a subclass changes a switch through GetProperty or by overriding the switch
    // method.
    bool IsFlagSet(DSIDriverPropertyKey in_key);
};

} // namespace DSI
} // namespace Tolva
