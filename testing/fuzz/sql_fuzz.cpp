// SQL end to end: a statement of the differential corpus, mutated token by
// token as the input says, prepared, executed with parameter values the
// input gives, fetched and read with SQLGetData in several C types and
// buffer sizes, through the driver's own ODBC entry points, under one of
// several engine settings (pass-down on or off, a join and an aggregation
// algorithm), while a second thread may cancel it. The generated
// collections of the data generator live on the java test server
// (DOCODBC_TEST_URI_JAVA, else one started for the run).
//
// Checks: no crash and no sanitizer report (the build's); no diagnostic of
// an internal fault (an invalid argument, operation, parse tree or tree, a
// logic error, a general error); a cancelled statement ends within a few
// seconds of its first cancel (every statement is cancelled at its query
// time-out when the input gives no earlier cancel).
//
// The input: a settings byte (bit 0 pass-down off, bits 1-3 the join
// algorithm, bits 4-5 the aggregation path), a cancel byte (0 none, else the
// delay in 4 ms steps), a fetch byte (the C types and buffer sizes of
// SQLGetData), two bytes choosing the corpus statement, a count of mutations
// and their three bytes each; the rest gives the parameter values.
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "testing/datagen/DataGenerator.h"
#include "testing/datagen/DatasetLoader.h"
#include "testing/fuzz/FuzzCheck.h"

#include <mongoc/mongoc.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The driver reads odbc.ini through the installer library it finds in the
// process; a reference keeps the library linked where the linker drops
// libraries nothing calls.
__attribute__((used)) auto* const g_installerReader = &SQLGetPrivateProfileString;

using DocodbcFuzz::Check;
using DocodbcFuzz::Input;
using Clock = std::chrono::steady_clock;

// Every statement's query time-out, and its cancel when the input asks for
// none; a cancelled statement must end this much after its first cancel.
const SQLULEN SQL_FUZZ_TIMEOUT_SECONDS = 3;
// Measured from the first cancel to the end of the last fetch. With the cancel at the 3 second
// time-out, a statement has until about 8 seconds after it was armed.
const double SQL_FUZZ_SLACK_SECONDS = 5.0;
const int SQL_FUZZ_MAX_ROWS = 200;
// The count byte is taken modulo this plus one, so 0 to 8 mutations are possible and 0 leaves the
// corpus statement's tokens as they are.
const int SQL_FUZZ_MAX_MUTATIONS = 8;

// Indexed by three bits of the settings byte without a bounds check, so the table has to keep
// eight entries. The order matters too: moving an entry changes what a saved input runs.
const char* const SQL_FUZZ_JOINS[] = {"", "hash-spill", "block", "block-spill", "hilbert", "hilbert-spill", "loop",
                                      "hash"};
// Indexed by two bits of the settings byte, so it has to keep four entries.
const char* const SQL_FUZZ_AGGREGATIONS[] = {"", "hash-spill", "stream", "hash"};

// Words the mutations put in: keywords, operators, functions and edge values.
const char* const SQL_FUZZ_WORDS[] = {
    "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "UNION", "ALL", "EXCEPT", "INTERSECT", "DISTINCT",
    "TOP", "LIMIT", "OFFSET", "JOIN", "LEFT", "RIGHT", "FULL", "OUTER", "INNER", "CROSS", "ON", "AND", "OR", "NOT",
    "IN", "EXISTS", "BETWEEN", "LIKE", "IS", "NULL", "CASE", "WHEN", "THEN", "ELSE", "END", "AS", "VALUES", "WITH",
    "PIVOT", "UNPIVOT", "FOR", "ANY", "SOME", "ASC", "DESC", "CAST", "CONVERT", "COALESCE", "NULLIF", "COUNT", "SUM",
    "AVG", "MIN", "MAX", "ABS", "ROUND", "SUBSTRING", "UPPER", "LOWER", "CHAR_LENGTH", "CONCAT", "YEAR", "MONTH",
    "EXTRACT", "INTERVAL", "DATE", "TIMESTAMP", "INTEGER", "VARCHAR", "DOUBLE", "DECIMAL", "BIGINT", "BIT", "*", "+",
    "-", "/", "%", "||", "=", "<>", "<", ">", "<=", ">=", "(", ")", ",", ".", "?", "0", "1", "-1", "2147483648",
    "9223372036854775807", "-9223372036854775808", "1e308", "0.5", "''", "'x'", "' '", "\"\"", "{d '2020-01-01'}",
    "{ts '2020-01-01 00:00:00'}", "{fn LCASE('A')}", "DATE '2020-02-30'", "INTERVAL '1' DAY", "INTERVAL ' ' HOUR",
    "customers", "orders", "events", "cust_no", "total", "status", "name", "_id", "a", "b"};

// One statement of the corpus and the values of its markers.
struct CorpusEntry
{
    // The statement's text without its closing semicolon.
    std::string m_sql;
    // The same text split once, when the corpus is read. Each input mutates a copy of these
    // tokens, so the corpus stays the same for the whole run.
    std::vector<std::string> m_tokens;
};

