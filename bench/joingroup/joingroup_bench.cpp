// An equi-join of 1,000,000 x 100,000 rows on integer keys and on
// 24-character text keys (an ObjectId's hex digits), and a GROUP BY of
// 1,000,000 rows into 100,000 groups, run by the engine's operators (the
// hybrid hash join through its algorithm, the GROUP BY through the hash
// aggregation) over generated rows, and by SQLite over the same rows in an
// in-memory database; then the engine's runs again under a 64 MB memory
// limit, where the join spills. The joins run twice more with every pair
// built on the right operand ("right"), the choice before the build side
// was chosen per pair. Every run is a child process of its own, the runs
// alternate round by round; per run the time of the query alone (SQLite's
// loading is not timed) and the peak RSS while it ran. Prints best and
// median, the ratio to SQLite and to the integer-key join, the first pair's
// build side, and whether the engine and SQLite gave the same rows (a
// digest); asserts nothing.
//
//   joingroup_bench [rounds, 5] [join payload bytes, 700] [limit MB, 64]
//                   [runs: the run of this name, else those whose names hold it]
#include "relational_test_support.h"

#include "VAZAziruz/ETree/Relational/ETHashAggregation.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"

#include <sqlext.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace RelTest;

namespace {

// LEFT_ROWS is ten times RIGHT_ROWS and 7919 shares no factor with 100,000, so the left keys run
// through all the right keys once per 100,000 rows. Each key then occurs ten times on the left and
// once on the right, and the join returns 1,000,000 rows.
const tolva_uint64 LEFT_ROWS = 1000000;
const tolva_uint64 RIGHT_ROWS = 100000;
const tolva_uint64 GROUP_ROWS = 1000000;
// Ten times as many rows as groups, so each group collects ten rows.
const tolva_uint64 GROUPS = 100000;

struct Options
{
    int m_rounds = 5;
    size_t m_payload = 700;
    tolva_uint64 m_limitMb = 64;
    // Left empty when no fourth argument is given; an empty string is found in every name, so all
    // the runs are taken.
    std::string m_only;
};

// The rows both engines read. Join: l(id, k) with k = id * 7919 mod 100,000,
// r(id, k, s) with k = id and s a payload of the given width whose first
// bytes are the id; the text keys are the 24 hex digits of a number that
// the integer key gives. Group: g(g, v) with g = row * 7919 mod 100,000 and
// v = row mod 13.
tolva_int64 LeftKey(tolva_uint64 in_row)
{
    // Row 13 gives 13 * 7919 = 102,947, so key 2,947. The result stays below RIGHT_ROWS, which
    // TextKey needs to use it as an index.
    return static_cast<tolva_int64>((in_row * 7919) % RIGHT_ROWS);
}

enum class KeyKind
{
    INTEGER,
    TEXT
};

// Made before any run, so that no run times their making.
const std::vector<std::string>& TextKeys()
{
    // Built on the first call and kept for the life of the process. A child forked after that call
    // inherits the filled table.
    static const std::vector<std::string> s_keys = [] {
        std::vector<std::string> keys;
        for (tolva_uint64 key = 0; key < RIGHT_ROWS; ++key)
        {
            char text[32];
            const tolva_uint64 spread = key * 0x9E3779B97F4A7C15ull;
            // Two fixed characters, 6 digits of the key and 16 digits of the spread make the 24
            // characters, and the buffer of 32 leaves room for the terminator. Keys below 100,000
            // fit into the 6 digits, so no two texts are equal; key 1 starts with 5f000001.
            std::snprintf(text, sizeof(text), "5f%06llx%016llx", static_cast<unsigned long long>(key & 0xFFFFFF),
                          static_cast<unsigned long long>(spread));
            keys.emplace_back(text, 24);
        }
        return keys;
    }();
    return s_keys;
}

const std::string& TextKey(tolva_int64 in_key)
{
    // The key is used as an index without a check, so it must lie in 0 to RIGHT_ROWS - 1.
    return TextKeys()[static_cast<size_t>(in_key)];
}

tolva_int64 GroupOf(tolva_uint64 in_row)
{
    return static_cast<tolva_int64>((in_row * 7919) % GROUPS);
}

double ValueOf(tolva_uint64 in_row)
{
    // Whole numbers from 0 to 12, so the sums are exact in a double in whatever order an engine
    // adds them. Group 0 gets 0, 4, 8, 12, 3, 7, 11, 2, 6 and 10, which is 63.
    return static_cast<double>(in_row % 13);
}

void Stamp(std::string& io_payload, tolva_uint64 in_row)
{
    // Overwrites the start of the payload and leaves its length alone; the smaller of both sizes
    // keeps the copy inside a payload shorter than 8 bytes.
    std::memcpy(&io_payload[0], &in_row, std::min(sizeof(in_row), io_payload.size()));
}

// What a run sends back to the parent.
struct Measure
{
    // InChild sends this struct through a pipe as raw bytes, so its members must stay plain
    // values: a string or a pointer would mean nothing in the parent.
    double m_seconds = 0;
    long m_rssStartKb = 0;
    long m_peakKb = 0;
    tolva_uint64 m_rows = 0;
    tolva_uint64 m_digest = 0;
    tolva_uint64 m_spills = 0;
    tolva_uint64 m_repartitions = 0;
    // The first pair built on the left (1) or the right (0); -1 for no join.
    int m_firstBuildLeft = -1;
};

long StatusKb(const char* in_field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field is given with its colon, such as "VmRSS:", so that a longer field name with the
    // same start does not match.
    const size_t length = std::strlen(in_field);
    while (std::getline(status, line))
    {
        if (0 == line.compare(0, length, in_field))
        {
            // Skips the field and the one separator after it; atol passes over further blanks and
            // stops before the unit, so a line ending in "1234 kB" gives 1234.
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

// Resets the peak RSS to the current one (Linux: "5" to clear_refs).
void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// A steady clock, so that setting the system time during a run does not change the measured time.
typedef std::chrono::steady_clock Clock;

double Since(Clock::time_point in_start)
{
    return std::chrono::duration<double>(Clock::now() - in_start).count();
}

void StartMeasure(Measure& io_measure, Clock::time_point& out_start)
{
    // The peak is reset first, so memory used and released while rows were loaded does not count.
    // The clock is read last, which keeps the work on /proc out of the measured time.
    ResetPeak();
    io_measure.m_rssStartKb = StatusKb("VmRSS:");
    out_start = Clock::now();
}

void EndMeasure(Measure& io_measure, Clock::time_point in_start)
{
    // The time is taken before the status file is read, for the same reason.
    io_measure.m_seconds = Since(in_start);
    io_measure.m_peakKb = StatusKb("VmHWM:");
}

// The join's rows: both ids and the payload's length into the digest.
void AddJoined(Measure& io_measure, tolva_int64 in_left, tolva_int64 in_right, tolva_uint64 in_payloadBytes)
{
    ++io_measure.m_rows;
    // A plain sum, so the digest does not depend on the order in which the rows arrive, which may
    // differ between the engines. Overflow wraps, as the type is unsigned. Left row 2 joins right
    // row 15,838; with 700 payload bytes it adds 2,000,006 + 490,978 + 700 = 2,491,684.
    io_measure.m_digest += static_cast<tolva_uint64>(in_left) * 1000003u + static_cast<tolva_uint64>(in_right) * 31u +
                           in_payloadBytes;
}

void AddGroup(Measure& io_measure, tolva_int64 in_group, tolva_int64 in_count, double in_sum)
{
    ++io_measure.m_rows;
    // The cast drops no fraction because the sums are whole. Group 0 with 10 rows and sum 63 adds
    // 0 + 310 + 63 = 373.
    io_measure.m_digest += static_cast<tolva_uint64>(in_group) * 1000003u + static_cast<tolva_uint64>(in_count) * 31u +
                           static_cast<tolva_uint64>(in_sum);
}

// ---- the engine ----

void PutInt(SqlData& io_data, tolva_int64 in_value)
{
    io_data.SetNull(false);
    // Writes 8 bytes, so the data must belong to a SQL_BIGINT column.
    std::memcpy(io_data.GetBuffer(), &in_value, sizeof(in_value));
}

void PutDouble(SqlData& io_data, double in_value)
{
    io_data.SetNull(false);
    std::memcpy(io_data.GetBuffer(), &in_value, sizeof(in_value));
}

tolva_int64 IntOf(ETDataRequest& in_request)
{
    tolva_int64 value = 0;
    // Reads 8 bytes without looking at the null flag, so the request must be for a SQL_BIGINT and
    // must have been filled by a retrieve call for the current row. The copy makes no demand on
    // the buffer's alignment.
    std::memcpy(&value, in_request.GetSqlData()->GetBuffer(), sizeof(value));
    return value;
}

double DoubleOf(ETDataRequest& in_request)
{
    double value = 0;
    std::memcpy(&value, in_request.GetSqlData()->GetBuffer(), sizeof(value));
    return value;
}

// The join condition on a candidate pair: the key columns of both parts
// hold the same bytes (the ON condition the engine would judge).
class EqualKeys : public IJoinPairFilter
{
public:
    // Keeps a reference to the join, which must outlive the filter. EngineJoin declares the join
    // first, so it is destroyed last.
    EqualKeys(IJoinAlgorithm& in_join, tolva_int16 in_type)
        : m_join(in_join), m_left(in_type, false), m_right(in_type, false)
    {
        // Asks for the whole key, as a shortened one could make different keys look equal.
        m_left.SetMaxSize(RETRIEVE_ALL_DATA);
        m_right.SetMaxSize(RETRIEVE_ALL_DATA);
    }
    bool Accept() override
    {
        // Column 1 is the key on both sides in EngineJoin's relations.
        m_join.RetrieveLeft(1, m_left);
        m_join.RetrieveRight(1, m_right);
        SqlData& left = *m_left.GetSqlData();
        SqlData& right = *m_right.GetSqlData();
        // A null on either side rejects the pair, as SQL's equality does. The lengths are compared
        // before the bytes, so memcmp does not read past the shorter key.
        return !left.IsNull() && !right.IsNull() && (left.GetLength() == right.GetLength()) &&
               (0 == std::memcmp(left.GetBuffer(), right.GetBuffer(), left.GetLength()));
    }

private:
    IJoinAlgorithm& m_join;
    ETDataRequest m_left;
    ETDataRequest m_right;
};

void PutKey(SqlData& io_data, KeyKind in_kind, tolva_int64 in_key)
{
    if (KeyKind::INTEGER == in_kind)
    {
        PutInt(io_data, in_key);
        return;
    }
    const std::string& text = TextKey(in_key);
    DSITypeUtilities::OutputVarBinaryData(text.data(), text.size(), &io_data, 0, RETRIEVE_ALL_DATA);
}

Measure EngineJoin(const Options& in_options, KeyKind in_kind, bool in_limited, bool in_alwaysRight)
{
    RelObjects objects;
    // Stays null for an unlimited run; otherwise it is held until the function returns, so it
    // covers building, probing and tearing down the join. 64 MB become 67,108,864 bytes.
    std::unique_ptr<MemoryLimit> limit(in_limited ? new MemoryLimit(in_options.m_limitMb * 1024 * 1024) : nullptr);
    // One definition serves both relations and the join keys, so the key types of the two sides
    // cannot drift apart.
    const ColumnDef key = (KeyKind::INTEGER == in_kind) ? ColumnDef{"k", SQL_BIGINT} : ColumnDef{"k", SQL_VARCHAR, 24};
    GeneratedRelation left({{"id", SQL_BIGINT}, key}, LEFT_ROWS,
                           [in_kind](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                               if (0 == in_column)
                               {
                                   PutInt(io_data, static_cast<tolva_int64>(in_row));
                               }
                               else
                               {
                                   PutKey(io_data, in_kind, LeftKey(in_row));
                               }
                           });
    // The right relation's callback holds a reference to this string, so it has to be declared
    // before the relation and live as long.
    std::string payload(in_options.m_payload, 'p');
    GeneratedRelation right({{"id", SQL_BIGINT}, key, {"s", SQL_VARBINARY, 8000}}, RIGHT_ROWS,
                            [&payload, in_kind](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                                if (0 == in_column)
                                {
                                    PutInt(io_data, static_cast<tolva_int64>(in_row));
                                }
                                else if (1 == in_column)
                                {
                                    PutKey(io_data, in_kind, static_cast<tolva_int64>(in_row));
                                }
                                else
                                {
                                    // The payload is stamped again at every request for this
                                    // column, so the bytes follow from the row number asked for
                                    // and not from earlier calls.
                                    Stamp(payload, in_row);
                                    DSITypeUtilities::OutputVarBinaryData(payload.data(), payload.size(), &io_data, 0,
                                                                          RETRIEVE_ALL_DATA);
                                }
                            });
    ColumnValue leftKey(left, 1);
    ColumnValue rightKey(right, 1);
    Measure measure;
    Clock::time_point start;
    StartMeasure(measure, start);
    // Opening the inputs lies inside the measured part, as does the making of their rows while the
    // join reads them.
    leftKey.Open();
    rightKey.Open();
    left.Open(ETRelationalExpr::Context());
    right.Open(ETRelationalExpr::Context());
    {
        // The join lives in a block of its own that ends before EndMeasure, so the time to release
        // its memory counts too.
        HybridHashJoinAlgorithm join(objects.Memory(), objects.Cancel(), left, right, {&leftKey}, {&rightKey},
                                     MakeJoinKeys({key}), AE_INNER_JOIN, 0);
        // Has to be set before the first MoveNext, while no pair has been built yet.
        join.SetAlwaysBuildRight(in_alwaysRight);
        // The ON condition l.k = r.k, judged on each candidate pair.
        EqualKeys filter(join, key.m_sqlType);
        ETDataRequest leftId(SQL_BIGINT, false);
        ETDataRequest rightId(SQL_BIGINT, false);
        ETDataRequest bytes(SQL_VARBINARY, false);
        bytes.SetMaxSize(RETRIEVE_ALL_DATA);
        while (join.MoveNext(filter))
        {
            join.RetrieveLeft(0, leftId);
            join.RetrieveRight(0, rightId);
            // The payload is fetched for every joined row, so its transport is part of the time,
            // as it is in SqliteJoin.
            join.RetrieveRight(2, bytes);
            AddJoined(measure, IntOf(leftId), IntOf(rightId), bytes.GetSqlData()->GetLength());
        }
        // Read after the loop, when the statistics cover the whole join, and inside the block,
        // because the join is gone after it.
        measure.m_spills = join.GetStatistics().m_spills;
        measure.m_repartitions = join.GetStatistics().m_repartitions;
        measure.m_firstBuildLeft = join.GetStatistics().m_firstBuildLeft ? 1 : 0;
    }
    EndMeasure(measure, start);
    return measure;
}

Measure EngineGroup(const Options& in_options, bool in_limited)
{
    RelObjects objects;
    std::unique_ptr<MemoryLimit> limit(in_limited ? new MemoryLimit(in_options.m_limitMb * 1024 * 1024) : nullptr);
    // The raw pointer is kept because the key and the SUM operand below refer to the same relation
    // after the AutoPtr has taken ownership.
    GeneratedRelation* input = new GeneratedRelation({{"g", SQL_BIGINT}, {"v", SQL_DOUBLE}}, GROUP_ROWS,
                                                     [](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                                                         if (0 == in_column)
                                                         {
                                                             PutInt(io_data, GroupOf(in_row));
                                                         }
                                                         else
                                                         {
                                                             PutDouble(io_data, ValueOf(in_row));
                                                         }
                                                     });
    AutoPtr<ETRelationalExpr> relation(input);
    // This one-column set serves to supply metadata for a double, used as both operand and result
    // type of SUM. The pointer taken from it is valid as long as the set lives.
    AutoPtr<DSIResultSetColumns> types = MakeColumns({{"v", SQL_DOUBLE}});
    SqlTypeMetadata* doubleType = types->GetColumn(0)->GetMetadata();
    // The grouping key comes first and the aggregates follow in the order of their list: g, then
    // COUNT(*) as n, then SUM(v) as s. The retrieve calls below count on these positions.
    AutoPtr<DSIResultSetColumns> output = MakeColumns({{"g", SQL_BIGINT}, {"n", SQL_BIGINT}, {"s", SQL_DOUBLE}});
    std::vector<SharedPtr<ETValueExpr>> keys{SharedPtr<ETValueExpr>(new ColumnValue(*input, 0))};
    DSIColumnMetadata columnMetadata;
    std::vector<SharedPtr<ETValueExpr>> aggregates{
        SharedPtr<ETValueExpr>(ETHashAggrFnFactory::MakeNewCountStarWrapper()),
        SharedPtr<ETValueExpr>(new ETHashAggrFnWrapper(
            AutoPtr<ETHashAggregateFn>(ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_SUM, SE_SQ_ALL, *doubleType,
                                                                              *doubleType, columnMetadata)),
            SharedPtr<ETValueExpr>(new ColumnValue(*input, 1))))};
    Measure measure;
    Clock::time_point start;
    StartMeasure(measure, start);
    {
        ETHashAggregation aggregation(objects.Memory(), objects.Cancel(), relation,
                                      AutoPtr<IColumns>(output.Detach()), keys, aggregates, 0);
        aggregation.Open(ETRelationalExpr::Context());
        ETDataRequest group(aggregation.GetColumn(0)->GetMetadata(), false);
        ETDataRequest count(aggregation.GetColumn(1)->GetMetadata(), false);
        ETDataRequest sum(aggregation.GetColumn(2)->GetMetadata(), false);
        while (aggregation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            aggregation.RetrieveData(0, group);
            aggregation.RetrieveData(1, count);
            aggregation.RetrieveData(2, sum);
            AddGroup(measure, IntOf(group), IntOf(count), DoubleOf(sum));
        }
        // Groups have no partition pairs, so the flush count goes into the spills column, while
        // the repartitions stay 0 and the build side stays -1.
        measure.m_spills = aggregation.GetFlushCount();
        aggregation.Close();
    }
    EndMeasure(measure, start);
    return measure;
}

// ---- SQLite ----

void Exec(sqlite3* in_db, const char* in_sql)
{
    char* error = nullptr;
    if (SQLITE_OK != sqlite3_exec(in_db, in_sql, nullptr, nullptr, &error))
    {
        std::fprintf(stderr, "sqlite: %s: %s\n", in_sql, error ? error : "?");
        // In a child this ends the run with a status other than 0 and nothing in the pipe, which
        // InChild reports as a failed run.
        std::exit(2);
    }
}

sqlite3_stmt* Prepare(sqlite3* in_db, const char* in_sql)
{
    // The caller owns the statement and must finalize it before closing the database.
    sqlite3_stmt* statement = nullptr;
    if (SQLITE_OK != sqlite3_prepare_v2(in_db, in_sql, -1, &statement, nullptr))
    {
        std::fprintf(stderr, "sqlite: %s: %s\n", in_sql, sqlite3_errmsg(in_db));
        std::exit(2);
    }
    return statement;
}

// Inserts rows through one prepared statement inside one transaction.
template <typename Bind>
void Load(sqlite3* in_db, const char* in_insert, tolva_uint64 in_rows, Bind in_bind)
{
    // Without the transaction each insert would be committed by itself, which makes loading a
    // million rows much slower.
    Exec(in_db, "BEGIN");
    sqlite3_stmt* insert = Prepare(in_db, in_insert);
    for (tolva_uint64 row = 0; row < in_rows; ++row)
    {
        // The callback binds all parameters for its row; their indexes start at 1, whereas result
        // columns are counted from 0.
        in_bind(insert, row);
        if (SQLITE_DONE != sqlite3_step(insert))
        {
            std::fprintf(stderr, "sqlite: insert: %s\n", sqlite3_errmsg(in_db));
            std::exit(2);
        }
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(in_db, "COMMIT");
}

// An in-memory database whose temporary b-trees (sorts, indexes) stay in
// memory too.
sqlite3* OpenMemory()
{
    sqlite3* db = nullptr;
    if (SQLITE_OK != sqlite3_open(":memory:", &db))
    {
        std::fprintf(stderr, "sqlite: cannot open an in-memory database\n");
        std::exit(2);
    }
    Exec(db, "PRAGMA temp_store=MEMORY");
    return db;
}

Measure SqliteJoin(const Options& in_options, KeyKind in_kind)
{
    sqlite3* db = OpenMemory();
    const bool text = KeyKind::TEXT == in_kind;
    Exec(db, text ? "CREATE TABLE l(id INTEGER, k TEXT)" : "CREATE TABLE l(id INTEGER, k INTEGER)");
    Exec(db, text ? "CREATE TABLE r(id INTEGER, k TEXT, s BLOB)" : "CREATE TABLE r(id INTEGER, k INTEGER, s BLOB)");
    auto bindKey = [text](sqlite3_stmt* io_insert, int in_index, tolva_int64 in_key) {
        if (text)
        {
            const std::string& key = TextKey(in_key);
            sqlite3_bind_text(io_insert, in_index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        }
        else
        {
            sqlite3_bind_int64(io_insert, in_index, in_key);
        }
    };
    Load(db, "INSERT INTO l VALUES(?, ?)", LEFT_ROWS, [&bindKey](sqlite3_stmt* io_insert, tolva_uint64 in_row) {
        sqlite3_bind_int64(io_insert, 1, static_cast<sqlite3_int64>(in_row));
        bindKey(io_insert, 2, LeftKey(in_row));
    });
    std::string payload(in_options.m_payload, 'p');
    Load(db, "INSERT INTO r VALUES(?, ?, ?)", RIGHT_ROWS,
         [&payload, &bindKey](sqlite3_stmt* io_insert, tolva_uint64 in_row) {
             Stamp(payload, in_row);
             sqlite3_bind_int64(io_insert, 1, static_cast<sqlite3_int64>(in_row));
             bindKey(io_insert, 2, static_cast<tolva_int64>(in_row));
             // SQLITE_TRANSIENT makes SQLite take its own copy, so the one string can be stamped
             // again for the next row.
             sqlite3_bind_blob(io_insert, 3, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
         });
    Measure measure;
    Clock::time_point start;
    // The tables are already in memory here, so their size is part of both the start and the peak
    // figure of a SQLite run.
    StartMeasure(measure, start);
    // SQLite's fastest plan here: an index on r.k, built in the timed part
    // as the engine builds its hash table there (left to itself SQLite
    // builds an automatic covering index with the payload, slower).
    Exec(db, "CREATE INDEX rk ON r(k)");
    sqlite3_stmt* query = Prepare(db, "SELECT l.id, r.id, r.s FROM l JOIN r ON l.k = r.k");
    while (SQLITE_ROW == sqlite3_step(query))
    {
        // The pointer is not used; the call asks SQLite for the payload itself, so that it does
        // the work that the engine does in RetrieveRight. The length is read after it, as SQLite's
        // interface advises.
        sqlite3_column_blob(query, 2);
        AddJoined(measure, sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1),
                  static_cast<tolva_uint64>(sqlite3_column_bytes(query, 2)));
    }
    sqlite3_finalize(query);
    // Finalizing the query is timed, but closing the database is not, as that would add the
    // release of the loaded tables.
    EndMeasure(measure, start);
    sqlite3_close(db);
    return measure;
}

Measure SqliteGroup(const Options&)
{
    sqlite3* db = OpenMemory();
    Exec(db, "CREATE TABLE g(g INTEGER, v REAL)");
    Load(db, "INSERT INTO g VALUES(?, ?)", GROUP_ROWS, [](sqlite3_stmt* io_insert, tolva_uint64 in_row) {
        sqlite3_bind_int64(io_insert, 1, GroupOf(in_row));
        sqlite3_bind_double(io_insert, 2, ValueOf(in_row));
    });
    Measure measure;
    Clock::time_point start;
    StartMeasure(measure, start);
    sqlite3_stmt* query = Prepare(db, "SELECT g, COUNT(*), SUM(v) FROM g GROUP BY g");
    while (SQLITE_ROW == sqlite3_step(query))
    {
        // The groups may come in another order than the engine's; the digest does not depend on
        // it.
        AddGroup(measure, sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1),
                 sqlite3_column_double(query, 2));
    }
    sqlite3_finalize(query);
    EndMeasure(measure, start);
    sqlite3_close(db);
    return measure;
}

// ---- runs ----

// Runs one measurement in a child process, so that each has its own peak RSS.
Measure InChild(const std::function<Measure()>& in_run)
{
    int fds[2];
    if (0 != pipe(fds))
    {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("fork");
        std::exit(2);
    }
    if (0 == child)
    {
        close(fds[0]);
        const Measure measure = in_run();
        const ssize_t written = write(fds[1], &measure, sizeof(measure));
        // _exit leaves the stdio buffers alone. The child inherits a copy of the parent's, and a
        // normal exit would print a heading still waiting there a second time.
        _exit((written == static_cast<ssize_t>(sizeof(measure))) ? 0 : 3);
    }
    // The parent must give up its own write end: if the child dies without writing, read then
    // returns 0 instead of waiting forever.
    close(fds[1]);
    Measure measure;
    // Waits for the child's result, so runs follow one another and do not compete for the
    // processor or memory. The struct is far smaller than a pipe's buffer, so it arrives in one
    // piece.
    const ssize_t got = read(fds[0], &measure, sizeof(measure));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Accepts the result if it came whole and the child ended normally with status 0; one failed
    // run ends the whole benchmark.
    if ((got != static_cast<ssize_t>(sizeof(measure))) || !WIFEXITED(status) || (0 != WEXITSTATUS(status)))
    {
        std::fprintf(stderr, "a run failed (status %d)\n", status);
        std::exit(2);
    }
    return measure;
}

double Median(std::vector<double> in_values)
{
    // Sorts its own copy, so the caller's order is kept. Four values 3, 1, 2, 4 give (2 + 3) / 2 =
    // 2.5, and five values give the third. The list must not be empty.
    std::sort(in_values.begin(), in_values.end());
    const size_t n = in_values.size();
    return (0 == n % 2) ? (in_values[n / 2 - 1] + in_values[n / 2]) / 2 : in_values[n / 2];
}

struct Series
{
    std::string m_name;
    std::function<Measure()> m_run;
    // The series whose times the ratios are to: SQLite's, and the
    // integer-key join's (-1: none).
    int m_sqlite;
    // Like m_sqlite, a position in main's list of series.
    int m_integer;
    std::vector<Measure> m_measures;

    std::vector<double> Times() const
    {
        std::vector<double> times;
        for (const Measure& m : m_measures)
        {
            times.push_back(m.m_seconds);
        }
        return times;
    }
    double Best() const
    {
        const std::vector<double> times = Times();
        // Needs at least one measurement; main passes over series that have none.
        return *std::min_element(times.begin(), times.end());
    }
    long PeakMb() const
    {
        long peak = 0;
        for (const Measure& m : m_measures)
        {
            peak = std::max(peak, m.m_peakKb);
        }
        // The highest peak of all rounds, in whole megabytes rounded down.
        return peak / 1024;
    }
    // Taken from the first round, unlike the peak.
    long StartMb() const { return m_measures.front().m_rssStartKb / 1024; }
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc > 1)
    {
        // Text that is not a number reads as 0 and is raised to 1, so every chosen series has a
        // measurement.
        options.m_rounds = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2)
    {
        // At least 16 bytes, so the 8-byte row number fits and each right row has a different
        // payload.
        options.m_payload = static_cast<size_t>(std::max(16, std::atoi(argv[2])));
    }
    if (argc > 3)
    {
        options.m_limitMb = static_cast<tolva_uint64>(std::max(1, std::atoi(argv[3])));
    }
    if (argc > 4)
    {
        options.m_only = argv[4];
    }
    const std::string limit = std::to_string(options.m_limitMb) + " MB";
    // Called for its effect: the children forked later find the table ready.
    TextKeys();
    // The integer join first: the text join's ratio is to it.
    const KeyKind INT = KeyKind::INTEGER;
    const KeyKind TEXT = KeyKind::TEXT;
    // The two numbers in each entry are positions in this same list, so adding or moving an entry
    // means adjusting them. Entry 7, the limited text join, compares with SQLite's text join at 6
    // and the limited integer join at 2. Entries 0, 2, 3 and 4 name themselves as integer base and
    // show 1.00.
    std::vector<Series> series{
        {"join int  engine", [&] { return EngineJoin(options, INT, false, false); }, 1, 0, {}},
        {"join int  sqlite", [&] { return SqliteJoin(options, INT); }, -1, -1, {}},
        {"join int  engine " + limit, [&] { return EngineJoin(options, INT, true, false); }, 1, 2, {}},
        {"join int  right", [&] { return EngineJoin(options, INT, false, true); }, 1, 3, {}},
        {"join int  right " + limit, [&] { return EngineJoin(options, INT, true, true); }, 1, 4, {}},
        {"join text engine", [&] { return EngineJoin(options, TEXT, false, false); }, 6, 0, {}},
        {"join text sqlite", [&] { return SqliteJoin(options, TEXT); }, -1, -1, {}},
        {"join text engine " + limit, [&] { return EngineJoin(options, TEXT, true, false); }, 6, 2, {}},
        {"join text right", [&] { return EngineJoin(options, TEXT, false, true); }, 6, 3, {}},
        {"join text right " + limit, [&] { return EngineJoin(options, TEXT, true, true); }, 6, 4, {}},
        {"group engine", [&] { return EngineGroup(options, false); }, 11, -1, {}},
        {"group sqlite", [&] { return SqliteGroup(options); }, -1, -1, {}},
        {"group engine " + limit, [&] { return EngineGroup(options, true); }, 11, -1, {}},
    };
    std::printf("join: %llu x %llu rows, payload %zu bytes; group: %llu rows, %llu groups; %d rounds\n",
                static_cast<unsigned long long>(LEFT_ROWS), static_cast<unsigned long long>(RIGHT_ROWS),
                options.m_payload, static_cast<unsigned long long>(GROUP_ROWS),
                static_cast<unsigned long long>(GROUPS), options.m_rounds);
    // A full name selects that run alone. Without this test "join text engine" would also pick the
    // run under the memory limit, whose name starts with the same words.
    const bool exact = std::any_of(series.begin(), series.end(),
                                   [&options](const Series& in_s) { return in_s.m_name == options.m_only; });
    for (int round = 0; round < options.m_rounds; ++round)
    {
        // Going through all series in every round spreads slow changes of the machine's speed over
        // them, instead of letting them fall on one.
        for (Series& s : series)
        {
            if (exact ? (s.m_name != options.m_only) : (s.m_name.find(options.m_only) == std::string::npos))
            {
                continue;
            }
            s.m_measures.push_back(InChild(s.m_run));
        }
        // Progress goes to stderr, so the table on stdout can be redirected by itself.
        std::fprintf(stderr, "round %d done\n", round + 1);
    }
    std::printf("%-26s %9s %9s %9s %9s %11s %10s %8s %8s %8s %s\n", "run", "best s", "median s", "x sqlite", "x int",
                "rows", "start MB", "peak MB", "spills", "repart.", "build");
    for (size_t i = 0; i < series.size(); ++i)
    {
        const Series& s = series[i];
        // A series left out by the name filter has no times, and the best, the median and the last
        // measurement below need at least one.
        if (s.m_measures.empty())
        {
            continue;
        }
        const Measure& last = s.m_measures.back();
        // A ratio to a run left out (or to none) is not known.
        auto ratio = [&s, &series](int in_base) {
            // Best time over best time, so a value above 1 means slower than the base. The first
            // four characters are kept without rounding: 0.876543 gives 0.87 and 12.345678 gives
            // 12.3.
            return ((in_base < 0) || series[in_base].m_measures.empty())
                       ? std::string("-")
                       : std::to_string(s.Best() / series[in_base].Best()).substr(0, 4);
        };
        // Compares the digests of both series' last rounds. If the SQLite run was left out there
        // is nothing to compare, and no difference is reported.
        const bool differs = (s.m_sqlite >= 0) && !series[s.m_sqlite].m_measures.empty() &&
                             (last.m_digest != series[s.m_sqlite].m_measures.back().m_digest);
        const char* build = (last.m_firstBuildLeft < 0) ? "" : ((1 == last.m_firstBuildLeft) ? "left" : "right");
        // Rows, spills, repartitions and build side come from the last round, while the times and
        // the peak cover all rounds.
        std::printf("%-26s %9.3f %9.3f %9s %9s %11llu %10ld %8ld %8llu %8llu %8s%s\n", s.m_name.c_str(), s.Best(),
                    Median(s.Times()), ratio(s.m_sqlite).c_str(), ratio(s.m_integer).c_str(),
                    static_cast<unsigned long long>(last.m_rows), s.StartMb(), s.PeakMb(),
                    static_cast<unsigned long long>(last.m_spills), static_cast<unsigned long long>(last.m_repartitions),
                    build, differs ? "  ROWS DIFFER FROM SQLITE" : "");
    }
    return 0;
}
