// Times SELECT _id, seq, ts, kind, value FROM events over N generated
// events (default 1,000,000) through unixODBC and the driver (columns bound
// column-wise, rowsets of 100, SQLFetch), beside a bare libmongoc cursor loop
// that reads the same five fields of the same find into the same C buffers.
// The two alternate for several rounds; prints each round, the best and the
// median, and their ratio, and the client's CPU time of each (the server's
// share varies on a busy machine; the client's much less). Asserts nothing about speed.
//
//   select_bench [URI [N [ROUNDS [both|bare|odbc]]]]   (default $DOCODBC_TEST_URI_JAVA, then $DOCODBC_TEST_URI)
// With "bare" or "odbc" only that loop runs (for a profiler). SELECT_BENCH_DRIVER
// names another build of the driver (an earlier one, to compare).
//
// The events live in the database "docodbc_bench"; a collection already
// holding N documents is reused, any other count is dropped and reloaded.
#include "bench/common/BenchHelpers.h"
#include "bench/common/BenchLoad.h"
#include "bench/common/BenchOdbc.h"
#include "testing/datagen/DataGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <time.h>
#include <vector>

namespace {

using TolvaBench::OdbcCheck;
using TolvaBench::OdbcFail;

const char* const SELECT_BENCH_DATABASE = "docodbc_bench";
const char* const SELECT_BENCH_COLLECTION = "events";
const SQLULEN SELECT_BENCH_ROWSET = 100;
const uint32_t SELECT_BENCH_BATCH = 4096; // the driver's default batch size
const size_t SELECT_BENCH_TEXT = 32;

// One rowset of the five columns, bound column-wise; the bare loop fills
// the same arrays.
struct SelectBenchRowset
{
    char m_ids[SELECT_BENCH_ROWSET][SELECT_BENCH_TEXT];
    SQLBIGINT m_seqs[SELECT_BENCH_ROWSET];
    SQL_TIMESTAMP_STRUCT m_times[SELECT_BENCH_ROWSET];
    char m_kinds[SELECT_BENCH_ROWSET][SELECT_BENCH_TEXT];
    double m_values[SELECT_BENCH_ROWSET];
    SQLLEN m_lengths[5][SELECT_BENCH_ROWSET];
};

// What a pass read, so that no work can be skipped.
size_t SelectBenchChecksum(const SelectBenchRowset& in_rows, size_t in_count)
{
    size_t sum = 0;
    for (size_t r = 0; r < in_count; ++r)
    {
        sum += static_cast<unsigned char>(in_rows.m_ids[r][23]) + static_cast<size_t>(in_rows.m_seqs[r]) +
               in_rows.m_times[r].day + in_rows.m_times[r].second + static_cast<unsigned char>(in_rows.m_kinds[r][0]) +
               static_cast<size_t>(in_rows.m_values[r]);
    }
    return sum;
}

// Milliseconds since the epoch into a timestamp (the civil-from-days algorithm).
void SelectBenchTimestamp(int64_t in_millis, SQL_TIMESTAMP_STRUCT& out_time)
{
    int64_t seconds = in_millis / 1000;
    int64_t millis = in_millis % 1000;
    if (millis < 0)
    {
        millis += 1000;
        --seconds;
    }
    int64_t days = seconds / 86400;
    int64_t inDay = seconds % 86400;
    if (inDay < 0)
    {
        inDay += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = ((days >= 0) ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t month = (monthIndex < 10) ? monthIndex + 3 : monthIndex - 9;
    out_time.year = static_cast<SQLSMALLINT>(yearOfEra + era * 400 + ((month <= 2) ? 1 : 0));
    out_time.month = static_cast<SQLUSMALLINT>(month);
    out_time.day = static_cast<SQLUSMALLINT>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    out_time.hour = static_cast<SQLUSMALLINT>(inDay / 3600);
    out_time.minute = static_cast<SQLUSMALLINT>(inDay / 60 % 60);
    out_time.second = static_cast<SQLUSMALLINT>(inDay % 60);
    out_time.fraction = static_cast<SQLUINTEGER>(millis * 1000000);
}

// A field of a document into its row of the rowset, NULL when absent.
void SelectBenchReadField(int in_column, bson_iter_t& io_field, SelectBenchRowset& io_rows, size_t in_row)
{
    SQLLEN& length = io_rows.m_lengths[in_column][in_row];
    switch (in_column)
    {
    case 0:
        bson_oid_to_string(bson_iter_oid(&io_field), io_rows.m_ids[in_row]);
        length = 24;
        break;
    case 1:
        io_rows.m_seqs[in_row] = bson_iter_as_int64(&io_field);
        length = sizeof(SQLBIGINT);
        break;
    case 2:
        SelectBenchTimestamp(bson_iter_date_time(&io_field), io_rows.m_times[in_row]);
        length = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
    case 3:
    {
        uint32_t size = 0;
        const char* text = bson_iter_utf8(&io_field, &size);
        size = std::min<uint32_t>(size, SELECT_BENCH_TEXT - 1);
        std::memcpy(io_rows.m_kinds[in_row], text, size);
        io_rows.m_kinds[in_row][size] = '\0';
        length = size;
        break;
    }
    default:
        io_rows.m_values[in_row] = bson_iter_as_double(&io_field);
        length = sizeof(double);
        break;
    }
}

// The bare loop: the driver's find (the five fields, its batch size), each
// document's fields into the next row of the rowset.
int64_t SelectBenchBare(mongoc_client_t* in_client, SelectBenchRowset& io_rows, size_t& io_checksum)
{
    static const char* const fields[] = {"_id", "seq", "ts", "kind", "value"};
    mongoc_cursor_t* cursor = TolvaBench::FindEventFields(in_client, SELECT_BENCH_DATABASE, SELECT_BENCH_BATCH);
    const bson_t* document = nullptr;
    int64_t rows = 0;
    size_t row = 0;
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t iterator;
        for (int column = 0; column < 5; ++column)
        {
            if (bson_iter_init_find(&iterator, document, fields[column]))
            {
                SelectBenchReadField(column, iterator, io_rows, row);
            }
            else
            {
                io_rows.m_lengths[column][row] = SQL_NULL_DATA;
            }
        }
        if (SELECT_BENCH_ROWSET == ++row)
        {
            io_checksum += SelectBenchChecksum(io_rows, row);
            row = 0;
        }
        ++rows;
    }
    io_checksum += SelectBenchChecksum(io_rows, row);
    bson_error_t error;
    if (mongoc_cursor_error(cursor, &error))
    {
        std::fprintf(stderr, "cursor failed: %s\n", error.message);
        rows = -1;
    }
    mongoc_cursor_destroy(cursor);
    return rows;
}

// One pass of the SELECT through the driver.
int64_t SelectBenchOdbc(SQLHDBC in_dbc, SelectBenchRowset& io_rows, size_t& io_checksum)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    OdbcCheck(SQLAllocHandle(SQL_HANDLE_STMT, in_dbc, &stmt), SQL_HANDLE_DBC, in_dbc, "SQLAllocHandle");
    SQLULEN fetched = 0;
    OdbcCheck(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SELECT_BENCH_ROWSET),
                                    0),
                     SQL_HANDLE_STMT, stmt, "SQL_ATTR_ROW_ARRAY_SIZE");
    OdbcCheck(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_HANDLE_STMT, stmt,
                     "SQL_ATTR_ROWS_FETCHED_PTR");
    SQLBindCol(stmt, 1, SQL_C_CHAR, io_rows.m_ids, SELECT_BENCH_TEXT, io_rows.m_lengths[0]);
    SQLBindCol(stmt, 2, SQL_C_SBIGINT, io_rows.m_seqs, 0, io_rows.m_lengths[1]);
    SQLBindCol(stmt, 3, SQL_C_TYPE_TIMESTAMP, io_rows.m_times, 0, io_rows.m_lengths[2]);
    SQLBindCol(stmt, 4, SQL_C_CHAR, io_rows.m_kinds, SELECT_BENCH_TEXT, io_rows.m_lengths[3]);
    SQLBindCol(stmt, 5, SQL_C_DOUBLE, io_rows.m_values, 0, io_rows.m_lengths[4]);
    SQLCHAR query[] = "SELECT _id, seq, ts, kind, value FROM events";
    OdbcCheck(SQLExecDirect(stmt, query, SQL_NTS), SQL_HANDLE_STMT, stmt, "SQLExecDirect");
    int64_t rows = 0;
    SQLRETURN result = SQL_SUCCESS;
    while (SQL_SUCCEEDED(result = SQLFetch(stmt)))
    {
        io_checksum += SelectBenchChecksum(io_rows, fetched);
        rows += static_cast<int64_t>(fetched);
    }
    if (SQL_NO_DATA != result)
    {
        OdbcFail(SQL_HANDLE_STMT, stmt, "SQLFetch");
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
}

