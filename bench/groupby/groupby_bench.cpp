// Times a filter and GROUP BY over N generated customers (default
// 1,000,000) through unixODBC and the driver (SQLFetch into bound columns),
// with the pass-down on (the server runs a $match and $group pipeline;
// without the mixed-type filter, and with the default keys, where a filter
// under the mixed-type filter stays a wider one the engine checks again) and
// off (the engine groups every row it reads), beside a bare libmongoc loop
// that runs the same pipeline by hand and reads the groups into the same C
// buffers. The loops alternate for several rounds; prints each round, the
// best and the median, and their ratios. Asserts nothing about speed.
//
//   groupby_bench [URI [N [ROUNDS [MODE]]]]   (default $DOCODBC_TEST_URI_JAVA, then $DOCODBC_TEST_URI)
//
// Modes (the default is "number"):
//   number     SELECT age, COUNT(*), MAX(cust_no) FROM customers WHERE cust_no > 1000 GROUP BY age
//   text       the same WHERE name LIKE 'B%' (a filter on a text column)
//   city       SELECT address_city, COUNT(*) FROM customers GROUP BY address_city (a text key)
//   citytext   the same WHERE name LIKE 'B%'
//   sum        SELECT age, COUNT(*), SUM(cust_no) FROM customers GROUP BY age (with the default
//              keys the groups show what the fields hold)
//   citysum    SELECT address_city, COUNT(*), SUM(age) FROM customers GROUP BY address_city
//
// The customers live in the database "docodbc_bench"; a collection already
// holding N documents is reused, any other count is dropped and reloaded.
#include "bench/common/BenchLoad.h"
#include "testing/datagen/DataGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace {

const char* const GROUPBY_BENCH_DATABASE = "docodbc_bench";
const char* const GROUPBY_BENCH_COLLECTION = "customers";
// One way of the benchmark: the query, the pipeline the driver sends for it
// written out by hand (its $match, none for no filter, its $group key and
// its second accumulator, none for a count alone), and whether the key is
// text.
struct GroupByBenchMode
{
    const char* m_name;
    const char* m_query;
    bool m_textFilter;
    bool m_byNumber;
    const char* m_key;
    const char* m_accumulator;
    const char* m_operand;
    // The driver's query has a filter (the number modes' is on cust_no).
    bool m_filtered;
};

const GroupByBenchMode GROUPBY_BENCH_MODES[] = {
    {"number", "SELECT age, COUNT(*), MAX(cust_no) FROM customers WHERE cust_no > 1000 GROUP BY age", false, true,
     "$age", "$max", "$cust_no", true},
    {"text", "SELECT age, COUNT(*), MAX(cust_no) FROM customers WHERE name LIKE 'B%' GROUP BY age", true, true,
     "$age", "$max", "$cust_no", true},
    {"city", "SELECT address_city, COUNT(*) FROM customers GROUP BY address_city", false, false, "$address.city",
     nullptr, nullptr, false},
    {"citytext", "SELECT address_city, COUNT(*) FROM customers WHERE name LIKE 'B%' GROUP BY address_city", true,
     false, "$address.city", nullptr, nullptr, true},
    {"sum", "SELECT age, COUNT(*), SUM(cust_no) FROM customers GROUP BY age", false, true, "$age", "$sum",
     "$cust_no", false},
    {"citysum", "SELECT address_city, COUNT(*), SUM(age) FROM customers GROUP BY address_city", false, false,
     "$address.city", "$sum", "$age", false},
};
// The mode the passes run.
const GroupByBenchMode* s_mode = &GROUPBY_BENCH_MODES[0];

// One group as the application reads it.
struct GroupByBenchRow
{
    SQLBIGINT m_age = 0;
    char m_text[256] = {0};
    SQLBIGINT m_count = 0;
    SQLBIGINT m_max = 0;
    SQLLEN m_lengths[3] = {0, 0, 0};
};

size_t GroupByBenchChecksum(const GroupByBenchRow& in_row)
{
    const size_t key = s_mode->m_byNumber ? static_cast<size_t>(in_row.m_age)
                                          : ((SQL_NULL_DATA == in_row.m_lengths[0])
                                                 ? 0
                                                 : std::hash<std::string>()(std::string(in_row.m_text)));
    return key * 31 + static_cast<size_t>(in_row.m_count) + static_cast<size_t>(in_row.m_max);
}

