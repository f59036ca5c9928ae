// The cost of fetching a test result of the test store's driver: rows of
// ten columns (three integers, three doubles, four 20-character texts)
// through SQLFetch with bound columns (rowsets of 1 and 100, column- and
// row-wise, and with the result offering bulk fetch) and through
// SQLGetData. Each way runs through unixODBC and again against the
// driver's own exports, so that the driver manager's share shows, and
// through unixODBC with SQLite's ODBC driver over a table of the same
// rows, for comparison. Prints nanoseconds of the fetching
// thread's processor time per cell (a call of SQLGetData reads one cell),
// so that a busy machine disturbs the figures less: the best and the median
// of the rounds, in which the contenders take turns pass by pass. Asserts
// nothing about speed.
//
//   fetch_bench [rows [both|dm|driver [rounds]]]
// With "dm" or "driver" only that half of this driver runs. The variable
// FETCH_BENCH_DRIVER_PATH names another build of the test driver instead;
// FETCH_BENCH_BEFORE names another build to run beside it through
// unixODBC (an earlier one, to compare); FETCH_BENCH_SQLITE the SQLite ODBC
// driver (by default Debian's libsqlite3odbc.so; "none" leaves it out);
// FETCH_BENCH_CASE runs only the cases whose names hold its text.
#include "bench/common/BenchHelpers.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The ODBC functions the bench calls, from libodbc or from the driver.
struct FetchBenchApi
{
    SQLRETURN (*AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    SQLRETURN (*SetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*DriverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                               SQLUSMALLINT);
    SQLRETURN (*ExecDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    SQLRETURN (*SetStmtAttr)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*BindCol)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*Fetch)(SQLHSTMT);
    SQLRETURN (*GetData)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*CloseCursor)(SQLHSTMT);
    SQLRETURN (*FreeHandle)(SQLSMALLINT, SQLHANDLE);
    SQLRETURN (*FreeStmt)(SQLHSTMT, SQLUSMALLINT);
    SQLRETURN (*Disconnect)(SQLHDBC);
    SQLRETURN (*GetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                            SQLSMALLINT*);
};

template <typename F>
void FetchBenchLoad(void* in_library, const char* in_name, F& out_function)
{
    out_function = reinterpret_cast<F>(dlsym(in_library, in_name));
    if (nullptr == out_function)
    {
        std::fprintf(stderr, "missing %s\n", in_name);
        std::exit(2);
    }
}

FetchBenchApi FetchBenchOpen(const char* in_library)
{
    void* library = dlopen(in_library, RTLD_NOW | RTLD_LOCAL);
    if (nullptr == library)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", in_library, dlerror());
        std::exit(2);
    }
    FetchBenchApi api;
    FetchBenchLoad(library, "SQLAllocHandle", api.AllocHandle);
    FetchBenchLoad(library, "SQLSetEnvAttr", api.SetEnvAttr);
    FetchBenchLoad(library, "SQLDriverConnect", api.DriverConnect);
    FetchBenchLoad(library, "SQLExecDirect", api.ExecDirect);
    FetchBenchLoad(library, "SQLSetStmtAttr", api.SetStmtAttr);
    FetchBenchLoad(library, "SQLBindCol", api.BindCol);
    FetchBenchLoad(library, "SQLFetch", api.Fetch);
    FetchBenchLoad(library, "SQLGetData", api.GetData);
    FetchBenchLoad(library, "SQLCloseCursor", api.CloseCursor);
    FetchBenchLoad(library, "SQLFreeHandle", api.FreeHandle);
    FetchBenchLoad(library, "SQLFreeStmt", api.FreeStmt);
    FetchBenchLoad(library, "SQLDisconnect", api.Disconnect);
    FetchBenchLoad(library, "SQLGetDiagRec", api.GetDiagRec);
    return api;
}

void FetchBenchCheck(SQLRETURN in_result, const char* in_what)
{
    if (!SQL_SUCCEEDED(in_result))
    {
        std::fprintf(stderr, "%s failed (%d)\n", in_what, static_cast<int>(in_result));
        std::exit(3);
    }
}

const int FETCH_BENCH_COLUMNS = 10;

// The processor time of the calling thread: the work of a synchronous fetch
// loop, without the time other processes of a busy machine take.
double FetchBenchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One row as the row-wise layout binds it.
struct FetchBenchRow
{
    SQLINTEGER m_integers[3];
    SQLLEN m_integerLengths[3];
    double m_doubles[3];
    SQLLEN m_doubleLengths[3];
    char m_texts[4][24];
    SQLLEN m_textLengths[4];
};