// SQL text split where the mutations work: words, numbers, quoted texts and
// names, ODBC escapes and single punctuation.
std::vector<std::string> Tokens(const std::string& in_sql)
{
    // Walks the text once, with i at the start of a token and end one past its last character. For
    // example, total>=450.00 gives the three tokens total, >= and 450.00.
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < in_sql.size())
    {
        // The character tests of cctype are undefined for negative values, which a plain char
        // holding a UTF-8 byte may be, hence the unsigned type.
        const unsigned char c = static_cast<unsigned char>(in_sql[i]);
        if (std::isspace(c))
        {
            // White space makes no token, because MutatedSql puts one space between tokens when it
            // joins them again.
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (std::isalnum(c) || ('_' == c))
        {
            // A point is taken in when the token began with a digit, so 0.5 stays whole, while a.b
            // becomes a, a point and b, which mutations can change one by one.
            while ((end < in_sql.size()) &&
                   (std::isalnum(static_cast<unsigned char>(in_sql[end])) || ('_' == in_sql[end]) ||
                    ('.' == in_sql[end] && std::isdigit(c))))
            {
                ++end;
            }
        }
        else if (('\'' == c) || ('"' == c))
        {
            while ((end < in_sql.size()) && (in_sql[end] != static_cast<char>(c)))
            {
                ++end;
            }
            // Steps over the closing quote. Where the text ends without one, the minimum keeps end
            // at the text's size and the token is what is left.
            end = std::min(end + 1, in_sql.size());
        }
        else if ('{' == c)
        {
            while ((end < in_sql.size()) && ('}' != in_sql[end]))
            {
                ++end;
            }
            end = std::min(end + 1, in_sql.size());
        }
        else if ((end < in_sql.size()) && std::strchr("<>|!", c) && std::strchr("=>|", in_sql[end]))
        {
            // Takes the second character of operators such as <=, <>, != and ||, so that a
            // mutation replaces or removes them whole.
            ++end;
        }
        tokens.push_back(in_sql.substr(i, end - i));
        // end is at least i + 1 for each token, so the loop moves forward whatever the character
        // is.
        i = end;
    }
    return tokens;
}

// The statements of every corpus file: text up to a ";" that ends a line,
// comment lines left out.
std::vector<CorpusEntry> ReadCorpus(const std::string& in_folder)
{
    std::vector<std::string> files;
    // A folder that cannot be opened leaves the list empty. StartWorld then stops the run, as it
    // does for a folder without statements.
    if (DIR* dir = opendir(in_folder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if ((name.size() > 4) && (".sql" == name.substr(name.size() - 4)))
            {
                files.push_back(in_folder + "/" + name);
            }
        }
        closedir(dir);
    }
    // readdir gives no fixed order. Inputs choose a statement by its position, so without the sort
    // a saved input could run another statement on another machine. Adding or renaming a corpus
    // file shifts the positions as well.
    std::sort(files.begin(), files.end());
    std::vector<CorpusEntry> entries;
    for (const std::string& file : files)
    {
        std::ifstream in(file);
        std::string line;
        // Declared per file: text after a file's last closing semicolon is dropped and does not
        // run on into the next file.
        std::string sql;
        while (std::getline(in, line))
        {
            const size_t first = line.find_first_not_of(" \t");
            // Skips blank lines and lines whose first text is "--". A comment that follows SQL on
            // the same line is kept.
            if ((std::string::npos == first) || (0 == line.compare(first, 2, "--")))
            {
                continue;
            }
            sql += line + "\n";
            // The carriage return is in the set so that a file with Windows line ends still shows
            // its semicolon as the last character.
            const size_t last = line.find_last_not_of(" \t\r");
            if ((std::string::npos != last) && (';' == line[last]))
            {
                // Cuts the semicolon and the line break added after it. A semicolon inside a line
                // does not get here, so it stays part of the statement.
                sql.erase(sql.find_last_of(';'));
                entries.push_back(CorpusEntry{sql, Tokens(sql)});
                sql.clear();
            }
        }
    }
    return entries;
}

// ---- the diagnostics ----

struct Record
{
    std::string m_state;
    SQLINTEGER m_native;
    std::string m_message;
};

// Reads the records from number 1 up to the first one the driver does not have, 49 at most.
// Reading does not clear them, but the next ordinary ODBC call on the handle may, so this has to
// be called before that.
std::vector<Record> RecordsOf(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::vector<Record> records;
    for (SQLSMALLINT number = 1; number < 50; ++number)
    {
        // Five characters of SQLSTATE and the terminator.
        SQLCHAR state[6] = {0};
        // A longer message is cut to fit and reported as SQL_SUCCESS_WITH_INFO, which still counts
        // as success, so the record is kept with its shortened text.
        SQLCHAR message[2048] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, number, state, &native, message, sizeof(message), &length)))
        {
            break;
        }
        records.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
    return records;
}

// Whether the text names a place in the source: "..., line 60)".
bool NamesSourceLine(const std::string& in_text)
{
    for (size_t at = in_text.find("line "); std::string::npos != at; at = in_text.find("line ", at + 1))
    {
        size_t end = at + 5;
        while ((end < in_text.size()) && std::isdigit(static_cast<unsigned char>(in_text[end])))
        {
            ++end;
        }
        if ((end > at + 5) && (end < in_text.size()) && (')' == in_text[end]))
        {
            return true;
        }
    }
    return false;
}