// The pipeline the driver sends for the query, written out by hand.
int64_t GroupByBenchBare(mongoc_client_t* in_client, size_t& io_checksum)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_client, GROUPBY_BENCH_DATABASE, GROUPBY_BENCH_COLLECTION);
    bson_t* pipeline = bson_new();
    bson_t stages;
    BSON_APPEND_ARRAY_BEGIN(pipeline, "pipeline", &stages);
    // The append macros read their key twice: each key is made first.
    const std::string first = "0";
    const std::string second = "1";
    bson_t* match = s_mode->m_textFilter
                        ? BCON_NEW("$match", "{", "name", "{", "$gte", BCON_UTF8("B"), "$lt", BCON_UTF8("C"), "}", "}")
                        : (s_mode->m_filtered ? BCON_NEW("$match", "{", "cust_no", "{", "$gt", BCON_INT32(1000), "}", "}")
                                              : nullptr);
    const bool filtered = nullptr != match;
    if (filtered)
    {
        BSON_APPEND_DOCUMENT(&stages, first.c_str(), match);
        bson_destroy(match);
    }
    bson_t* group = (nullptr != s_mode->m_accumulator)
                        ? BCON_NEW("$group", "{", "_id", BCON_UTF8(s_mode->m_key), "a", "{", "$sum", BCON_INT32(1), "}",
                                   "b", "{", s_mode->m_accumulator, BCON_UTF8(s_mode->m_operand), "}", "}")
                        : BCON_NEW("$group", "{", "_id", BCON_UTF8(s_mode->m_key), "a", "{", "$sum", BCON_INT32(1), "}",
                                   "}");
    BSON_APPEND_DOCUMENT(&stages, filtered ? second.c_str() : first.c_str(), group);
    bson_destroy(group);
    bson_append_array_end(pipeline, &stages);
    bson_t* options = BCON_NEW("batchSize", BCON_INT32(4096), "allowDiskUse", BCON_BOOL(true));
    mongoc_cursor_t* cursor = mongoc_collection_aggregate(collection, MONGOC_QUERY_NONE, pipeline, options, nullptr);
    const bson_t* document = nullptr;
    int64_t rows = 0;
    GroupByBenchRow row;
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t iterator;
        const char* fields[] = {"_id", "a", "b"};
        SQLBIGINT* targets[] = {&row.m_age, &row.m_count, &row.m_max};
        for (int column = 0; column < 3; ++column)
        {
            const bool present = bson_iter_init_find(&iterator, document, fields[column]) &&
                                 (BSON_TYPE_NULL != bson_iter_type(&iterator));
            if ((0 == column) && !s_mode->m_byNumber)
            {
                uint32_t length = 0;
                const char* text = present ? bson_iter_utf8(&iterator, &length) : nullptr;
                std::snprintf(row.m_text, sizeof(row.m_text), "%s", (nullptr == text) ? "" : text);
                row.m_lengths[0] = (nullptr == text) ? SQL_NULL_DATA : static_cast<SQLLEN>(length);
                continue;
            }
            *targets[column] = present ? bson_iter_as_int64(&iterator) : 0;
            row.m_lengths[column] = present ? static_cast<SQLLEN>(sizeof(SQLBIGINT)) : SQL_NULL_DATA;
        }
        io_checksum += GroupByBenchChecksum(row);
        ++rows;
    }
    bson_error_t error;
    if (mongoc_cursor_error(cursor, &error))
    {
        std::fprintf(stderr, "aggregate failed: %s\n", error.message);
        rows = -1;
    }
    mongoc_cursor_destroy(cursor);
    bson_destroy(options);
    bson_destroy(pipeline);
    mongoc_collection_destroy(collection);
    return rows;
}