enum FetchBenchWay
{
    BOUND_COLUMN_WISE,
    BOUND_ROW_WISE,
    GET_DATA
};

// Seconds for one pass over the result.
double FetchBenchPass(const FetchBenchApi& in_api, SQLHDBC in_dbc, const std::string& in_query, FetchBenchWay in_way,
                      SQLULEN in_rowset, long in_rows)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    FetchBenchCheck(in_api.AllocHandle(SQL_HANDLE_STMT, in_dbc, &stmt), "SQLAllocHandle");
    FetchBenchCheck(in_api.SetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(in_rowset), 0),
                    "SQL_ATTR_ROW_ARRAY_SIZE");
    std::vector<FetchBenchRow> rows(in_rowset);
    std::vector<SQLINTEGER> integers(3 * in_rowset);
    std::vector<double> doubles(3 * in_rowset);
    std::vector<char> texts(4 * 24 * in_rowset);
    std::vector<SQLLEN> lengths(FETCH_BENCH_COLUMNS * in_rowset);
    SQLULEN fetched = 0;
    FetchBenchCheck(in_api.SetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), "SQL_ATTR_ROWS_FETCHED_PTR");
    FetchBenchCheck(in_api.ExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_query.c_str())), SQL_NTS),
                    "SQLExecDirect");
    if (BOUND_ROW_WISE == in_way)
    {
        FetchBenchCheck(in_api.SetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE,
                                           reinterpret_cast<SQLPOINTER>(sizeof(FetchBenchRow)), 0),
                        "SQL_ATTR_ROW_BIND_TYPE");
        FetchBenchRow& first = rows[0];
        for (int c = 0; c < 3; ++c)
        {
            in_api.BindCol(stmt, static_cast<SQLUSMALLINT>(1 + c), SQL_C_SLONG, &first.m_integers[c], 0,
                           &first.m_integerLengths[c]);
            in_api.BindCol(stmt, static_cast<SQLUSMALLINT>(4 + c), SQL_C_DOUBLE, &first.m_doubles[c], 0,
                           &first.m_doubleLengths[c]);
        }
        for (int c = 0; c < 4; ++c)
        {
            in_api.BindCol(stmt, static_cast<SQLUSMALLINT>(7 + c), SQL_C_CHAR, first.m_texts[c], 24,
                           &first.m_textLengths[c]);
        }
    }
    else if (BOUND_COLUMN_WISE == in_way)
    {
        for (int c = 0; c < 3; ++c)
        {
            in_api.BindCol(stmt, static_cast<SQLUSMALLINT>(1 + c), SQL_C_SLONG, &integers[c * in_rowset], 0,
                           &lengths[c * in_rowset]);
            in_api.BindCol(stmt, static_cast<SQLUSMALLINT>(4 + c), SQL_C_DOUBLE, &doubles[c * in_rowset], 0,
                           &lengths[(3 + c) * in_rowset]);
        }
        for (int c = 0; c < 4; ++c)
        {
            in_api.BindCol(stmt, static_cast<SQLUSMALLINT>(7 + c), SQL_C_CHAR, &texts[c * 24 * in_rowset], 24,
                           &lengths[(6 + c) * in_rowset]);
        }
    }
    long seen = 0;
    const double start = FetchBenchThreadSeconds();
    while (SQL_NO_DATA != in_api.Fetch(stmt))
    {
        if (GET_DATA == in_way)
        {
            SQLINTEGER integer = 0;
            double real = 0;
            char text[24];
            SQLLEN length = 0;
            for (SQLUSMALLINT c = 1; c <= 3; ++c)
            {
                in_api.GetData(stmt, c, SQL_C_SLONG, &integer, 0, &length);
            }
            for (SQLUSMALLINT c = 4; c <= 6; ++c)
            {
                in_api.GetData(stmt, c, SQL_C_DOUBLE, &real, 0, &length);
            }
            for (SQLUSMALLINT c = 7; c <= 10; ++c)
            {
                in_api.GetData(stmt, c, SQL_C_CHAR, text, sizeof(text), &length);
            }
        }
        seen += static_cast<long>(fetched);
    }
    const double took = FetchBenchThreadSeconds() - start;
    if (seen != in_rows)
    {
        std::fprintf(stderr, "fetched %ld rows of %ld\n", seen, in_rows);
        std::exit(4);
    }
    in_api.CloseCursor(stmt);
    in_api.FreeHandle(SQL_HANDLE_STMT, stmt);
    return took;
}

