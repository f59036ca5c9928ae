// The catalog functions as unixODBC's clients call them: their argument
// checks, and the parameter lists that reach the data engine, which the
// test store writes down one line per call. The test store offers catalogs
// and answers a null catalog with the empty filter.
#include "dm_client.h"

#include <dirent.h>
#include <fstream>
#include <functional>

using namespace DMTest;

namespace {

// Drives the catalog functions from tables of lambdas, each with its expected outcome beside it.
// Accepted calls are judged by their column count and by the line they add to a log file, which is
// read and emptied after every call so that a line belongs to exactly one case. Rejected calls are
// judged by their SQLSTATE, on a connection whose settings provoke the check. The last test reads
// the driver's trace to tell wide and narrow entry points apart. The helper here casts away const,
// because the ODBC prototypes take writable text even for input.
SQLCHAR* CatalogDMText(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

// The lines the data engine wrote since the last call.
std::vector<std::string> CatalogDMTakeLog(const std::string& in_path)
{
    // A log that does not exist yet gives an empty list, as the stream fails to open and the loop
    // never runs.
    std::vector<std::string> lines;
    std::ifstream log(in_path);
    for (std::string line; std::getline(log, line);)
    {
        lines.push_back(line);
    }
    log.close();
    // Opening with trunc and dropping the stream at once empties the file, so the next call
    // returns only newer lines.
    std::ofstream(in_path, std::ios::trunc);
    return lines;
}

} // namespace

// Sends one valid call per case over a single statement and compares the complete text the engine
// received, which shows the order, nulls and defaults of the parameters at once.
TEST(CatalogThroughTheDriverManager, TheParameterListsThatReachTheEngine)
{
    InFreshProcess([] {
        TempDir logDir;
        const std::string logPath = logDir.File("catalog.log");
        // The last argument makes the call replace a value inherited from the environment.
        setenv("ODBCTEST_CATALOG_LOG", logPath.c_str(), 1);
        StatementClient client;
        // The NUL is at index 5 while the call passes a length of 9, so the expected "TABLE" shows
        // that x, y and z are dropped although the length covers them.
        SQLWCHAR wideTypes[] = {'T', 'A', 'B', 'L', 'E', 0, 'x', 'y', 'z'};
        SQLWCHAR wideTable[] = {'t', 0};
        struct Case
        {
            const char* m_what;
            // A std::function and not a plain function pointer, because the SQLTablesW case
            // captures the two wide buffers by reference.
            std::function<SQLRETURN(SQLHSTMT)> m_call;
            SQLSMALLINT m_columns;
            const char* m_line;
        };
        // A line starts with a number for the kind of request and lists the arguments in order,
        // with <null> for a null one. "0||<null>|t%|TABLE|" thus has an empty catalog, a null
        // schema, the table pattern and the type. SQLTables with catalog "%" and empty schema and
        // table is a request of its own, 1 and not 0. SQLForeignKeys differs from the others in
        // that its null catalogs stay <null>.
        const Case cases[] = {
            {"SQLTables",
             [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, CatalogDMText("t%"), SQL_NTS, CatalogDMText("TABLE"), SQL_NTS); },
             5, "0||<null>|t%|TABLE|esc=\\|quote=\"|id=0"},
            {"SQLTables catalogs",
             [](SQLHSTMT s) { return SQLTables(s, CatalogDMText("%"), SQL_NTS, CatalogDMText(""), 0, CatalogDMText(""), 0, nullptr, 0); },
             5, "1|%|||<null>|esc=\\|quote=\"|id=0"},
            {"SQLTablesW types cut at the first NUL",
             [&](SQLHSTMT s) { return SQLTablesW(s, nullptr, 0, nullptr, 0, wideTable, SQL_NTS, wideTypes, 9); },
             5, "0||<null>|t|TABLE|esc=\\|quote=\"|id=0"},
            {"SQLColumns empty catalog",
             [](SQLHSTMT s) { return SQLColumns(s, CatalogDMText(""), 0, nullptr, 0, CatalogDMText("t"), SQL_NTS, CatalogDMText("c%"), SQL_NTS); },
             19, "5||<null>|t|c%|esc=\\|quote=\"|id=0"},
            {"SQLColumnPrivileges",
             [](SQLHSTMT s) { return SQLColumnPrivileges(s, nullptr, 0, nullptr, 0, CatalogDMText("t"), SQL_NTS, CatalogDMText("c"), SQL_NTS); },
             8, "6||<null>|t|c|esc=\\|quote=\"|id=0"},
            {"SQLForeignKeys",
             [](SQLHSTMT s) { return SQLForeignKeys(s, nullptr, 0, nullptr, 0, CatalogDMText("pk"), SQL_NTS, nullptr, 0, nullptr, 0, CatalogDMText("fk"), SQL_NTS); },
             14, "7|<null>|<null>|pk|<null>|<null>|fk|esc=\\|quote=\"|id=0"},
            {"SQLPrimaryKeys",
             [](SQLHSTMT s) { return SQLPrimaryKeys(s, nullptr, 0, CatalogDMText("s"), SQL_NTS, CatalogDMText("t"), SQL_NTS); },
             6, "8||s|t|esc=\\|quote=\"|id=0"},
            {"SQLSpecialColumns",
             [](SQLHSTMT s) { return SQLSpecialColumns(s, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, CatalogDMText("t"), SQL_NTS, SQL_SCOPE_SESSION, SQL_NULLABLE); },
             8, "9|1||<null>|t|2|1|esc=\\|quote=\"|id=0"},
            {"SQLStatistics",
             [](SQLHSTMT s) { return SQLStatistics(s, nullptr, 0, nullptr, 0, CatalogDMText("t"), SQL_NTS, SQL_INDEX_ALL, SQL_ENSURE); },
             13, "10||<null>|t|1|1|esc=\\|quote=\"|id=0"},
            {"SQLProcedures",
             [](SQLHSTMT s) { return SQLProcedures(s, nullptr, 0, nullptr, 0, CatalogDMText("p%"), SQL_NTS); },
             8, "11||<null>|p%|esc=\\|quote=\"|id=0"},
            {"SQLProcedureColumns",
             [](SQLHSTMT s) { return SQLProcedureColumns(s, nullptr, 0, nullptr, 0, CatalogDMText("p"), SQL_NTS, CatalogDMText("c"), SQL_NTS); },
             21, "12||<null>|p|c|esc=\\|quote=\"|id=0"},
            {"SQLTablePrivileges",
             [](SQLHSTMT s) { return SQLTablePrivileges(s, nullptr, 0, nullptr, 0, CatalogDMText("t"), SQL_NTS); },
             7, "4||<null>|t|esc=\\|quote=\"|id=0"},
            {"SQLGetTypeInfo",
             [](SQLHSTMT s) { return SQLGetTypeInfo(s, SQL_ALL_TYPES); },
             20, "13|0|esc=\\|quote=\"|id=0"},
        };
        // Drops whatever was logged while connecting, so the first case starts with an empty log.
        CatalogDMTakeLog(logPath);
        for (const Case& c : cases)
        {
            EXPECT_EQ(SQL_SUCCESS, c.m_call(client.m_stmt)) << c.m_what << ": " << client.StmtStates();
            SQLSMALLINT columns = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(client.m_stmt, &columns)) << c.m_what;
            EXPECT_EQ(c.m_columns, columns) << c.m_what;
            // The whole list is compared, so a call that logs nothing or logs twice fails as well.
            EXPECT_EQ(std::vector<std::string>({c.m_line}), CatalogDMTakeLog(logPath)) << c.m_what;
            // All cases share the statement, and a cursor left open would make the next catalog
            // call fail with 24000.
            EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt)) << c.m_what;
        }
        unsetenv("ODBCTEST_CATALOG_LOG");
    });
}