// A diagnostic of a fault inside the driver rather than of the statement.
bool IsInternalFault(const Record& in_record)
{
    static const SQLINTEGER natives[] = {1001, 2002, 3032, 3033, 3034, 3035, 3036, 3091, 3120,
                                         4016, 4170, 4171, 4176, 4177, 4178, 4179, 4180};
    // One match is enough. The text searches catch faults that come with a native code outside the
    // list.
    return (std::end(natives) != std::find(std::begin(natives), std::end(natives), in_record.m_native)) ||
           NamesSourceLine(in_record.m_message) ||
           (std::string::npos != in_record.m_message.find("Internal error")) ||
           (std::string::npos != in_record.m_message.find("Invalid argument (")) ||
           (std::string::npos != in_record.m_message.find("Invalid operation "));
}

// The statement's records after a call; the run ends at an internal fault.
void CheckRecords(SQLRETURN in_code, SQLHSTMT in_stmt, const std::string& in_sql, const char* in_call)
{
    // Codes for which no records are read. SQL_SUCCESS_WITH_INFO goes on to the check like an
    // error does, so a fault reported as a mere warning is found too.
    if (SQL_SUCCESS == in_code || SQL_NO_DATA == in_code || SQL_NEED_DATA == in_code)
    {
        return;
    }
    for (const Record& record : RecordsOf(SQL_HANDLE_STMT, in_stmt))
    {
        // An ordinary refusal passes: mutated SQL is expected to be wrong often, and the run ends
        // just for records that IsInternalFault recognises.
        Check(!IsInternalFault(record), "an internal fault reached the application",
              std::string(in_call) + ": " + record.m_state + " (" + std::to_string(record.m_native) + ") " +
                  record.m_message + "\nSQL: " + in_sql);
    }
}

// ---- the cancel thread: cancels the statement it is given until told to stop ----

class Canceller
{
public:
    // Starts the thread at once. It sleeps in Run until Arm gives it a statement, and the one
    // thread serves all inputs.
    Canceller() : m_thread([this] { Run(); }) {}
    ~Canceller()
    {
        {
            // The flag is set under the mutex so that Run cannot test it, miss the change and then
            // sleep through the notification.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        // The thread uses the mutex and the condition variables, so it has to end before the
        // members are destroyed.
        m_thread.join();
    }

    // From in_delayMs on, in_stmt is cancelled every few milliseconds.
    void Arm(SQLHSTMT in_stmt, int in_delayMs)
    {
        // Each Arm is paired with a Disarm before the statement's handle is freed, since Run
        // passes the stored handle to SQLCancel until then.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stmt = in_stmt;
        m_due = Clock::now() + std::chrono::milliseconds(in_delayMs);
        // The default time point stands for "no cancel yet"; Run replaces it once per arming.
        m_firstCancel = Clock::time_point();
        m_armed = true;
        m_wake.notify_all();
    }

    // No cancel of the statement after this returns; the time of the first
    // one, or none.
    Clock::time_point Disarm()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Stops further cancels without waking the thread: Run tests m_armed again under the mutex
        // before it cancels, so it may sleep on.
        m_armed = false;
        // SQLCancel runs without the mutex, so one may still be under way here. Returning before
        // it ends would let the caller free the handle while the driver uses it.
        m_idle.wait(lock, [this] { return !m_cancelling; });
        return m_firstCancel;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            // The resting state, between inputs and after a Disarm.
            m_wake.wait(lock, [this] { return m_quit || m_armed; });
            if (m_quit)
            {
                return;
            }
            if (Clock::now() < m_due)
            {
                m_wake.wait_until(lock, m_due, [this] { return m_quit || !m_armed; });
                // Goes back to the top rather than cancelling directly, because the wait also ends
                // on quit or Disarm, and m_due may belong to a newer arming by then.
                continue;
            }
            const SQLHSTMT stmt = m_stmt;
            m_cancelling = true;
            // The time is taken before the first SQLCancel, not after it, so the time the cancel
            // itself needs counts towards the statement's delay.
            if (Clock::time_point() == m_firstCancel)
            {
                m_firstCancel = Clock::now();
            }
            // The driver is called without the mutex, so a slow SQLCancel does not hold it.
            // m_cancelling, set before the release, tells Disarm to wait instead.
            lock.unlock();
            SQLCancel(stmt);
            lock.lock();
            m_cancelling = false;
            m_idle.notify_all();
            // Repeats the cancel every 20 ms. One that falls between two calls, when the statement
            // is doing nothing, may have no effect, and the next SQLFetch or SQLGetData would then
            // go on uncancelled.
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_quit || !m_armed; });
        }
    }

    // Guards the members from m_stmt to m_quit, which the fuzzing thread and the cancel thread
    // share.
    std::mutex m_mutex;
    // Wakes Run after Arm or at destruction.
    std::condition_variable m_wake;
    // Tells Disarm that the SQLCancel under way has returned.
    std::condition_variable m_idle;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    Clock::time_point m_due;
    Clock::time_point m_firstCancel;
    bool m_armed = false;
    bool m_cancelling = false;
    bool m_quit = false;
    // Declared last, because members are initialised in this order and Run uses the others as soon
    // as the thread starts.
    std::thread m_thread;
};

