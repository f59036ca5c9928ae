// Schema discovery of one collection of 100,000 generated customers with
// SamplingLimit 1000: the sampling query, the type merge and the flattening,
// timed as the connect runs them. Needs a running server:
//   discovery_bench [URI]   (default $DOCODBC_TEST_URI_JAVA, then $DOCODBC_TEST_URI)
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "bench/common/BenchHelpers.h"
#include "bench/common/BenchLoad.h"
#include "testing/datagen/DataGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// The generator and the loader both take this count, and the printed result reports it, so the
// three cannot drift apart.
const int64_t DISCOVERY_DOCUMENTS = 100000;

} // namespace

// Returns 2 without a URI, 1 when the client or the load fails or the table count is wrong, and 0
// otherwise; the time taken never affects it.
int main(int argc, char** argv)
{
    const std::string uri = TolvaBench::ServerUri(argc, argv);
    if (uri.empty())
    {
        std::fprintf(stderr, "usage: discovery_bench URI (or set DOCODBC_TEST_URI_JAVA)\n");
        return 2;
    }
    mongoc_init();
    // The process id in the name keeps runs at the same time on one server out of each other's
    // data.
    const std::string database = "discovery_bench_" + std::to_string(getpid());
    mongoc_client_t* raw = mongoc_client_new(uri.c_str());
    if ((nullptr == raw) || !TolvaBench::LoadGenerated(raw, database, "customers", Testing::DataGenerator(1, DISCOVERY_DOCUMENTS),
                                                      DISCOVERY_DOCUMENTS))
    {
        return 1;
    }

    MDSettings settings;
    TolvaBench::PointSettingsAt(uri, database, settings);
    settings.m_samplingLimit = 1000;
    int status = 0;
    {
        // This block ends the client's life before mongoc_cleanup, after which no libmongoc call
        // is allowed.
        MDClient client(settings, nullptr, nullptr);
        size_t tables = 0;
        const double seconds = TolvaBench::Best(5, [&] {
            // Built anew in each pass, so that no pass starts from the tables an earlier metadata
            // object holds; the client is shared by them all.
            MDMetadata metadata(client, settings, nullptr);
            metadata.SampleDatabase(database, {"customers"});
            std::vector<Support::tolva_wstring> names;
            metadata.GetTables(settings.m_database, names);
            tables = names.size();
        });
        std::printf("discovery of %lld documents, SamplingLimit %u: %zu tables in %.3f s (best of 5)\n",
                    static_cast<long long>(DISCOVERY_DOCUMENTS), settings.m_samplingLimit, tables, seconds);
        // The check uses the count the last pass left in tables. A mismatch only sets the status,
        // so the database is still dropped below.
        status = (3 == tables) ? 0 : 1;
    }
    mongoc_database_t* handle = mongoc_client_get_database(raw, database.c_str());
    mongoc_database_drop(handle, nullptr);
    // The handle comes from raw and has to go before it.
    mongoc_database_destroy(handle);
    mongoc_client_destroy(raw);
    mongoc_cleanup();
    return status;
}