// One pass through the driver; -1 when it refuses the query.
int64_t GroupByBenchOdbc(SQLHDBC in_dbc, size_t& io_checksum)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, in_dbc, &stmt);
    GroupByBenchRow row;
    if (s_mode->m_byNumber)
    {
        SQLBindCol(stmt, 1, SQL_C_SBIGINT, &row.m_age, 0, &row.m_lengths[0]);
    }
    else
    {
        SQLBindCol(stmt, 1, SQL_C_CHAR, row.m_text, sizeof(row.m_text), &row.m_lengths[0]);
    }
    if (nullptr != s_mode->m_accumulator)
    {
        SQLBindCol(stmt, 3, SQL_C_SBIGINT, &row.m_max, 0, &row.m_lengths[2]);
    }
    SQLBindCol(stmt, 2, SQL_C_SBIGINT, &row.m_count, 0, &row.m_lengths[1]);
    int64_t rows = 0;
    if (!SQL_SUCCEEDED(
            SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(s_mode->m_query)), SQL_NTS)))
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, message, sizeof(message), &length);
        std::fprintf(stderr, "the driver refuses the query: [%s] %s\n", state, message);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return -1;
    }
    while (SQL_SUCCEEDED(SQLFetch(stmt)))
    {
        if (SQL_NULL_DATA == row.m_lengths[0])
        {
            row.m_age = 0;
            row.m_text[0] = 0;
        }
        // A sum over no value is NULL here, 0 from the bare pipeline.
        if (SQL_NULL_DATA == row.m_lengths[2])
        {
            row.m_max = 0;
        }
        io_checksum += GroupByBenchChecksum(row);
        ++rows;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return rows;
}

SQLHDBC GroupByBenchConnect(SQLHENV in_env, const std::string& in_uri, const char* in_keys)
{
    std::string hosts = in_uri.substr(std::string("mongodb://").size());
    hosts = hosts.substr(0, hosts.find_first_of("/?"));
    const std::string connection = std::string("DRIVER=") + GROUPBY_BENCH_DRIVER +
                                   ";SERVER=" + hosts.substr(0, hosts.rfind(':')) +
                                   ";PORT=" + hosts.substr(hosts.rfind(':') + 1) +
                                   ";DATABASE=" + GROUPBY_BENCH_DATABASE + ";" + in_keys;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, in_env, &dbc);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())),
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
    {
        std::fprintf(stderr, "cannot connect\n");
        std::exit(3);
    }
    return dbc;
}

bool GroupByBenchEnsureLoaded(mongoc_client_t* in_client, int64_t in_count)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_client, GROUPBY_BENCH_DATABASE, GROUPBY_BENCH_COLLECTION);
    bson_t filter;
    bson_init(&filter);
    const int64_t present = mongoc_collection_count_documents(collection, &filter, nullptr, nullptr, nullptr, nullptr);
    bool ok = true;
    if (present != in_count)
    {
        std::printf("loading %lld customers into %s.%s ...\n", static_cast<long long>(in_count),
                    GROUPBY_BENCH_DATABASE, GROUPBY_BENCH_COLLECTION);
        std::fflush(stdout);
        mongoc_collection_drop(collection, nullptr);
        ok = TolvaBench::LoadGenerated(in_client, GROUPBY_BENCH_DATABASE, GROUPBY_BENCH_COLLECTION,
                                       Tolva::Testing::DataGenerator(7, in_count), in_count);
    }
    mongoc_collection_destroy(collection);
    return ok;
}

double GroupByBenchMedian(std::vector<double> in_times)
{
    std::sort(in_times.begin(), in_times.end());
    const size_t middle = in_times.size() / 2;
    return (in_times.size() % 2) ? in_times[middle] : (in_times[middle - 1] + in_times[middle]) / 2;
}