// ---- the run's world: the server, the data, the connections ----

struct World
{
    // The folder of a server started for this run. It stays empty when the environment names a
    // server, and StopWorld then leaves that server running.
    std::string m_servers;
    std::string m_database;
    std::string m_host;
    int m_port = 0;
    std::vector<CorpusEntry> m_corpus;
    SQLHENV m_env = SQL_NULL_HENV;
    // Pass-down on, and off.
    SQLHDBC m_dbc[2] = {SQL_NULL_HDBC, SQL_NULL_HDBC};
    // Owned by the World; StopWorld deletes it before it closes the connections.
    Canceller* m_canceller = nullptr;
    // What the run did, printed at its end.
    uint64_t m_inputs = 0;
    // Statements that SQLPrepare did not accept.
    uint64_t m_refused = 0;
    uint64_t m_executions = 0;
    // Counts a statement once, whether SQLExecute or a later SQLFetch returned the error.
    uint64_t m_failedExecutions = 0;
    // Found by SQLSTATE: HY008 counts here and HYT00 in m_timedOut. Both are also among the failed
    // executions.
    uint64_t m_canceled = 0;
    uint64_t m_timedOut = 0;
    uint64_t m_rows = 0;
    // DOCODBC_SQL_FUZZ_VERBOSE: every statement and its outcome.
    bool m_verbose = false;
};

// Made by StartWorld, once per process, and used for all inputs.
World* g_world = nullptr;

// A variable that is unset and one set to nothing both give an empty string, so callers need a
// single test.
std::string Env(const char* in_name)
{
    const char* value = getenv(in_name);
    return (nullptr == value) ? std::string() : std::string(value);
}

