// The cost of one statement and of one connect, beside libmongoc doing the
// same work against the same server:
//   - SQLExecute of a prepared point query (a new parameter value each
//     time, the row fetched into bound columns, the cursor closed) against
//     a libmongoc find of the same filter and a read of the same fields;
//   - SQLPrepare + SQLExecute of the same query, each time anew;
//   - SQLDriverConnect + SQLDisconnect against a libmongoc client, ping
//     and destroy.
// The contenders alternate round by round; each round times a number of
// operations, and each line prints the best and the median round in
// microseconds per operation and their ratio to libmongoc. Wall time:
// the server's work is in both. Asserts nothing about speed.
//
//   stmt_bench [URI [ROUNDS [STATEMENTS [CONNECTS]]]]   (default $DOCODBC_TEST_URI_JAVA, then $DOCODBC_TEST_URI)
// STMT_BENCH_DRIVER names another build of the driver (an earlier one, to
// compare). The one document lives in docodbc_stmt.point, rewritten at start.
#include "bench/common/BenchHelpers.h"
#include "bench/common/BenchLoad.h"
#include "bench/common/BenchOdbc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace {

using TolvaBench::OdbcCheck;
using TolvaBench::OdbcFail;

const char* const STMT_BENCH_DATABASE = "docodbc_stmt";
const char* const STMT_BENCH_COLLECTION = "point";
// The table name repeats STMT_BENCH_COLLECTION, and the order of the columns is the order in which
// StmtBenchBind numbers them, 1 to 5. A change here has to be made there as well.
const char* const STMT_BENCH_QUERY = "SELECT _id, seq, ts, kind, value FROM point WHERE seq >= ?";
// The operations ask for rows from 42 or from 41 upwards. The one stored document has seq 42, so
// both values of the parameter find it.
const int64_t STMT_BENCH_SEQ = 42;

// The row both sides read into.
struct StmtBenchRow
{
    // An ObjectId as text takes 24 hex digits and a terminator, 25 bytes, so 32 are enough.
    char m_id[32];
    SQLBIGINT m_seq;
    SQL_TIMESTAMP_STRUCT m_time;
    char m_kind[32];
    double m_value;
    // One length or indicator per selected column, in select order. The ODBC side alone fills it,
    // through the bindings.
    SQLLEN m_lengths[5];
};

// The collection holds exactly the one document.
bool StmtBenchLoad(mongoc_client_t* in_client)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_client, STMT_BENCH_DATABASE, STMT_BENCH_COLLECTION);
    // The result is ignored on purpose of the flow: a collection that does not exist yet is no
    // obstacle, and a server that cannot be reached shows up in the insert below.
    mongoc_collection_drop(collection, nullptr);
    // No _id is given, so libmongoc adds an ObjectId on insert. StmtBenchMongoFind relies on that
    // type when it reads the field.
    bson_t* document = BCON_NEW("seq", BCON_INT64(STMT_BENCH_SEQ), "ts", BCON_DATE_TIME(1700000000123),
                                "kind", BCON_UTF8("alpha"), "value", BCON_DOUBLE(1.5));
    bson_error_t error;
    // The outcome is kept instead of returned at once, so the document and the collection handle
    // are released on failure too.
    const bool ok = mongoc_collection_insert_one(collection, document, nullptr, nullptr, &error);
    if (!ok)
    {
        std::fprintf(stderr, "insert failed: %s\n", error.message);
    }
    bson_destroy(document);
    mongoc_collection_destroy(collection);
    return ok;
}