struct GroupByBenchLoop
{
    const char* m_name;
    std::function<int64_t(size_t&)> m_pass;
    std::vector<double> m_times;
    size_t m_checksum = 0;
    int64_t m_rows = -2;
    bool m_refused = false;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string uri = TolvaBench::ServerUri(argc, argv);
    const int64_t count = (argc > 2) ? std::atoll(argv[2]) : 1000000;
    const int rounds = (argc > 3) ? std::atoi(argv[3]) : 5;
    if (argc > 4)
    {
        s_mode = nullptr;
        for (const GroupByBenchMode& mode : GROUPBY_BENCH_MODES)
        {
            s_mode = (std::string(mode.m_name) == argv[4]) ? &mode : s_mode;
        }
    }
    if (uri.empty() || (count <= 0) || (rounds <= 0) || (nullptr == s_mode))
    {
        std::fprintf(stderr, "usage: groupby_bench URI [N [ROUNDS [number|text|city|citytext|sum|citysum]]] (or "
                             "set DOCODBC_TEST_URI_JAVA)\n");
        return 2;
    }
    mongoc_init();
    mongoc_client_t* raw = mongoc_client_new(uri.c_str());
    if ((nullptr == raw) || !GroupByBenchEnsureLoaded(raw, count))
    {
        return 1;
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // The filter is exact without the mixed-type filter, so the grouping
    // over it goes to the server too; with the default keys a filter is a
    // wider one the engine checks again, and the grouping stays with it.
    SQLHDBC on = GroupByBenchConnect(env, uri, "EnablePassdownOptimization=1;EnableMixedTypeFilter=0;");
    SQLHDBC defaults = GroupByBenchConnect(env, uri, "");
    SQLHDBC off = GroupByBenchConnect(env, uri, "EnablePassdownOptimization=0;");

    std::vector<GroupByBenchLoop> loops(4);
    loops[0].m_name = "bare libmongoc pipeline";
    loops[0].m_pass = [&](size_t& io_sum) { return GroupByBenchBare(raw, io_sum); };
    loops[1].m_name = "SQLFetch, pass-down on";
    loops[1].m_pass = [&](size_t& io_sum) { return GroupByBenchOdbc(on, io_sum); };
    loops[2].m_name = "SQLFetch, default keys";
    loops[2].m_pass = [&](size_t& io_sum) { return GroupByBenchOdbc(defaults, io_sum); };
    loops[3].m_name = "SQLFetch, pass-down off";
    loops[3].m_pass = [&](size_t& io_sum) { return GroupByBenchOdbc(off, io_sum); };
    for (int round = 0; round < rounds; ++round)
    {
        std::printf("round %d:", round + 1);
        // Rotate which goes first, so that none always meets a warm server.
        for (size_t k = 0; k < loops.size(); ++k)
        {
            GroupByBenchLoop& loop = loops[(k + static_cast<size_t>(round)) % loops.size()];
            if (loop.m_refused)
            {
                continue;
            }
            size_t sum = 0;
            const auto start = std::chrono::steady_clock::now();
            const int64_t rows = loop.m_pass(sum);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (rows < 0)
            {
                loop.m_refused = true;
                continue;
            }
            loop.m_times.push_back(took.count());
            loop.m_rows = rows;
            loop.m_checksum = sum;
            std::printf(" %s %.3f s;", loop.m_name, took.count());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("%s: %lld documents, %d rounds, %lld groups\n", s_mode->m_query, static_cast<long long>(count), rounds,
                static_cast<long long>(loops[0].m_rows));
    int status = 0;
    for (GroupByBenchLoop& loop : loops)
    {
        if (loop.m_times.empty())
        {
            std::printf("%s: refused\n", loop.m_name);
            continue;
        }
        const double best = *std::min_element(loop.m_times.begin(), loop.m_times.end());
        const double median = GroupByBenchMedian(loop.m_times);
        const double bareBest = *std::min_element(loops[0].m_times.begin(), loops[0].m_times.end());
        const double bareMedian = GroupByBenchMedian(loops[0].m_times);
        std::printf("%s: best %.3f s, median %.3f s; against the bare pipeline best %.2fx, median %.2fx\n",
                    loop.m_name, best, median, best / bareBest, median / bareMedian);
        if ((loop.m_checksum != loops[0].m_checksum) || (loop.m_rows != loops[0].m_rows))
        {
            std::fprintf(stderr, "%s read other groups than the bare pipeline\n", loop.m_name);
            status = 1;
        }
    }
    if (!loops[1].m_times.empty() && !loops[2].m_times.empty())
    {
        // The default keys against the same statement without the mixed-type filter.
        const double onBest = *std::min_element(loops[1].m_times.begin(), loops[1].m_times.end());
        const double defaultsBest = *std::min_element(loops[2].m_times.begin(), loops[2].m_times.end());
        std::printf("%s against %s: best %.2fx, median %.2fx\n", loops[2].m_name, loops[1].m_name,
                    defaultsBest / onBest, GroupByBenchMedian(loops[2].m_times) / GroupByBenchMedian(loops[1].m_times));
    }
    for (SQLHDBC dbc : {on, defaults, off})
    {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    mongoc_client_destroy(raw);
    mongoc_cleanup();
    return status;
}