// Returns what the command writes to its standard output, and an empty string if it cannot be
// started. The exit status is not reported, so callers judge by the text.
std::string RunCommand(const std::string& in_command)
{
    std::string output;
    if (FILE* pipe = popen(in_command.c_str(), "r"))
    {
        char buffer[512];
        while (nullptr != fgets(buffer, sizeof(buffer), pipe))
        {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

void StopWorld()
{
    if (nullptr == g_world)
    {
        return;
    }
    std::fprintf(stderr,
                 "sql fuzz: %llu inputs, %llu refused at prepare, %llu executed (%llu failed, %llu cancelled with "
                 "HY008, %llu timed out with HYT00), %llu rows read\n",
                 static_cast<unsigned long long>(g_world->m_inputs), static_cast<unsigned long long>(g_world->m_refused),
                 static_cast<unsigned long long>(g_world->m_executions),
                 static_cast<unsigned long long>(g_world->m_failedExecutions),
                 static_cast<unsigned long long>(g_world->m_canceled),
                 static_cast<unsigned long long>(g_world->m_timedOut), static_cast<unsigned long long>(g_world->m_rows));
    // First of all, as it joins the cancel thread: no SQLCancel can then reach a connection that
    // is being closed.
    delete g_world->m_canceller;
    g_world->m_canceller = nullptr;
    for (SQLHDBC& dbc : g_world->m_dbc)
    {
        if (SQL_NULL_HDBC != dbc)
        {
            // ODBC refuses to free a connection that is still open, and an environment that still
            // has connections, hence the order of disconnect, connection and environment.
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            dbc = SQL_NULL_HDBC;
        }
    }
    if (SQL_NULL_HENV != g_world->m_env)
    {
        SQLFreeHandle(SQL_HANDLE_ENV, g_world->m_env);
        g_world->m_env = SQL_NULL_HENV;
    }
    if (!g_world->m_servers.empty())
    {
        // LD_PRELOAD is removed for the script so that a library preloaded into this process is
        // not loaded into the script's processes too.
        RunCommand("env -u LD_PRELOAD DOCODBC_SERVERS='" + g_world->m_servers + "' '" DOCODBC_SOURCE_DIR
                   "/scripts/server.sh' stop >/dev/null 2>&1; rm -rf '" + g_world->m_servers + "'");
    }
}

void StartWorld()
{
    g_world = new World();
    World& world = *g_world;
    world.m_verbose = !Env("DOCODBC_SQL_FUZZ_VERBOSE").empty();
    std::string uri = Env("DOCODBC_TEST_URI_JAVA");
    if (uri.empty())
    {
        // An array rather than a pointer to a literal, because mkdtemp writes the folder's name
        // over the X characters.
        char folder[] = "/tmp/docodbc-sqlfuzz.XXXXXX";
        Check(nullptr != mkdtemp(folder), "a folder for the test server");
        world.m_servers = folder;
        const std::string started = RunCommand("env -u LD_PRELOAD DOCODBC_SERVERS='" + world.m_servers + "' '"
                                               DOCODBC_SOURCE_DIR "/scripts/server.sh' start --kind java 2>&1");
        // The last URI in the output is taken. The command sends its error output along, so a
        // failed start shows its reason in the check.
        const size_t found = started.rfind("mongodb://");
        Check(std::string::npos != found, "the java test server starts", started);
        // Cuts at the next space or line break. If there is none, the length is larger than what
        // is left and substr takes the text to its end.
        uri = started.substr(found, started.find_first_of(" \n", found) - found);
    }
    // mongodb://HOST:PORT/
    const std::string hostPort = uri.substr(10, uri.find('/', 10) - 10);
    world.m_host = hostPort.substr(0, hostPort.rfind(':'));
    world.m_port = std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
    // The process id keeps runs that share one server at the same time out of each other's data.
    world.m_database = "docodbc_sqlfuzz_" + std::to_string(getpid());

    // The C driver requires this before its other functions are used.
    mongoc_init();
    mongoc_client_t* client = mongoc_client_new(uri.c_str());
    Check(nullptr != client, "a client of the test server", uri);
    // The seed is fixed, so each run loads the same documents and a saved input meets the same
    // rows again.
    const Tolva::Testing::DataGenerator generator(1, 30);
    bson_error_t error;
    Check(Tolva::Testing::LoadDataset(client, world.m_database, generator, Tolva::Testing::LoadOptions(), &error),
          "the generated collections load", error.message);
    mongoc_client_destroy(client);

    world.m_corpus = ReadCorpus(DOCODBC_SOURCE_DIR "/testing/differential/corpus");
    // MutatedSql takes a remainder by the corpus size, so an empty corpus must stop the run here.
    Check(!world.m_corpus.empty(), "the differential corpus is read");

    // The driver's settings: its messages beside the build's driver, no log.
    char settings[] = "/tmp/docodbc-sqlfuzz-ini.XXXXXX";
    const int fd = mkstemp(settings);
    Check(fd >= 0, "a settings file");
    const std::string text = std::string("[Driver]\nErrorMessagesPath=") + DOCODBC_MESSAGES_DIR + "\nLogLevel=0\n";
    Check(static_cast<ssize_t>(text.size()) == write(fd, text.data(), text.size()), "the settings are written");
    close(fd);
    // Both variables are settled before the first ODBC call below, so the driver's code runs with
    // them from its start.
    setenv("TOLVA_DOC_ODBC_INI", settings, 1);
    unsetenv("TOLVAINI");

    Check(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &world.m_env)), "an environment");
    // The version has to be declared before a connection is allocated; without it the allocation
    // is refused as a call out of sequence.
    SQLSetEnvAttr(world.m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    Tolva::Support::TolvaSettingReader::SetSetting("ERRORMESSAGESPATH", DOCODBC_MESSAGES_DIR, true);
    // Index 0 connects with pass-down on and index 1 with it off, which is why bit 0 of the
    // settings byte can serve directly as the index.
    for (int passdown = 0; passdown < 2; ++passdown)
    {
        Check(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, world.m_env, &world.m_dbc[passdown])), "a connection");
        const std::string connect = "DRIVER={DocODBC};Server=" + world.m_host + ";Port=" +
                                    std::to_string(world.m_port) + ";Database=" + world.m_database +
                                    ";SamplingLimit=1000;EnablePassdownOptimization=" + (0 == passdown ? "1" : "0") +
                                    ";";
        SQLCHAR out[1024];
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLDriverConnect(world.m_dbc[passdown], nullptr,
                                              reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())), SQL_NTS,
                                              out, sizeof(out), &length, SQL_DRIVER_NOPROMPT);
        // The records are collected before the check so that a failed connection is reported with
        // the driver's reason.
        std::string why;
        for (const Record& record : RecordsOf(SQL_HANDLE_DBC, world.m_dbc[passdown]))
        {
            why += record.m_state + " " + record.m_message + "\n";
        }
        Check(SQL_SUCCEEDED(rc), "the driver connects", why);
    }
    world.m_canceller = new Canceller();
    // After the driver's own exit handlers came to be: this one runs first.
    atexit(StopWorld);
}

// ---- one input ----