// libmongoc: the find of the same filter and projection, the document's
// fields into the row.
int StmtBenchMongoFind(mongoc_collection_t* in_collection, int64_t in_seq, StmtBenchRow& io_row)
{
    // The brace strings open and close a subdocument, giving {"seq": {"$gte": in_seq}}, the
    // counterpart of the WHERE clause in STMT_BENCH_QUERY.
    bson_t* filter = BCON_NEW("seq", "{", "$gte", BCON_INT64(in_seq), "}");
    // _id is not listed because the server returns it unless it is excluded, so the projection
    // covers the same five fields as the SELECT.
    bson_t* options = BCON_NEW("projection", "{", "seq", BCON_BOOL(true), "ts", BCON_BOOL(true), "kind",
                               BCON_BOOL(true), "value", BCON_BOOL(true), "}");
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(in_collection, filter, options, nullptr);
    const bson_t* document = nullptr;
    int rows = 0;
    // The document belongs to the cursor and is valid until the next call, which is why the fields
    // are copied into the row. A find that fails ends the loop with 0 rows, and expectOne in main
    // then stops the run.
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t field;
        if (bson_iter_init_find(&field, document, "_id"))
        {
            bson_oid_to_string(bson_iter_oid(&field), io_row.m_id);
        }
        if (bson_iter_init_find(&field, document, "seq"))
        {
            io_row.m_seq = bson_iter_as_int64(&field);
        }
        if (bson_iter_init_find(&field, document, "ts"))
        {
            const int64_t millis = bson_iter_date_time(&field);
            // Keeps just the seconds of the minute: 1700000000123 / 1000 = 1700000000, and that %
            // 60 = 20. The other members of m_time are left as they were.
            io_row.m_time.second = static_cast<SQLUSMALLINT>(millis / 1000 % 60);
        }
        if (bson_iter_init_find(&field, document, "kind"))
        {
            uint32_t size = 0;
            const char* text = bson_iter_utf8(&field, &size);
            // Cuts the text to 31 bytes so that the terminator written below stays inside m_kind.
            size = std::min<uint32_t>(size, sizeof(io_row.m_kind) - 1);
            std::memcpy(io_row.m_kind, text, size);
            io_row.m_kind[size] = '\0';
        }
        if (bson_iter_init_find(&field, document, "value"))
        {
            io_row.m_value = bson_iter_as_double(&field);
        }
        ++rows;
    }
    mongoc_cursor_destroy(cursor);
    bson_destroy(options);
    bson_destroy(filter);
    return rows;
}

// ODBC keeps the addresses given here and uses them at execute and fetch, so the row, the
// parameter and its length must outlive the statement's use. Both statements in main bind the same
// variables, which works because they run one after the other.
void StmtBenchBind(SQLHSTMT in_stmt, StmtBenchRow& io_row, SQLBIGINT& io_parameter, SQLLEN& io_parameterLength)
{
    SQLBindCol(in_stmt, 1, SQL_C_CHAR, io_row.m_id, sizeof(io_row.m_id), &io_row.m_lengths[0]);
    SQLBindCol(in_stmt, 2, SQL_C_SBIGINT, &io_row.m_seq, 0, &io_row.m_lengths[1]);
    SQLBindCol(in_stmt, 3, SQL_C_TYPE_TIMESTAMP, &io_row.m_time, 0, &io_row.m_lengths[2]);
    SQLBindCol(in_stmt, 4, SQL_C_CHAR, io_row.m_kind, sizeof(io_row.m_kind), &io_row.m_lengths[3]);
    SQLBindCol(in_stmt, 5, SQL_C_DOUBLE, &io_row.m_value, 0, &io_row.m_lengths[4]);
    OdbcCheck(SQLBindParameter(in_stmt, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &io_parameter, 0,
                                    &io_parameterLength),
                   SQL_HANDLE_STMT, in_stmt, "SQLBindParameter");
}

// Fetches the rows of an executed statement and closes its cursor.
int StmtBenchFetchAll(SQLHSTMT in_stmt)
{
    int rows = 0;
    SQLRETURN result = SQL_SUCCESS;
    // SQL_NO_DATA is the one normal end of the loop. Any other unsuccessful code goes to OdbcFail,
    // so an error is not mistaken for a short result.
    while (SQL_SUCCEEDED(result = SQLFetch(in_stmt)))
    {
        ++rows;
    }
    if (SQL_NO_DATA != result)
    {
        OdbcFail(SQL_HANDLE_STMT, in_stmt, "SQLFetch");
    }
    // SQL_CLOSE ends the cursor but keeps the prepared query and the bindings, which lets the next
    // SQLExecute run on the same handle without binding again.
    SQLFreeStmt(in_stmt, SQL_CLOSE);
    return rows;
}