// Each call has one thing wrong with it and must fail with the state for that fault.
TEST(CatalogThroughTheDriverManager, TheArgumentChecks)
{
    struct Case
    {
        const char* m_what;
        // Appended to the connection string, to give the store the limit or missing feature the
        // case relies on.
        const char* m_connection;
        std::function<SQLRETURN(SQLHSTMT)> m_call;
        const char* m_state;
    };
    // The length -7 is neither a count nor SQL_NTS, which is -3. With MAXNAME=2 the three
    // characters of "abc" are one too many, whereas MAXNAME=8 lets "t%" through the length check,
    // so that the missing escape is what gets reported.
    const Case cases[] = {
        {"a table name that must be given", "",
         [](SQLHSTMT s) { return SQLPrimaryKeys(s, nullptr, 0, nullptr, 0, nullptr, 0); }, "HY009"},
        {"a negative length", "",
         [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, CatalogDMText("t"), -7, nullptr, 0); }, "HY090"},
        {"a name longer than the store's", "MAXNAME=2;",
         [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, CatalogDMText("abc"), SQL_NTS, nullptr, 0); },
         "HY090"},
        {"a pattern without an escape", "ESCAPE=none;MAXNAME=8;",
         [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, CatalogDMText("t%"), SQL_NTS, nullptr, 0); },
         "22019"},
        {"a catalog the store does not have", "NOCATALOG=1;",
         [](SQLHSTMT s) { return SQLColumns(s, CatalogDMText("c"), SQL_NTS, nullptr, 0, CatalogDMText("t"), SQL_NTS, nullptr, 0); },
         "HYC00"},
    };
    for (const Case& c : cases)
    {
        // The settings belong to the connection, so every case connects anew and cannot inherit
        // those of the case before.
        InFreshProcess([&c] {
            Client client;
            ASSERT_EQ(SQL_SUCCESS, client.Connect(std::string("DRIVER={DocODBC Test};SERVER=here;") + c.m_connection));
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &stmt));
            EXPECT_EQ(SQL_ERROR, c.m_call(stmt)) << c.m_what;
            EXPECT_EQ(c.m_state, States(Records(SQL_HANDLE_STMT, stmt))) << c.m_what;
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            SQLDisconnect(client.m_dbc);
        });
    }
}

