// The data store's tests against the real local servers.
#include "md_server_support.h"

namespace MDTest {

// Turns a scratch database's URI into the separate server, port and database settings, then builds
// a client on them with a recording log. PointSettingsAt must run before the client is
// constructed, since the client is given the filled settings.
void PointSettingsAt(const std::string& in_uri, const std::string& in_database,
                     Tolva::DocODBC::MDSettings& io_settings)
{
    const std::string scheme = "mongodb://";
    std::string hosts = in_uri.substr(in_uri.find(scheme) == 0 ? scheme.size() : 0);
    hosts = hosts.substr(0, hosts.find_first_of("/?"));
    const std::string::size_type colon = hosts.rfind(':');
    io_settings.m_server = Tolva::Support::tolva_wstring::CreateFromUTF8(hosts.substr(0, colon));
    // Without a colon the whole text is the server and the port keeps its earlier value.
    if (std::string::npos != colon)
    {
        io_settings.m_port = static_cast<Tolva::tolva_uint16>(std::stoul(hosts.substr(colon + 1)));
    }
    io_settings.m_database = Tolva::Support::tolva_wstring::CreateFromUTF8(in_database);
    io_settings.m_holdsDefaults = false;
}

StoreClient::StoreClient(const ScratchDatabase& in_database, Tolva::Support::LogLevel in_level) : m_log(in_level)
{
    PointSettingsAt(in_database.Uri(), in_database.Name(), m_settings);
    m_client.reset(new Tolva::DocODBC::MDClient(m_settings, &m_log, nullptr));
}

} // namespace MDTest
