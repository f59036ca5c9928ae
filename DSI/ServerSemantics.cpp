/*
 * Gives the default answers of the server hooks, which are virtual so that a derived class can
 * replace the ones it needs. By default no client version is chosen, connections are accepted and
 * the JDBC version is ignored; only the reported version is read from the driver.
 */
#include "DSI/ServerSemantics.h"

#include "DSI/IDriver.h"

namespace Tolva {
namespace DSI {

const TDWGuid& ServerSemantics::GetDSIIType() const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const TDWGuid s_invalidGuid;
    return s_invalidGuid;
}

const tolva_wstring& ServerSemantics::GetDSIIVersion() const
{
    return *m_parentDriver.GetProperty(DSI_DRIVER_VER)->GetWStringValue();
}

const tolva_wstring& ServerSemantics::GetDSIIConfig() const
{
    return tolva_wstring::Empty();
}

const tolva_wstring& ServerSemantics::GetServerSettingPrefix() const
{
    return tolva_wstring::Empty();
}

std::vector<tolva_wstring>::const_iterator
ServerSemantics::NegotiateDSIIVersionOnConnection(IConnection& in_connection,
                                                  const std::vector<tolva_wstring>& in_clientVersions, bool in_flag,
                                                  tolva_wstring& out_text) const
{
    // This is the end of the caller's own vector, so the caller must compare against that same
    // vector before dereferencing the result.
    return in_clientVersions.end();
}

TypeDescriptor ServerSemantics::CreateTypeDescriptor(const SqlTypeMetadata& in_metadata) const
{
    return TypeDescriptor::GetDescriptorForStandardType(in_metadata);
}

bool ServerSemantics::ProvideRemoteIPDuringConnect(IConnection& in_connection) const
{
    return true;
}

void ServerSemantics::SetJDBCVersion(IEnvironment& in_environment, tolva_int32 in_version)
{
}

AutoPtr<LocalizableDiagnostic> ServerSemantics::ShouldAcceptConnection(ConnRejectionContext in_context,
                                                                       IConnection& in_connection,
                                                                       const SupportedFeatures& in_features)
{
    return AutoPtr<LocalizableDiagnostic>();
}

} // namespace DSI
} // namespace Tolva
