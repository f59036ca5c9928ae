#include "md_server_support.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace MDTest {


std::string ServerUri(ServerKind in_kind)
{
    const char* value = std::getenv((FERRETDB == in_kind) ? "DOCODBC_TEST_URI" : "DOCODBC_TEST_URI_JAVA");
    return (nullptr == value) ? std::string() : std::string(value);
}

void PointSettingsAt(const std::string& in_uri, const std::string& in_database,
                     Tolva::DocODBC::MDSettings& io_settings)
{
    const std::string scheme = "mongodb://";
    std::string hosts = in_uri.substr(in_uri.find(scheme) == 0 ? scheme.size() : 0);
    hosts = hosts.substr(0, hosts.find_first_of("/?"));
    const std::string::size_type colon = hosts.rfind(':');
    io_settings.m_server = Tolva::Support::tolva_wstring::CreateFromUTF8(hosts.substr(0, colon));
    if (std::string::npos != colon)
    {
        io_settings.m_port = static_cast<Tolva::tolva_uint16>(std::stoul(hosts.substr(colon + 1)));
    }
    io_settings.m_database = Tolva::Support::tolva_wstring::CreateFromUTF8(in_database);
    io_settings.m_holdsDefaults = false;
}

std::string UniqueName(const std::string& in_prefix)
{
    static std::atomic<unsigned> s_counter(0);
    return in_prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(++s_counter);
}

ScratchDatabase::ScratchDatabase(ServerKind in_kind, const std::string& in_prefix)
    : m_uri(ServerUri(in_kind)), m_name(UniqueName(in_prefix))
{
    if (m_uri.empty())
    {
        return;
    }
    mongoc_init();
    m_client = mongoc_client_new(m_uri.c_str());
}

ScratchDatabase::~ScratchDatabase()
{
    if (nullptr == m_client)
    {
        return;
    }
    mongoc_database_t* database = mongoc_client_get_database(m_client, m_name.c_str());
    mongoc_database_drop(database, nullptr);
    mongoc_database_destroy(database);
    mongoc_client_destroy(m_client);
}

void ScratchDatabase::Insert(const std::string& in_collection, const std::vector<std::string>& in_documents)
{
    mongoc_collection_t* collection = mongoc_client_get_collection(m_client, m_name.c_str(), in_collection.c_str());
    for (const std::string& text : in_documents)
    {
        bson_error_t error;
        bson_t* document = bson_new_from_json(reinterpret_cast<const uint8_t*>(text.c_str()), -1, &error);
        ASSERT_NE(nullptr, document) << text << ": " << error.message;
        const bool inserted = mongoc_collection_insert_one(collection, document, nullptr, nullptr, &error);
        bson_destroy(document);
        ASSERT_TRUE(inserted) << text << ": " << error.message;
    }
    mongoc_collection_destroy(collection);
}

StoreClient::StoreClient(const ScratchDatabase& in_database, Tolva::Support::LogLevel in_level) : m_log(in_level)
{
    PointSettingsAt(in_database.Uri(), in_database.Name(), m_settings);
    m_client.reset(new Tolva::DocODBC::MDClient(m_settings, &m_log, nullptr));
}

} // namespace MDTest