std::string MutatedSql(Input& io_input, const std::vector<CorpusEntry>& in_corpus)
{
    // The remainder makes any pair of bytes a valid choice: with 300 statements, the number 1000
    // picks statement 100.
    const size_t base = ((static_cast<size_t>(io_input.Byte()) << 8) | io_input.Byte()) % in_corpus.size();
    std::vector<std::string> tokens = in_corpus[base].m_tokens;
    // A count byte of 20 gives 20 % 9 = 2 mutations.
    const int mutations = io_input.Byte() % (SQL_FUZZ_MAX_MUTATIONS + 1);
    const size_t wordCount = sizeof(SQL_FUZZ_WORDS) / sizeof(SQL_FUZZ_WORDS[0]);
    // Ends early once the tokens are used up, since the position below is a remainder by their
    // number.
    for (int m = 0; (m < mutations) && !tokens.empty(); ++m)
    {
        // Three bytes are read for each mutation, also for kinds that ignore the operand. Changing
        // one mutation's kind therefore does not shift the bytes of the next.
        const uint8_t kind = io_input.Byte();
        const size_t at = io_input.Byte() % tokens.size();
        const uint8_t operand = io_input.Byte();
        switch (kind % 8)
        {
        case 0: tokens.erase(tokens.begin() + static_cast<long>(at)); break;
        // Doubles a token.
        case 1: tokens.insert(tokens.begin() + static_cast<long>(at), tokens[at]); break;
        case 2: tokens[at] = SQL_FUZZ_WORDS[operand % wordCount]; break;
        case 3: tokens.insert(tokens.begin() + static_cast<long>(at), SQL_FUZZ_WORDS[operand % wordCount]); break;
        case 4:
        {
            // A token of another statement.
            const std::vector<std::string>& other = in_corpus[(base + operand + 1) % in_corpus.size()].m_tokens;
            if (!other.empty())
            {
                // The operand chooses both the other statement and the token in it. The remainder
                // keeps the index valid when that statement is shorter than this one.
                tokens[at] = other[(at + operand) % other.size()];
            }
            break;
        }
        // Adds a marker, for which a parameter is described and bound after the prepare.
        case 5: tokens[at] = "?"; break;
        case 6: std::swap(tokens[at], tokens[operand % tokens.size()]); break;
        default:
        {
            // The rest of the statement from another one's middle.
            const std::vector<std::string>& other = in_corpus[(base + operand + 1) % in_corpus.size()].m_tokens;
            // Keeps the first at tokens and appends the other statement from position from. With
            // at 3, an operand of 14 and ten tokens in the other, from is 4 and the result has 3 +
            // 6 = 9 tokens. At 0 nothing of this statement remains.
            tokens.resize(at);
            const size_t from = other.empty() ? 0 : (operand % other.size());
            tokens.insert(tokens.end(), other.begin() + static_cast<long>(from), other.end());
            break;
        }
        }
    }
    std::string sql;
    for (const std::string& token : tokens)
    {
        // The joined text may differ from the corpus in its spacing: a.b comes out as a . b. If no
        // token is left, the result is empty and goes to SQLPrepare like that.
        sql += (sql.empty() ? "" : " ") + token;
    }
    return sql;
}

// The value of one marker, as the input says: its C type and bytes.
struct Parameter
{
    // SQLBindParameter stores the addresses of the buffer's data and of the indicator, and
    // SQLExecute reads through them. A Parameter must therefore stay in place, with its buffer
    // unchanged, from binding to execution.
    SQLSMALLINT m_cType = SQL_C_CHAR;
    SQLSMALLINT m_sqlType = SQL_VARCHAR;
    std::vector<char> m_buffer;
    SQLLEN m_indicator = 0;
};

void MakeParameter(Input& io_input, SQLSMALLINT in_described, Parameter& out_parameter)
{
    // An input that has run out gives zeros, which make kind 0: the integer 0 sent as the
    // described type.
    const uint8_t kind = io_input.Byte();
    // The top bit sends the value as text instead of the type the driver described. The byte 0x83
    // is 131, and 131 % 7 = 5, so it sends one of the fixed texts as SQL_VARCHAR.
    out_parameter.m_sqlType = (0 != (kind & 0x80)) ? SQL_VARCHAR : in_described;
    switch (kind % 7)
    {
    case 0:
    {
        SQLINTEGER value = 0;
        for (int i = 0; i < 4; ++i)
        {
            // The first byte becomes the highest: 0, 0, 1, 2 give 258. The shift is done unsigned,
            // as shifting into the sign bit is not portable for a signed number.
            value = static_cast<SQLINTEGER>((static_cast<uint32_t>(value) << 8) | io_input.Byte());
        }
        out_parameter.m_cType = SQL_C_SLONG;
        out_parameter.m_buffer.assign(reinterpret_cast<char*>(&value), reinterpret_cast<char*>(&value) + sizeof(value));
        out_parameter.m_indicator = sizeof(value);
        break;
    }
    case 1:
    {
        const double edges[] = {0.0, -1.5, 1e308, -1e-308, 3.141592653589793, 1e15, 2147483648.0, -0.0};
        const double value = edges[io_input.Byte() % 8];
        out_parameter.m_cType = SQL_C_DOUBLE;
        out_parameter.m_buffer.assign(reinterpret_cast<const char*>(&value),
                                      reinterpret_cast<const char*>(&value) + sizeof(value));
        out_parameter.m_indicator = sizeof(value);
        break;
    }
    case 2:
    {
        // 0 to 39 bytes of any value, so zero bytes and broken UTF-8 occur in the text.
        const size_t length = io_input.Byte() % 40;
        std::string text;
        for (size_t i = 0; i < length; ++i)
        {
            text += static_cast<char>(io_input.Byte());
        }
        out_parameter.m_cType = SQL_C_CHAR;
        out_parameter.m_buffer.assign(text.begin(), text.end());
        out_parameter.m_buffer.push_back('\0');
        // The length is given explicitly and leaves out the terminator, so a zero byte within the
        // text does not end the value.
        out_parameter.m_indicator = static_cast<SQLLEN>(text.size());
        break;
    }
    case 3:
        out_parameter.m_cType = SQL_C_CHAR;
        // The value is NULL through its indicator; the single byte gives the binding a real buffer
        // address.
        out_parameter.m_buffer.assign(1, '\0');
        out_parameter.m_indicator = SQL_NULL_DATA;
        break;
    case 4:
    {
        SQL_DATE_STRUCT date;
        // Years run from 1 to 10201 in steps of 40, months from 0 to 13 and days from 0 to 32, so
        // the driver also gets dates that do not exist, on both sides of the valid ranges.
        date.year = static_cast<SQLSMALLINT>(1 + io_input.Byte() * 40);
        date.month = static_cast<SQLUSMALLINT>(io_input.Byte() % 14);
        date.day = static_cast<SQLUSMALLINT>(io_input.Byte() % 33);
        out_parameter.m_cType = SQL_C_TYPE_DATE;
        out_parameter.m_buffer.assign(reinterpret_cast<char*>(&date), reinterpret_cast<char*>(&date) + sizeof(date));
        out_parameter.m_indicator = sizeof(date);
        break;
    }
    case 5:
    {
        const char* texts[] = {"paid", "new", "Kraków", "c%", "2024-01-01 00:00:00", "450.00", "-0", "1e5", ""};
        const std::string text = texts[io_input.Byte() % 9];
        out_parameter.m_cType = SQL_C_CHAR;
        out_parameter.m_buffer.assign(text.begin(), text.end());
        out_parameter.m_buffer.push_back('\0');
        // Here the driver has to find the length from the terminator, unlike the texts of kind 2.
        out_parameter.m_indicator = SQL_NTS;
        break;
    }
    default:
    {
        // The two ends of the 64-bit range: an odd byte gives the smallest value, an even one the
        // largest.
        SQLBIGINT value = (0 != (io_input.Byte() & 1)) ? INT64_MIN : INT64_MAX;
        out_parameter.m_cType = SQL_C_SBIGINT;
        out_parameter.m_buffer.assign(reinterpret_cast<char*>(&value), reinterpret_cast<char*>(&value) + sizeof(value));
        out_parameter.m_indicator = sizeof(value);
        break;
    }
    }
}

