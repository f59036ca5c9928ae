// Reads N generated events (default 1,000,000) with five scalar columns
// (_id, seq, ts, kind, value) through MDTable, in both row-pump modes, and
// the same fields with a bare libmongoc cursor loop from the same server.
// Needs a running server:
//   resultset_bench [URI [N]]   (default $DOCODBC_TEST_URI_JAVA, then $DOCODBC_TEST_URI)
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDTable.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "DriverSupport/Core/DSNullLogger.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "bench/common/BenchHelpers.h"
#include "bench/common/BenchLoad.h"
#include "testing/datagen/DataGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Measures how much the driver's own table layer adds on top of plain libmongoc reads. main loads
// generated events into a database of its own and times BareLoop as the baseline. For each pump
// mode it then builds a fresh MDTable from the hand-made metadata of EventsTable and times
// ResultSetLoop over it. The order of this array is shared state: EventsTable pairs it by position
// with its type codes, and main numbers its cells the same way. Row counts, not timings, decide
// the exit status.
const char* const RESULTSET_FIELDS[] = {"_id", "seq", "ts", "kind", "value"};

// The bare loop: the same find, each field read as the result set delivers it.
int64_t BareLoop(mongoc_client_t* in_client, const std::string& in_database, uint32_t in_batchSize)
{
    mongoc_cursor_t* cursor = TolvaBench::FindEventFields(in_client, in_database, in_batchSize);
    const bson_t* document = nullptr;
    int64_t rows = 0;
    // Feeds the return value, so the compiler cannot drop the field reads as unused work.
    size_t checksum = 0;
    // An ObjectId prints as 24 hex digits plus the terminating null.
    char oid[25];
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t iterator;
        if (bson_iter_init(&iterator, document))
        {
            while (bson_iter_next(&iterator))
            {
                switch (bson_iter_type(&iterator))
                {
                case BSON_TYPE_OID:
                    bson_oid_to_string(bson_iter_oid(&iterator), oid);
                    checksum += static_cast<unsigned char>(oid[0]);
                    break;
                case BSON_TYPE_UTF8:
                {
                    uint32_t length = 0;
                    checksum += std::strlen(bson_iter_utf8(&iterator, &length)) + length;
                    break;
                }
                case BSON_TYPE_DATE_TIME:
                    checksum += static_cast<size_t>(bson_iter_date_time(&iterator));
                    break;
                // Numbers land here whether stored as integers or doubles, since
                // bson_iter_as_double converts both.
                default:
                    checksum += static_cast<size_t>(bson_iter_as_double(&iterator));
                    break;
                }
            }
        }
        ++rows;
    }
    mongoc_cursor_destroy(cursor);
    // A zero checksum, as from an empty collection, becomes -1; main requires a positive count, so
    // this can never pass as a full read.
    return (0 == checksum) ? -1 : rows;
}

// Walks the whole table once and returns the rows seen. The size of io_cells sets how many columns
// are read, and cell i receives column i, so the caller must fill it in column order.
int64_t ResultSetLoop(MDTable& io_table, std::vector<Support::AutoPtr<Support::SqlData>>& io_cells)
{
    int64_t rows = 0;
    // The same table serves repeated timed passes, so each one has to rewind first.
    io_table.Reset();
    while (io_table.Move(DSI::DSI_DIR_NEXT, 1))
    {
        for (tolva_uint16 column = 0; column < io_cells.size(); ++column)
        {
            // The cells are reused for every row, which keeps their allocation out of the timing.
            io_table.RetrieveData(column, io_cells[column].Get(), 0, DSI::RETRIEVE_ALL_DATA);
        }
        ++rows;
    }
    return rows;
}