// Microseconds per operation of one round of in_count operations.
double StmtBenchRound(int in_count, const std::function<void(int)>& in_operation)
{
    // The clock spans the whole round rather than one operation, so reading it costs next to
    // nothing per operation. The index restarts at 0 each round, which gives every round the same
    // sequence of parameters.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < in_count; ++i)
    {
        in_operation(i);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // in_count must be positive; main refuses other values. For example, 0.25 s for 1000
    // operations is 250 microseconds each.
    return took.count() * 1e6 / in_count;
}

// m_rounds starts empty and gains one figure per round in StmtBenchCompare. The operation receives
// its index within the round and may ignore it.
struct StmtBenchContender
{
    const char* m_name;
    std::function<void(int)> m_operation;
    std::vector<double> m_rounds;
};

// Alternates the contenders for in_rounds rounds (the order turns each
// round) and prints each against the first.
void StmtBenchCompare(const char* in_title, int in_rounds, int in_count, std::vector<StmtBenchContender>& io_contenders)
{
    for (StmtBenchContender& contender : io_contenders)
    {
        contender.m_operation(0); // warm
    }
    for (int round = 0; round < in_rounds; ++round)
    {
        for (size_t k = 0; k < io_contenders.size(); ++k)
        {
            // With three contenders, round 0 runs 0, 1, 2 and round 1 runs 2, 1, 0. A slow drift
            // of the server or machine is thus spread over them instead of falling on the last.
            const size_t which = (0 == round % 2) ? k : io_contenders.size() - 1 - k;
            io_contenders[which].m_rounds.push_back(StmtBenchRound(in_count, io_contenders[which].m_operation));
        }
    }
    std::printf("%s (%d rounds of %d)\n", in_title, in_rounds, in_count);
    // Contender 0 is the base, so its own ratios print as 1.00x and the libmongoc entry has to
    // stay first in both lists. At least one round is needed, or there is no minimum to take.
    const double baseBest = *std::min_element(io_contenders[0].m_rounds.begin(), io_contenders[0].m_rounds.end());
    const double baseMedian = TolvaBench::Median(io_contenders[0].m_rounds);
    for (const StmtBenchContender& contender : io_contenders)
    {
        const double best = *std::min_element(contender.m_rounds.begin(), contender.m_rounds.end());
        const double median = TolvaBench::Median(contender.m_rounds);
        std::printf("  %-34s best %9.1f us, median %9.1f us   %6.2fx / %6.2fx\n", contender.m_name, best, median,
                    best / baseBest, median / baseMedian);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string uri = TolvaBench::ServerUri(argc, argv);
    const int rounds = (argc > 2) ? std::atoi(argv[2]) : 7;
    const int statements = (argc > 3) ? std::atoi(argv[3]) : 1000;
    const int connects = (argc > 4) ? std::atoi(argv[4]) : 50;
    // atoi gives 0 for text that is not a number, so such arguments end in the usage message as
    // well.
    if (uri.empty() || (rounds <= 0) || (statements <= 0) || (connects <= 0))
    {
        std::fprintf(stderr, "usage: stmt_bench URI [ROUNDS [STATEMENTS [CONNECTS]]] (or set DOCODBC_TEST_URI_JAVA)\n");
        return 2;
    }
    const char* driverOverride = std::getenv("STMT_BENCH_DRIVER");
    // The environment variable wins. Without it the macro of the same name, which is set by the
    // build, supplies the driver.
    const std::string driver = (nullptr != driverOverride) ? driverOverride : STMT_BENCH_DRIVER;
    mongoc_init();
    mongoc_client_t* raw = mongoc_client_new(uri.c_str());
    // libmongoc returns null for a URI it cannot parse and connects lazily, so an unreachable
    // server is first noticed by the insert in StmtBenchLoad.
    if ((nullptr == raw) || !StmtBenchLoad(raw))
    {
        return 1;
    }
    mongoc_collection_t* collection = mongoc_client_get_collection(raw, STMT_BENCH_DATABASE, STMT_BENCH_COLLECTION);

    std::string hosts = uri.substr(std::string("mongodb://").size());
    hosts = hosts.substr(0, hosts.find_first_of("/?"));
    const std::string connection = "DRIVER=" + driver + ";SERVER=" + hosts.substr(0, hosts.rfind(':')) +
                                   ";PORT=" + hosts.substr(hosts.rfind(':') + 1) + ";DATABASE=" + STMT_BENCH_DATABASE +
                                   ";";
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The ODBC version has to be declared on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // Shared by the long-lived connection and the timed connects, so both use the same connection
    // string. NOPROMPT keeps the driver manager from opening a dialog.
    auto connect = [&](SQLHDBC in_dbc) {
        OdbcCheck(SQLDriverConnect(in_dbc, nullptr,
                                        reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                       SQL_HANDLE_DBC, in_dbc, "SQLDriverConnect");
    };
    connect(dbc);
    std::printf("driver %s, server %s\n", driver.c_str(), uri.c_str());

    StmtBenchRow row{};
    // Bound by address: the operations below assign a new value here before they execute, with no
    // new call to SQLBindParameter.
    SQLBIGINT parameter = STMT_BENCH_SEQ;
    SQLLEN parameterLength = 0;
    SQLHSTMT prepared = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &prepared);
    StmtBenchBind(prepared, row, parameter, parameterLength);
    SQLCHAR* query = reinterpret_cast<SQLCHAR*>(const_cast<char*>(STMT_BENCH_QUERY));
    OdbcCheck(SQLPrepare(prepared, query, SQL_NTS), SQL_HANDLE_STMT, prepared, "SQLPrepare");
    // A second handle for the case that prepares each time, so that it does not replace the query
    // prepared once on the other.
    SQLHSTMT direct = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &direct);
    StmtBenchBind(direct, row, parameter, parameterLength);

    // Each operation reads the one row: the values alternate below it.
    auto expectOne = [](int in_rows, const char* in_what) {
        // A wrong row count ends the program, because the time of an operation that read nothing
        // would not be comparable.
        if (1 != in_rows)
        {
            std::fprintf(stderr, "%s read %d rows, not 1\n", in_what, in_rows);
            std::exit(4);
        }
    };
    std::vector<StmtBenchContender> statementsCompared{
        {"libmongoc find + read",
         [&](int in_i) { expectOne(StmtBenchMongoFind(collection, STMT_BENCH_SEQ - (in_i % 2), row), "find"); },
         {}},
        {"SQLExecute (prepared once)",
         [&](int in_i) {
             // Alternates 42 and 41 by the parity of the index, in step with the libmongoc
             // operation above, so successive executions do not carry the same value.
             parameter = STMT_BENCH_SEQ - (in_i % 2);
             OdbcCheck(SQLExecute(prepared), SQL_HANDLE_STMT, prepared, "SQLExecute");
             expectOne(StmtBenchFetchAll(prepared), "SQLExecute");
         },
         {}},
        {"SQLPrepare + SQLExecute",
         [&](int in_i) {
             parameter = STMT_BENCH_SEQ - (in_i % 2);
             OdbcCheck(SQLPrepare(direct, query, SQL_NTS), SQL_HANDLE_STMT, direct, "SQLPrepare");
             OdbcCheck(SQLExecute(direct), SQL_HANDLE_STMT, direct, "SQLExecute");
             expectOne(StmtBenchFetchAll(direct), "SQLPrepare + SQLExecute");
         },
         {}},
    };
    StmtBenchCompare("one point query, fetched and closed", rounds, statements, statementsCompared);

    std::vector<StmtBenchContender> connectsCompared{
        {"libmongoc client + ping + destroy",
         [&](int) {
             // Creating a client opens no connection by itself. The ping forces one, which makes
             // this operation comparable to SQLDriverConnect.
             mongoc_client_t* client = mongoc_client_new(uri.c_str());
             bson_t* ping = BCON_NEW("ping", BCON_INT32(1));
             bson_error_t error;
             if (!mongoc_client_command_simple(client, "admin", ping, nullptr, nullptr, &error))
             {
                 std::fprintf(stderr, "ping failed: %s\n", error.message);
                 std::exit(5);
             }
             bson_destroy(ping);
             mongoc_client_destroy(client);
         },
         {}},
        {"SQLDriverConnect + SQLDisconnect",
         [&](int) {
             // A fresh handle on the shared environment. Allocating and freeing it is part of the
             // measured time, as creating and destroying the client is on the other side.
             SQLHDBC another = SQL_NULL_HDBC;
             SQLAllocHandle(SQL_HANDLE_DBC, env, &another);
             connect(another);
             SQLDisconnect(another);
             SQLFreeHandle(SQL_HANDLE_DBC, another);
         },
         {}},
    };
    StmtBenchCompare("connect and disconnect", rounds, connects, connectsCompared);

    // Teardown goes from the inside out: statements before the disconnect, then connection and
    // environment; on the other side the collection before its client, and mongoc_cleanup last.
    SQLFreeHandle(SQL_HANDLE_STMT, direct);
    SQLFreeHandle(SQL_HANDLE_STMT, prepared);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    mongoc_collection_destroy(collection);
    mongoc_client_destroy(raw);
    mongoc_cleanup();
    return 0;
}
