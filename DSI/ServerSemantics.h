// The hooks for running the driver inside a server that speaks to remote
// clients; here only their defaults exist.
#pragma once

#include "DSI/DSITypes.h"
#include "DSI/TypeDescriptor.h"
#include "Support/AutoPtr.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IConnection;
class IDriver;
class IEnvironment;

class ServerSemantics
{
public:
    enum ConnRejectionContext
    {
        WHEN_CONNECTION_ALLOCATED = 0,
        AFTER_LOGIN_SUCCEEDS = 1
    };

    struct SupportedFeatures
    {
        bool StreamingExecution;
    };

    explicit ServerSemantics(IDriver& in_parentDriver) : m_parentDriver(in_parentDriver) {}
    virtual ~ServerSemantics() {}

    IDriver& GetParentDriver() const { return m_parentDriver; }

    // An invalid GUID.
    virtual const TDWGuid& GetDSIIType() const;
    // The driver's DSI_DRIVER_VER.
    virtual const tolva_wstring& GetDSIIVersion() const;
    virtual const tolva_wstring& GetDSIIConfig() const;
    virtual const tolva_wstring& GetServerSettingPrefix() const;
    // The position of the chosen version; the end when none is chosen.
    virtual std::vector<tolva_wstring>::const_iterator
    NegotiateDSIIVersionOnConnection(IConnection& in_connection, const std::vector<tolva_wstring>& in_clientVersions,
                                     bool in_flag, tolva_wstring& out_text) const;
    // The standard descriptor of the type.
    virtual TypeDescriptor CreateTypeDescriptor(const SqlTypeMetadata& in_metadata) const;
    virtual bool ProvideRemoteIPDuringConnect(IConnection& in_connection) const;
    virtual void SetJDBCVersion(IEnvironment& in_environment, tolva_int32 in_version);
    // Empty: the connection is accepted; otherwise the reason for refusing it.
    virtual AutoPtr<LocalizableDiagnostic> ShouldAcceptConnection(ConnRejectionContext in_context,
                                                                  IConnection& in_connection,
                                                                  const SupportedFeatures& in_features);

private:
    IDriver& m_parentDriver;
};

} // namespace DSI
} // namespace Tolva