struct FetchBenchCase
{
    const char* m_name;
    FetchBenchWay m_way;
    SQLULEN m_rowset;
    // The test result offers bulk fetch: rowsets go through the bulk converters.
    bool m_bulk;
};

const FetchBenchCase FETCH_BENCH_CASES[] = {
    {"bound, rowset 1, column-wise", BOUND_COLUMN_WISE, 1, false},
    {"bound, rowset 1, row-wise", BOUND_ROW_WISE, 1, false},
    {"bound, rowset 100, column-wise", BOUND_COLUMN_WISE, 100, false},
    {"bound, rowset 100, row-wise", BOUND_ROW_WISE, 100, false},
    {"bound, rowset 100, column-wise, bulk", BOUND_COLUMN_WISE, 100, true},
    {"bound, rowset 100, row-wise, bulk", BOUND_ROW_WISE, 100, true},
    {"SQLGetData, rowset 1", GET_DATA, 1, false},
};
const int FETCH_BENCH_CASE_COUNT = sizeof(FETCH_BENCH_CASES) / sizeof(FETCH_BENCH_CASES[0]);

// One contender's child process: it connects once, then runs one pass of
// the case the parent names on its pipe and answers with the seconds, until
// the pipe closes.
struct FetchBenchChild
{
    const char* m_name;
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    // By case, the seconds of each round.
    std::vector<std::vector<double>> m_seconds;
};

void FetchBenchServeChild(const char* in_library, const char* in_connection, long in_rows, int in_requests,
                          int in_answers, const std::string& in_query)
{
    // Without a driver manager the driver still wants the installer library
    // in the process and the load call a driver manager makes first.
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    const FetchBenchApi api = FetchBenchOpen(in_library);
    if (nullptr == std::strstr(in_library, "libodbc.so"))
    {
        void* driver = dlopen(in_library, RTLD_NOW | RTLD_LOCAL);
        void (*load)() = reinterpret_cast<void (*)()>(dlsym(driver, "SQLDriverLoad"));
        if (nullptr != load)
        {
            load();
        }
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    FetchBenchCheck(api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), "SQLAllocHandle(ENV)");
    FetchBenchCheck(api.SetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                    "SQL_ATTR_ODBC_VERSION");
    FetchBenchCheck(api.AllocHandle(SQL_HANDLE_DBC, env, &dbc), "SQLAllocHandle(DBC)");
    SQLCHAR out[512];
    SQLSMALLINT outLength = 0;
    SQLCHAR* connection = reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_connection));
    const SQLRETURN connected =
        api.DriverConnect(dbc, nullptr, connection, SQL_NTS, out, sizeof(out), &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(connected))
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[512] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        api.GetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, message, sizeof(message), &length);
        std::fprintf(stderr, "SQLDriverConnect: %s %s\n", state, message);
        std::exit(3);
    }
    const std::string query = !in_query.empty()
                                  ? in_query
                                  : "SELECT i1:INTEGER, i2:INTEGER, i3:INTEGER, d1:DOUBLE, d2:DOUBLE, d3:DOUBLE, "
                                    "t1:TEXT20, t2:TEXT20, t3:TEXT20, t4:TEXT20 ROWS " +
                                        std::to_string(in_rows);
    int which = 0;
    while (sizeof(which) == read(in_requests, &which, sizeof(which)))
    {
        const FetchBenchCase& c = FETCH_BENCH_CASES[which];
        const std::string text = (c.m_bulk && in_query.empty()) ? query + " BULK" : query;
        const double seconds = FetchBenchPass(api, dbc, text, c.m_way, c.m_rowset, in_rows);
        if (sizeof(seconds) != write(in_answers, &seconds, sizeof(seconds)))
        {
            std::exit(5);
        }
    }
    api.Disconnect(dbc);
    api.FreeHandle(SQL_HANDLE_DBC, dbc);
    api.FreeHandle(SQL_HANDLE_ENV, env);
}

