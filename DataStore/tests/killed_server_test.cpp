// A server that dies in the middle of a scan: the scan ends with the
// client's error as a lost connection, in both row-pump modes, and closing
// afterwards does not hang. The server is a private FerretDB this test
// starts and kills.
#include "md_result_set_support.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Output of a shell command, without the last newline.
std::string KilledServerRun(const std::string& in_command)
{
    std::string output;
    FILE* pipe = popen(in_command.c_str(), "r");
    // A failed popen gives the same empty string as a command that prints nothing, and the
    // constructor below takes both for a server that did not start.
    if (nullptr == pipe)
    {
        return output;
    }
    char buffer[512];
    // One fgets returns at most 511 characters, so a longer line arrives in pieces and is joined
    // here.
    while (nullptr != fgets(buffer, sizeof(buffer), pipe))
    {
        output += buffer;
    }
    pclose(pipe);
    // Every trailing newline goes, so output made only of newlines becomes empty too.
    while (!output.empty() && ('\n' == output.back()))
    {
        output.pop_back();
    }
    return output;
}

// A FerretDB of its own in a private instance directory, stopped at the end.
class KilledServerInstance
{
public:
    // Does not report failure itself: when a step fails, m_uri stays empty, which the test checks
    // before going on.
    KilledServerInstance()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char directory[] = "/tmp/docodbc-killed.XXXXXX";
        if (nullptr == mkdtemp(directory))
        {
            return;
        }
        // Has to be set before the first Command(), which puts it into the script's environment;
        // it also tells the destructor that there is something to stop and remove.
        m_directory = directory;
        const std::string uri = KilledServerRun(Command("start --kind ferretdb 2>/dev/null | tail -n 1"));
        // atoi turns missing or non-numeric output into 0, which the check below refuses.
        m_pid = std::atoi(KilledServerRun(Command("info --kind ferretdb | sed -n 's/^pid=//p'")).c_str());
        if ((0 == uri.find("mongodb://")) && (m_pid > 0))
        {
            m_uri = uri;
        }
    }

    ~KilledServerInstance()
    {
        // Runs for a server that failed to start or was already killed as well; stop comes first
        // because it is still given the directory.
        if (!m_directory.empty())
        {
            KilledServerRun(Command("stop >/dev/null 2>&1"));
            KilledServerRun("rm -rf '" + m_directory + "'");
        }
    }

    const std::string& Uri() const { return m_uri; }

    // Kills the server and waits (bounded) until it is gone.
    bool Kill()
    {
        // Opened before the signal, so the descriptor keeps naming this very process even if its
        // number is reused once it is gone.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
        // The negative number signals the whole process group led by m_pid, so children of the
        // server die with it.
        if ((pidfd < 0) || (0 != kill(-m_pid, SIGKILL)))
        {
            return false;
        }
        pollfd ready{pidfd, POLLIN, 0};
        // A pidfd becomes readable when its process ends, whether or not it is a child of this
        // one. A timeout after 30 seconds (0) or an error (-1) counts as not gone.
        const bool gone = 1 == poll(&ready, 1, 30000);
        close(pidfd);
        return gone;
    }

private:
    std::string Command(const std::string& in_arguments) const
    {
        return "DOCODBC_SERVERS='" + m_directory + "' '" + std::string(DOCODBC_SOURCE_DIR) + "/scripts/server.sh' " +
               in_arguments;
    }

    std::string m_directory;
    std::string m_uri;
    int m_pid = 0;
};

TEST(MDTableOnAKilledServer, TheScanEndsWithTheClientsErrorAndClosesCleanly)
{
    DOCODBC_REQUIRE_SERVER(!MDTest::ServerUri(MDTest::FERRETDB).empty(), "no test server (DOCODBC_TEST_URI)");
    MDTest::TypeServicesScope types;
    for (bool doubleBuffer : {true, false})
    {
        SCOPED_TRACE(doubleBuffer);
        // Each pass kills its server, so each needs a new one. Declared ahead of the client and
        // the table, it is cleaned up after both.
        KilledServerInstance server;
        ASSERT_FALSE(server.Uri().empty()) << "the private server did not start";
        const std::string database = MDTest::UniqueName("mdkilled");
        {
            mongoc_client_t* raw = mongoc_client_new(server.Uri().c_str());
            mongoc_collection_t* collection = mongoc_client_get_collection(raw, database.c_str(), "numbers");
            mongoc_bulk_operation_t* bulk = mongoc_collection_create_bulk_operation_with_opts(collection, nullptr);
            for (int i = 0; i < 2500; ++i)
            {
                bson_t* document = BCON_NEW("_id", BCON_INT32(i), "n", BCON_INT32(i));
                mongoc_bulk_operation_insert(bulk, document);
                // The bulk operation has taken its own copy, so the document can go at once.
                bson_destroy(document);
            }
            bson_error_t error;
            ASSERT_NE(0u, mongoc_bulk_operation_execute(bulk, nullptr, &error)) << error.message;
            mongoc_bulk_operation_destroy(bulk);
            mongoc_collection_destroy(collection);
            mongoc_client_destroy(raw);
        }
        MDSettings settings;
        MDTest::PointSettingsAt(server.Uri(), database, settings);
        // With 100 rows to a batch the 2500 documents take 25 batches, so the single row read
        // before the kill cannot have drained the collection.
        settings.m_batchSize = 100;
        settings.m_enableDoubleBuffer = doubleBuffer;
        SupportTest::RecordingLogger log(Support::LOG_WARNING);
        MDClient client(settings, &log, nullptr);
        SupportTest::RecordingWarningListener listener;
        const MDTableMetadata metadata = MDTest::MakeTable(
            database, "numbers", {MDTest::MakeColumn("_id", "_id", 4, KeyType::KEY_ID), MDTest::MakeColumn("n", "n", 4)});
        Support::AutoPtr<DSI::DSIResultSetColumns> columns =
            MDResultSetMetadata::Create(database, metadata, settings);
        MDTable table(settings, client, Support::tolva_wstring("numbers"), columns, metadata, &log, &listener);
        MDTest::NeedAllColumns(table);
        MDTest::Row row;
        // Reading one row first makes the kill hit a scan under way rather than its opening.
        ASSERT_TRUE(MDTest::ReadRow(table, row));
        ASSERT_TRUE(server.Kill());
        // Starts at 1 for the row read before the kill.
        int rows = 1;
        const MDTest::ThrownError error = MDTest::ErrorOf([&] {
            while (MDTest::ReadRow(table, row))
            {
                ++rows;
            }
        });
        // ODBC's broken link (08S01), with the client's words.
        EXPECT_EQ("MDConnectionLost", error.m_key);
        EXPECT_EQ(2u, error.m_params.size());
        // At most the batches read ahead before the server went.
        EXPECT_LT(rows, 2500);
        // Once the error is out, a further Move reports the end of the rows instead of throwing
        // again.
        EXPECT_FALSE(table.Move(DSI::DSI_DIR_NEXT, 1));
        table.CloseCursor();
    }
}

} // namespace