// Every column of every row (up to a bound) read with SQLGetData.
// The SQLSTATE of the statement's first record, or "".
std::string FirstState(SQLHSTMT in_stmt)
{
    // Has to run before another call on the statement replaces its records.
    const std::vector<Record> records = RecordsOf(SQL_HANDLE_STMT, in_stmt);
    return records.empty() ? std::string() : records[0].m_state;
}

std::string FirstRecordText(SQLHSTMT in_stmt)
{
    const std::vector<Record> records = RecordsOf(SQL_HANDLE_STMT, in_stmt);
    return records.empty() ? std::string() : (records[0].m_state + " " + records[0].m_message);
}

// Leaves out_last with the code of the last SQLFetch and out_state with the SQLSTATE if that fetch
// failed. A statement without result columns changes neither, so the caller keeps the outcome of
// SQLExecute.
void ReadRows(SQLHSTMT in_stmt, uint8_t in_fetch, const std::string& in_sql, SQLRETURN& out_last,
              std::string& out_state)
{
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(in_stmt, &columns)) || (columns <= 0))
    {
        return;
    }
    const SQLSMALLINT cTypes[] = {SQL_C_CHAR, SQL_C_WCHAR, SQL_C_SLONG, SQL_C_DOUBLE, SQL_C_BINARY,
                                  SQL_C_TYPE_TIMESTAMP, SQL_C_NUMERIC, SQL_C_DEFAULT};
    for (int row = 0; row < SQL_FUZZ_MAX_ROWS; ++row)
    {
        const SQLRETURN fetched = SQLFetch(in_stmt);
        CheckRecords(fetched, in_stmt, in_sql, "SQLFetch");
        out_last = fetched;
        if (!SQL_SUCCEEDED(fetched))
        {
            // The end of the rows is no error, so it leaves the state empty.
            out_state = (SQL_ERROR == fetched) ? FirstState(in_stmt) : std::string();
            return;
        }
        ++g_world->m_rows;
        for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(columns); ++column)
        {
            // The type moves on with the column: a fetch byte of 6 reads column 1 as SQL_C_DEFAULT
            // and column 2 as SQL_C_CHAR.
            const SQLSMALLINT cType = cTypes[(in_fetch + column) % 8];
            // Small buffers take character and binary data in pieces.
            const SQLLEN size = (0 != (in_fetch & 0x80)) ? 5 : 256;
            // Larger than both sizes passed on, because ODBC ignores the buffer length for
            // fixed-size types: a timestamp is written whole even when the size says 5.
            char buffer[512];
            SQLLEN indicator = 0;
            // Bounds a long value: with size 5 each piece of SQL_C_CHAR holds four characters and
            // a terminator, so 64 pieces read up to 256 characters.
            for (int piece = 0; piece < 64; ++piece)
            {
                const SQLRETURN got = SQLGetData(in_stmt, column, cType, buffer, size, &indicator);
                CheckRecords(got, in_stmt, in_sql, "SQLGetData");
                // SQL_SUCCESS_WITH_INFO is what a cut value returns, and the next call continues
                // it. Any other code, the last piece or an error, ends the column, and reading
                // goes on with the next one.
                if (SQL_SUCCESS_WITH_INFO != got)
                {
                    break;
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    if (nullptr == g_world)
    {
        StartWorld();
    }
    World& world = *g_world;
    ++world.m_inputs;
    Input input(in_data, in_size);
    // 0x25 selects connection 1 (pass-down off), join entry 2 ("block") and aggregation entry 2
    // ("stream").
    const uint8_t settings = input.Byte();
    // A value of 25 cancels after 100 ms and 255 after 1020 ms; 0 leaves the cancel at 3000 ms.
    const uint8_t cancel = input.Byte();
    const uint8_t fetch = input.Byte();
    using Tolva::Support::TolvaSettingReader;
    // Set anew for each input, so that no algorithm carries over from the input before.
    TolvaSettingReader::SetSetting("EngineJoinAlgorithm", SQL_FUZZ_JOINS[(settings >> 1) & 7], true);
    TolvaSettingReader::SetSetting("EngineAggregationAlgorithm", SQL_FUZZ_AGGREGATIONS[(settings >> 4) & 3], true);
    // Takes its bytes before the parameters do; what it leaves is used by MakeParameter.
    const std::string sql = MutatedSql(input, world.m_corpus);

    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, world.m_dbc[settings & 1], &stmt)), "a statement");
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQL_FUZZ_TIMEOUT_SECONDS), 0);
    const SQLRETURN prepared =
        SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    CheckRecords(prepared, stmt, sql, "SQLPrepare");
    // A refused statement is a normal outcome: it is counted, and the input ends after its handle
    // is freed.
    world.m_refused += SQL_SUCCEEDED(prepared) ? 0 : 1;
    if (world.m_verbose)
    {
        std::fprintf(stderr, "sql fuzz: %s\n  prepare: %s\n", sql.c_str(),
                     SQL_SUCCEEDED(prepared) ? "ok" : FirstRecordText(stmt).c_str());
    }
    if (SQL_SUCCEEDED(prepared))
    {
        SQLSMALLINT markers = 0;
        SQLNumParams(stmt, &markers);
        // Sized once and not grown afterwards, since the bindings point into its elements. markers
        // stays 0 if the driver gives no count.
        std::vector<Parameter> parameters(static_cast<size_t>(std::max<SQLSMALLINT>(0, markers)));
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            SQLSMALLINT described = SQL_VARCHAR;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
            const SQLRETURN rc = SQLDescribeParam(stmt, number, &described, &size, &digits, &nullable);
            CheckRecords(rc, stmt, sql, "SQLDescribeParam");
            // Where the driver cannot describe the marker, the value is sent as SQL_VARCHAR.
            MakeParameter(input, SQL_SUCCEEDED(rc) ? described : SQL_VARCHAR, parameters[i]);
            Parameter& parameter = parameters[i];
            // The column size is at least 40, enough for the 39 bytes the longest generated text
            // can have.
            const SQLRETURN bound = SQLBindParameter(
                stmt, number, SQL_PARAM_INPUT, parameter.m_cType, parameter.m_sqlType, std::max<SQLULEN>(size, 40),
                digits, parameter.m_buffer.data(), static_cast<SQLLEN>(parameter.m_buffer.size()),
                &parameter.m_indicator);
            CheckRecords(bound, stmt, sql, "SQLBindParameter");
        }
        // The input's cancel, else one at the time-out: the query time-out
        // bounds each call, the cancel the whole statement with its fetches.
        world.m_canceller->Arm(stmt, (0 != cancel) ? 4 * cancel : 1000 * static_cast<int>(SQL_FUZZ_TIMEOUT_SECONDS));
        const SQLRETURN executed = SQLExecute(stmt);
        CheckRecords(executed, stmt, sql, "SQLExecute");
        SQLRETURN last = executed;
        // Read at once, while the records still belong to SQLExecute; ReadRows replaces both
        // values if it fetches.
        std::string state = (SQL_ERROR == executed) ? FirstState(stmt) : std::string();
        if (SQL_SUCCEEDED(executed))
        {
            ReadRows(stmt, fetch, sql, last, state);
        }
        world.m_failedExecutions += (SQL_ERROR == last) ? 1 : 0;
        if (world.m_verbose)
        {
            std::fprintf(stderr, "  execution: %d %s\n", static_cast<int>(last), state.c_str());
        }
        world.m_canceled += ("HY008" == state) ? 1 : 0;
        world.m_timedOut += ("HYT00" == state) ? 1 : 0;
        // Taken before Disarm, which may wait for a running SQLCancel that is not part of the
        // statement's own time.
        const Clock::time_point end = Clock::now();
        // Must come before the handle is freed below; once it returns, the cancel thread no longer
        // touches the statement.
        const Clock::time_point firstCancel = world.m_canceller->Disarm();
        if (Clock::time_point() != firstCancel)
        {
            // Negative when the first cancel fell between the end of the statement and Disarm,
            // which passes the check as it should.
            const double late = std::chrono::duration<double>(end - firstCancel).count();
            Check(late < SQL_FUZZ_SLACK_SECONDS, "the statement ends soon after its cancel",
                  std::to_string(late) + " s after it\nSQL: " + sql);
        }
        ++world.m_executions;
    }
    // Also drops the rows beyond the bound in ReadRows and the bindings to parameters, so the
    // connection is ready for the next input.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return 0;
}