// The column types the driver gives the five columns, once.
void SelectBenchDescribe(SQLHDBC in_dbc)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, in_dbc, &stmt);
    SQLCHAR query[] = "SELECT _id, seq, ts, kind, value FROM events";
    OdbcCheck(SQLPrepare(stmt, query, SQL_NTS), SQL_HANDLE_STMT, stmt, "SQLPrepare");
    std::printf("columns:");
    for (SQLUSMALLINT c = 1; c <= 5; ++c)
    {
        SQLCHAR name[64] = {0};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt, c, name, sizeof(name), &nameLength, &type, &size, &digits, &nullable);
        std::printf(" %s (type %d, size %lu)", name, type, static_cast<unsigned long>(size));
    }
    std::printf("\n");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

// Loads the events unless the collection holds exactly in_count documents.
bool SelectBenchEnsureLoaded(mongoc_client_t* in_client, int64_t in_count)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_client, SELECT_BENCH_DATABASE, SELECT_BENCH_COLLECTION);
    bson_t filter;
    bson_init(&filter);
    bson_error_t error;
    const int64_t present = mongoc_collection_count_documents(collection, &filter, nullptr, nullptr, nullptr, &error);
    bool ok = true;
    if (present == in_count)
    {
        std::printf("reusing %s.%s: %lld documents\n", SELECT_BENCH_DATABASE, SELECT_BENCH_COLLECTION,
                    static_cast<long long>(present));
    }
    else
    {
        std::printf("loading %lld events into %s.%s ...\n", static_cast<long long>(in_count), SELECT_BENCH_DATABASE,
                    SELECT_BENCH_COLLECTION);
        std::fflush(stdout);
        mongoc_collection_drop(collection, nullptr);
        ok = TolvaBench::LoadGenerated(in_client, SELECT_BENCH_DATABASE, SELECT_BENCH_COLLECTION,
                                       Tolva::Testing::DataGenerator(7, in_count), in_count);
    }
    mongoc_collection_destroy(collection);
    return ok;
}