// The child closes the parent's ends of the pipes of the children before
// it, so that each child sees its own pipe close.
FetchBenchChild FetchBenchStart(const std::vector<FetchBenchChild>& in_before, const char* in_name,
                                const char* in_library, const char* in_connection, long in_rows,
                                const std::string& in_query = std::string())
{
    int requests[2];
    int answers[2];
    if ((0 != pipe(requests)) || (0 != pipe(answers)))
    {
        std::exit(6);
    }
    FetchBenchChild child;
    child.m_name = in_name;
    child.m_pid = fork();
    if (0 == child.m_pid)
    {
        for (const FetchBenchChild& earlier : in_before)
        {
            close(earlier.m_toChild);
            close(earlier.m_fromChild);
        }
        close(requests[1]);
        close(answers[0]);
        FetchBenchServeChild(in_library, in_connection, in_rows, requests[0], answers[1], in_query);
        std::_Exit(0);
    }
    close(requests[0]);
    close(answers[1]);
    child.m_toChild = requests[1];
    child.m_fromChild = answers[0];
    child.m_seconds.assign(FETCH_BENCH_CASE_COUNT, std::vector<double>());
    return child;
}

// One pass of case in_case in the child.
void FetchBenchAsk(FetchBenchChild& io_child, int in_case)
{
    double seconds = 0;
    if ((sizeof(in_case) != write(io_child.m_toChild, &in_case, sizeof(in_case))) ||
        (sizeof(seconds) != read(io_child.m_fromChild, &seconds, sizeof(seconds))))
    {
        std::fprintf(stderr, "the run of %s ended early\n", io_child.m_name);
        std::exit(7);
    }
    io_child.m_seconds[in_case].push_back(seconds);
}

void FetchBenchStop(FetchBenchChild& io_child)
{
    close(io_child.m_toChild);
    close(io_child.m_fromChild);
    int status = 0;
    waitpid(io_child.m_pid, &status, 0);
}