// Calls the wide and narrow forms side by side and expects each to be traced under the name the
// application used.
TEST(CatalogThroughTheDriverManager, EachFormLogsUnderItsOwnName)
{
    InFreshProcess([] {
        TempDir logs;
        const std::string settings = logs.File("tolva.ini");
        // The settings file lies in the directory it names for the logs, so the scan below reads
        // it too; it contains none of the texts searched for.
        WriteWholeFile(settings, "[Driver]\nLogLevel=TRACE\nLogPath=" + logs.Path() + "\n");
        setenv("TOLVAINI", settings.c_str(), 1);
        {
            // The inner block ends the client's life before the log files are read.
            StatementClient client;
            SQLWCHAR table[] = {'t', 0};
            // Return codes are ignored in this block, as only the trace entries matter; the cursor
            // is closed after each call so that the next one can run.
            SQLColumnsW(client.m_stmt, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
            SQLCloseCursor(client.m_stmt);
            SQLSpecialColumnsW(client.m_stmt, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, table, SQL_NTS, SQL_SCOPE_SESSION,
                               SQL_NULLABLE);
            SQLCloseCursor(client.m_stmt);
            SQLColumns(client.m_stmt, nullptr, 0, nullptr, 0, CatalogDMText("t"), SQL_NTS, nullptr, 0);
            SQLCloseCursor(client.m_stmt);
        }
        std::string text;
        // A directory that cannot be opened leaves the text empty, and all three searches below
        // then fail.
        if (DIR* directory = opendir(logs.Path().c_str()))
        {
            while (const dirent* entry = readdir(directory))
            {
                // Skips "." and "..", which readdir also lists, along with hidden files.
                if ('.' != entry->d_name[0])
                {
                    text += ToolsTest::ReadWholeFile(logs.File(entry->d_name));
                }
            }
            closedir(directory);
        }
        for (const char* name : {"SQLColumnsW", "SQLSpecialColumnsW", "SQLColumns"})
        {
            // The colon right after the name keeps the entries apart: a trace of SQLColumnsW does
            // not satisfy the search for SQLColumns, and the "::" in front excludes
            // SQLSpecialColumnsW from the search for SQLColumnsW.
            EXPECT_NE(std::string::npos, text.find(std::string("::CInterface::") + name + ": +++++ enter"))
                << name << "\n" << text;
        }
        unsetenv("TOLVAINI");
    });
}