// The process's CPU seconds (every thread: the driver reads ahead on one of its own).
double SelectBenchCpu()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall seconds of one pass; its CPU seconds into out_cpu.
template <typename Pass>
double SelectBenchTime(Pass in_pass, int64_t in_expected, const char* in_what, std::vector<double>& out_cpu)
{
    const double cpuStart = SelectBenchCpu();
    const auto start = std::chrono::steady_clock::now();
    const int64_t rows = in_pass();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    out_cpu.push_back(SelectBenchCpu() - cpuStart);
    if (rows != in_expected)
    {
        std::fprintf(stderr, "%s read %lld rows, not %lld\n", in_what, static_cast<long long>(rows),
                     static_cast<long long>(in_expected));
        std::exit(1);
    }
    return took.count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string uri = TolvaBench::ServerUri(argc, argv);
    const int64_t count = (argc > 2) ? std::atoll(argv[2]) : 1000000;
    const int rounds = (argc > 3) ? std::atoi(argv[3]) : 5;
    const std::string only = (argc > 4) ? argv[4] : "both";
    if (uri.empty() || (count <= 0) || (rounds <= 0) || ((only != "both") && (only != "bare") && (only != "odbc")))
    {
        std::fprintf(stderr, "usage: select_bench URI [N [ROUNDS [both|bare|odbc]]] (or set DOCODBC_TEST_URI_JAVA)\n");
        return 2;
    }
    mongoc_init();
    mongoc_client_t* raw = mongoc_client_new(uri.c_str());
    if ((nullptr == raw) || !SelectBenchEnsureLoaded(raw, count))
    {
        return 1;
    }

    std::string hosts = uri.substr(std::string("mongodb://").size());
    hosts = hosts.substr(0, hosts.find_first_of("/?"));
    const char* driverOverride = std::getenv("SELECT_BENCH_DRIVER");
    const std::string connection = std::string("DRIVER=") +
                                   ((nullptr != driverOverride) ? driverOverride : SELECT_BENCH_DRIVER) +
                                   ";SERVER=" + hosts.substr(0, hosts.rfind(':')) +
                                   ";PORT=" + hosts.substr(hosts.rfind(':') + 1) +
                                   ";DATABASE=" + SELECT_BENCH_DATABASE + ";";
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    OdbcCheck(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())),
                                      SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                     SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    SelectBenchDescribe(dbc);

    std::vector<SelectBenchRowset> buffers(1);
    SelectBenchRowset& rows = buffers[0];
    size_t bareSum = 0;
    size_t odbcSum = 0;
    std::vector<double> bare;
    std::vector<double> odbc;
    std::vector<double> bareCpu;
    std::vector<double> odbcCpu;
    for (int round = 0; round < rounds; ++round)
    {
        // Alternate which goes first, so that neither always meets a warm server.
        auto timeBare = [&] {
            if ("odbc" == only)
            {
                bare.push_back(1e-9);
                bareCpu.push_back(1e-9);
                return;
            }
            bare.push_back(SelectBenchTime([&] { return SelectBenchBare(raw, rows, bareSum); }, count, "bare loop", bareCpu));
        };
        auto timeOdbc = [&] {
            if ("bare" == only)
            {
                odbc.push_back(1e-9);
                odbcCpu.push_back(1e-9);
                return;
            }
            odbc.push_back(SelectBenchTime([&] { return SelectBenchOdbc(dbc, rows, odbcSum); }, count, "SQLFetch", odbcCpu));
        };
        if (0 == round % 2)
        {
            timeBare();
            timeOdbc();
        }
        else
        {
            timeOdbc();
            timeBare();
        }
        std::printf("round %d: bare %.3f s (cpu %.3f s), SQLFetch %.3f s (cpu %.3f s)", round + 1, bare.back(),
                    bareCpu.back(), odbc.back(), odbcCpu.back());
        std::printf(("both" == only) ? ": %.2fx\n" : "\n", odbc.back() / bare.back());
        std::fflush(stdout);
    }
    const double bareBest = *std::min_element(bare.begin(), bare.end());
    const double odbcBest = *std::min_element(odbc.begin(), odbc.end());
    const double bareMedian = TolvaBench::Median(bare);
    const double odbcMedian = TolvaBench::Median(odbc);
    std::printf("%lld rows, %d rounds\n", static_cast<long long>(count), rounds);
    std::printf("bare libmongoc loop: best %.3f s, median %.3f s\n", bareBest, bareMedian);
    std::printf("SQLFetch, rowset %lu: best %.3f s, median %.3f s\n", static_cast<unsigned long>(SELECT_BENCH_ROWSET),
                odbcBest, odbcMedian);
    if ("both" == only)
    {
        std::printf("ratio: best %.2fx, median %.2fx\n", odbcBest / bareBest, odbcMedian / bareMedian);
        std::printf("client cpu: bare median %.3f s, SQLFetch median %.3f s (%.2fx)\n", TolvaBench::Median(bareCpu),
                    TolvaBench::Median(odbcCpu), TolvaBench::Median(odbcCpu) / TolvaBench::Median(bareCpu));
    }
    const int status = ((bareSum == odbcSum) || ("both" != only)) ? 0 : 1;
    if (0 != status)
    {
        std::fprintf(stderr, "the two loops read different values (checksums %zu and %zu)\n", bareSum, odbcSum);
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    mongoc_client_destroy(raw);
    mongoc_cleanup();
    return status;
}
