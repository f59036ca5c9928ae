// The connection's one gateway to the server: builds the "mongodb://" URI
// from the settings, creates the MongoDB client with its TLS options and
// write concern, reads the server version, and wraps every server call the
// data store makes, logging them at debug level.
#pragma once

#include "DataStore/API/MDPipelineSupport.h"
#include "DataStore/API/MDServerCapabilities.h"
#include "DataStore/Core/MDSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <mongoc/mongoc.h>

#include <string>
#include <vector>

namespace Tolva {
namespace Support {
class ICredentials;
} // namespace Support

namespace DocODBC {

class MDClient
{
public:
    // Connects and reads the server version; throws when either fails.
    MDClient(MDSettings& io_settings, Support::ILogger* in_log, Support::ICredentials* in_credentials);
    ~MDClient();

    MDClient(const MDClient&) = delete;
    MDClient& operator=(const MDClient&) = delete;

    void Connect(Support::ICredentials* in_credentials);
    // Safe to repeat; the server calls must not be used afterwards.
    void Disconnect();
    const MDSettings& GetSetting() const { return m_settings; }
    // The lock of every use of the client and its cursors; callers stepping
    // a cursor themselves hold it (it is recursive).
    const Support::CriticalSection& GetCriticalSection() const { return m_criticalSection; }

    // ---- server calls; what they return is the caller's to destroy ----
    mongoc_database_t* GetDatabase(const std::string& in_name);
    mongoc_collection_t* GetCollection(mongoc_database_t* in_database, const std::string& in_name);
    mongoc_collection_t* GetCollection(const std::string& in_database, const std::string& in_collection);
    // Null-terminated (bson_strfreev), null with out_error on failure.
    char** GetDatabaseNames(bson_error_t& out_error);
    char** GetCollectionNames(mongoc_database_t* in_database, bson_error_t& out_error);
    // Errors come back through the cursor.
    mongoc_cursor_t* FindCollections(mongoc_database_t* in_database, const bson_t* in_filterOrNull);
    mongoc_cursor_t* FindIndexes(const std::string& in_database, const std::string& in_collection);
    // The document count of $collStats, whatever numeric type the server
    // wrote it in; false (and an error line) when it cannot be read.
    bool GetCollectionStats(const std::string& in_database, const std::string& in_collection,
                            tolva_int64& out_count);
    // Without options: skip 0, limit 0, batchSize 4096.
    mongoc_cursor_t* Query(mongoc_collection_t* in_collection, const bson_t* in_filter, const bson_t* in_optionsOrNull);
    // in_pipeline holds the array "pipeline".
    mongoc_cursor_t* QueryAggregate(mongoc_collection_t* in_collection, const bson_t* in_pipeline,
                                    const bson_t* in_optionsOrNull);
    bool Update(mongoc_collection_t* in_collection, const bson_t* in_selector, const bson_t* in_update,
                bson_error_t* out_errorOrNull, bool in_upsert, bool in_multi);
    // With the client's write concern when none is given.
    mongoc_bulk_operation_t* CreateBulkOperation(mongoc_collection_t* in_collection, bool in_ordered,
                                                 const mongoc_write_concern_t* in_writeConcernOrNull);
    // The names of the database's views, from every batch of listCollections;
    // "MDViewlistRetrievalError" when the listing breaks off part way.
    void GetViews(const std::string& in_database, std::vector<std::string>& out_views);

    // The libmongoc client itself, for its command monitoring callbacks.
    mongoc_client_t* GetRawClient() { return m_client; }

    void RetrieveServerVersion();
    int GetVersionMajor() const { return m_major; }
    int GetVersionMinor() const { return m_minor; }
    int GetVersionBuild() const { return m_build; }
    bool IsServerHigherThanOrEqualTo(int in_major, int in_minor) const;
    // Learnt with the version.
    const MDServerCapabilities& GetCapabilities() const { return m_capabilities; }
    // Whether the server takes a pipeline stage or option, asked of it once
    // per connection (MDPipelineSupport) in in_database.
    bool TakesPipeline(MDPipelineSupport::Feature in_feature, const std::string& in_database)
    {
        return m_pipelineSupport.Takes(*this, in_database, in_feature, m_log);
    }
    bool IsWriteAcknowledged() const;

    // The URI of the settings; it holds the password, so it is never logged.
    static std::string BuildUri(const MDSettings& in_settings, Support::ICredentials* in_credentials);
    // Keeps ASCII letters, digits and "-._~"; every other byte becomes %XX.
    static std::string URIEscape(const std::string& in_utf8);
    // HY000 "MDNativeError" with the error's message and code; a server
    // that cannot be reached or a connection that broke (IsConnectionFailure)
    // is ODBC's broken link, 08S01, "MDConnectionLost" with the same two
    // parameters ("MDServerCoolingDown" when the client gave up on the server
    // for its cool-down after a failed check). Once the statement under way
    // is cancelled or out of time, such a failure is its HY008 or HYT00.
    static Support::ErrorException CreateApiError(const bson_error_t& in_error);
    // The first call of a connect, in ODBC's connect states: no server
    // reached (no server selected, a stream that failed) 08001, a refused
    // login 28000, anything else HY000; each "MDNativeError".
    static Support::ErrorException CreateConnectError(const bson_error_t& in_error);
    // No server could be selected, or a connection failed (a stream error).
    static bool IsConnectionFailure(const bson_error_t& in_error);
    // The connection failed after a command went out on it: the server may
    // have carried it out (a stream error; a server that could not be
    // selected was sent nothing).
    static bool IsUnanswered(const bson_error_t& in_error);
    // The server refused for want of a right: code 13 (Unauthorized) or the
    // bare message "unauthorized" of older servers.
    static bool IsAuthorizationError(const bson_error_t& in_error);

private:
    bool IsDebugLogged() const;
    // The TLS options of the settings, or none when TLS is off.
    void ApplyTlsOptions();

    Support::CriticalSection m_criticalSection;
    mongoc_client_t* m_client;
    mongoc_write_concern_t* m_writeConcern;
    MDSettings& m_settings;
    Support::LogLevel m_logLevel;
    Support::ILogger* m_log;
    int m_major;
    int m_minor;
    int m_build;
    MDServerCapabilities m_capabilities;
    MDPipelineSupport m_pipelineSupport;
};

} // namespace DocODBC
} // namespace Tolva