MDTableMetadata EventsTable(const std::string& in_database)
{
    MDTableMetadata table;
    table.m_catalogName = in_database;
    table.m_dsiiName = "events";
    table.m_sourceName = "events";
    // Matched by index with RESULTSET_FIELDS: _id and kind get 12, seq -5, ts 93 and value 8. A
    // new field needs an entry in both arrays and a larger loop bound.
    const tolva_int16 types[] = {12, -5, 93, 12, 8};
    for (size_t i = 0; i < 5; ++i)
    {
        MDColumnMetadata column;
        column.m_dsiiName = RESULTSET_FIELDS[i];
        column.m_sourceName = RESULTSET_FIELDS[i];
        column.m_dsiiType = types[i];
        column.m_columnLength = 64;
        // Only ts carries code 93, so it alone gets precision 3.
        column.m_precision = (93 == types[i]) ? 3 : 0;
        column.m_keyType = (0 == i) ? KeyType::KEY_ID : KeyType::KEY_NONE;
        table.m_columns.push_back(column);
    }
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string uri = TolvaBench::ServerUri(argc, argv);
    // atoll yields 0 for text that is not a number, which the check below turns into the usage
    // message.
    const int64_t count = (argc > 2) ? std::atoll(argv[2]) : 1000000;
    if (uri.empty() || (count <= 0))
    {
        std::fprintf(stderr, "usage: resultset_bench URI [N] (or set DOCODBC_TEST_URI_JAVA)\n");
        return 2;
    }
    mongoc_init();
    // Both shared instances are installed before any column metadata or cell is created.
    Support::SingletonWrapperT<Support::SqlDataTypeUtilities>::SetInstance(new Support::SqlDataTypeUtilities());
    Support::SingletonWrapperT<Support::SqlTypeMetadataFactory>::SetInstance(new Support::SqlTypeMetadataFactory());
    // The process id keeps simultaneous runs on one machine from loading into, or dropping, each
    // other's data.
    const std::string database = "resultset_bench_" + std::to_string(getpid());
    mongoc_client_t* raw = mongoc_client_new(uri.c_str());
    if ((nullptr == raw) || !TolvaBench::LoadGenerated(raw, database, "events", Testing::DataGenerator(7, count), count))
    {
        return 1;
    }

    MDSettings settings;
    TolvaBench::PointSettingsAt(uri, database, settings);
    int status = 0;
    {
        // This scope ends the driver's client before the database is dropped and mongoc_cleanup
        // runs.
        MDClient client(settings, nullptr, nullptr);
        int64_t bareRows = 0;
        // Takes the batch size from the settings that MDTable also receives, so both sides start
        // from the same value.
        const double bare = TolvaBench::Best(3, [&] { bareRows = BareLoop(raw, database, settings.m_batchSize); });
        std::printf("bare libmongoc loop: %lld rows in %.3f s (best of 3)\n", static_cast<long long>(bareRows), bare);
        status = (bareRows == count) ? 0 : 1;
        for (bool doubleBuffer : {true, false})
        {
            // Must be set before the metadata and table below are built from settings.
            settings.m_enableDoubleBuffer = doubleBuffer;
            const MDTableMetadata metadata = EventsTable(database);
            Support::AutoPtr<DSI::DSIResultSetColumns> columns =
                MDResultSetMetadata::Create(database, metadata, settings);
            DriverSupport::DSNullLogger log;
            MDTable table(settings, client, Support::tolva_wstring("events"), columns, metadata, &log, nullptr);
            std::vector<Support::AutoPtr<Support::SqlData>> cells;
            Support::SqlDataFactory factory;
            for (tolva_uint16 column = 0; column < 5; ++column)
            {
                table.SetDataNeeded(column, true);
                // Each cell is made from its own column's metadata, so its type fits what
                // RetrieveData delivers.
                cells.emplace_back(factory.CreateNewSqlData(table.GetSelectColumns()->GetColumn(column)->GetMetadata()));
            }
            int64_t rows = 0;
            const double seconds = TolvaBench::Best(3, [&] { rows = ResultSetLoop(table, cells); });
            std::printf("MDTable, %s: %lld rows in %.3f s (best of 3), %.2f times the bare loop\n",
                        doubleBuffer ? "double buffer" : "direct", static_cast<long long>(rows), seconds,
                        seconds / bare);
            // Keeps an earlier failure: if the first mode falls short, status stays 1 even when
            // the second reads every row.
            status = (rows == count) ? status : 1;
        }
    }
    mongoc_database_t* handle = mongoc_client_get_database(raw, database.c_str());
    mongoc_database_drop(handle, nullptr);
    mongoc_database_destroy(handle);
    mongoc_client_destroy(raw);
    mongoc_cleanup();
    return status;
}