// A SQLite database of the same rows: three integers, three doubles and
// four texts of twenty letters, made by one recursive query.
std::string FetchBenchSqliteDatabase(const FetchBenchApi& in_api, const std::string& in_directory, long in_rows)
{
    const std::string path = in_directory + "/rows.sqlite";
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    in_api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    in_api.SetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    in_api.AllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const std::string connection = "DRIVER={SQLite3 Bench};Database=" + path + ";";
    SQLCHAR out[512];
    SQLSMALLINT outLength = 0;
    FetchBenchCheck(in_api.DriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())),
                                         SQL_NTS, out, sizeof(out), &outLength, SQL_DRIVER_NOPROMPT),
                    "SQLDriverConnect (SQLite)");
    in_api.AllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    const std::string statements[] = {
        "CREATE TABLE rows (i1 INTEGER, i2 INTEGER, i3 INTEGER, d1 DOUBLE, d2 DOUBLE, d3 DOUBLE, t1 VARCHAR(20), "
        "t2 VARCHAR(20), t3 VARCHAR(20), t4 VARCHAR(20))",
        "INSERT INTO rows WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
            std::to_string(in_rows) +
            ") SELECT x, x, x, x + 0.5, x + 0.5, x + 0.5, "
            "substr('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz', x % 26 + 1, 20), "
            "substr('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz', x % 26 + 1, 20), "
            "substr('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz', x % 26 + 1, 20), "
            "substr('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz', x % 26 + 1, 20) FROM n"};
    for (const std::string& statement : statements)
    {
        FetchBenchCheck(in_api.ExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement.c_str())), SQL_NTS),
                        "creating the SQLite rows");
    }
    in_api.FreeHandle(SQL_HANDLE_STMT, stmt);
    in_api.Disconnect(dbc);
    in_api.FreeHandle(SQL_HANDLE_DBC, dbc);
    in_api.FreeHandle(SQL_HANDLE_ENV, env);
    return connection;
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = (argc > 1) ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const std::string which = (argc > 2) ? argv[2] : "both";
    const int rounds = (argc > 3) ? std::atoi(argv[3]) : 5;
    if ((rows <= 0) || (rounds <= 0) || (("both" != which) && ("dm" != which) && ("driver" != which)))
    {
        std::fprintf(stderr, "usage: fetch_bench [rows [both|dm|driver [rounds]]]\n");
        return 2;
    }
    const char* driverOverride = std::getenv("FETCH_BENCH_DRIVER_PATH");
    const std::string driver = (nullptr != driverOverride) ? driverOverride : FETCH_BENCH_DRIVER;
    const char* before = std::getenv("FETCH_BENCH_BEFORE");
    const char* sqliteOverride = std::getenv("FETCH_BENCH_SQLITE");
    const std::string sqlite =
        (nullptr != sqliteOverride) ? sqliteOverride : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    const bool withSqlite = ("none" != sqlite) && (0 == access(sqlite.c_str(), R_OK));
    char directory[] = "/tmp/fetch_bench.XXXXXX";
    if (nullptr == mkdtemp(directory))
    {
        return 1;
    }
    const std::string odbcinst = std::string(directory) + "/odbcinst.ini";
    std::ofstream(odbcinst) << "[DocODBC Test]\nDriver = " << driver << "\n\n[SQLite3 Bench]\nDriver = " << sqlite
                            << "\n\n[DocODBC Before]\nDriver = " << ((nullptr != before) ? before : "") << "\n";
    setenv("ODBCSYSINI", directory, 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    // The contenders run in processes of their own, one pass at a time in
    // turn: every case of every round meets them all under the same load.
    std::vector<FetchBenchChild> children;
    if ("driver" != which)
    {
        children.push_back(
            FetchBenchStart(children, "unixODBC", "libodbc.so.2", "DRIVER={DocODBC Test};SERVER=bench;", rows));
    }
    if ("dm" != which)
    {
        children.push_back(
            FetchBenchStart(children, "own exports", driver.c_str(), "DRIVER={ODBC Test Store};SERVER=bench;", rows));
    }
    if ((nullptr != before) && ("driver" != which))
    {
        children.push_back(
            FetchBenchStart(children, "before", "libodbc.so.2", "DRIVER={DocODBC Before};SERVER=bench;", rows));
    }
    if (withSqlite)
    {
        // Made after the driver's children started: they never see the
        // driver manager loaded before the driver.
        const std::string sqliteConnection =
            FetchBenchSqliteDatabase(FetchBenchOpen("libodbc.so.2"), std::string(directory), rows);
        children.push_back(FetchBenchStart(children, "SQLite", "libodbc.so.2", sqliteConnection.c_str(), rows,
                                           "SELECT i1, i2, i3, d1, d2, d3, t1, t2, t3, t4 FROM rows"));
    }
    // FETCH_BENCH_CASE: only the cases whose name holds the text (for a profiler).
    const char* only = std::getenv("FETCH_BENCH_CASE");
    std::vector<bool> chosen(FETCH_BENCH_CASE_COUNT, true);
    for (int c = 0; (nullptr != only) && (c < FETCH_BENCH_CASE_COUNT); ++c)
    {
        chosen[c] = nullptr != std::strstr(FETCH_BENCH_CASES[c].m_name, only);
    }
    for (int round = 0; round < rounds; ++round)
    {
        for (int c = 0; c < FETCH_BENCH_CASE_COUNT; ++c)
        {
            for (size_t k = 0; chosen[c] && (k < children.size()); ++k)
            {
                // The order turns with the round and the case.
                FetchBenchAsk(children[(k + static_cast<size_t>(round + c)) % children.size()], c);
            }
        }
    }
    for (FetchBenchChild& child : children)
    {
        FetchBenchStop(child);
    }
    unlink((std::string(directory) + "/rows.sqlite").c_str());
    unlink(odbcinst.c_str());
    rmdir(directory);

    const double cells = static_cast<double>(rows) * FETCH_BENCH_COLUMNS;
    std::printf("%ld rows x %d columns, %d rounds, driver %s\n", rows, FETCH_BENCH_COLUMNS, rounds, driver.c_str());
    std::printf("ns per cell (thread CPU time), best / median of the rounds; the ratios to SQLite, best / median\n");
    std::printf("%-38s", "");
    for (const FetchBenchChild& child : children)
    {
        std::printf(" %20s", child.m_name);
    }
    std::printf("\n");
    const FetchBenchChild* lite = withSqlite ? &children.back() : nullptr;
    for (int c = 0; c < FETCH_BENCH_CASE_COUNT; ++c)
    {
        if (!chosen[c])
        {
            continue;
        }
        std::printf("%-38s", FETCH_BENCH_CASES[c].m_name);
        for (const FetchBenchChild& child : children)
        {
            const std::vector<double>& seconds = child.m_seconds[c];
            std::printf("  %8.1f / %8.1f", *std::min_element(seconds.begin(), seconds.end()) * 1e9 / cells,
                        TolvaBench::Median(seconds) * 1e9 / cells);
        }
        std::printf("\n");
        for (const FetchBenchChild& child : children)
        {
            if ((nullptr == lite) || (&child == lite))
            {
                continue;
            }
            const std::vector<double>& seconds = child.m_seconds[c];
            const std::vector<double>& base = lite->m_seconds[c];
            std::printf("%38s  %s vs SQLite: %.2fx / %.2fx\n", "", child.m_name,
                        *std::min_element(seconds.begin(), seconds.end()) / *std::min_element(base.begin(), base.end()),
                        TolvaBench::Median(seconds) / TolvaBench::Median(base));
        }
    }
    return 0;
}
