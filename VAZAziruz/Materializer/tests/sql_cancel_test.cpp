// A cancel, or a query time-out that passes, stops every operator that reads
// long stretches of rows without handing one up (a filter over a cross join,
// a nested loop join, the fill of a sort, grouping, DISTINCT, an outer join,
// the hash, block and Hilbert-order joins over rows they hold) at its next
// row: the statement ends with HY008 or HYT00 long before it would have
// finished. The statement runs inside the cancel scope the ODBC layer opens
// around a call.
#include "sql_test_support.h"

#include "DSI/CancelScope.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace MaterializerTest {
namespace {

// Rows of each of the tables a, b and c: every query below reads many times
// as many, or millions of row combinations, when nothing stops it.
const int CANCEL_TABLE_ROWS = 60;
// The row of a read when the statement is cancelled.
const int CANCEL_AT_ROW = 3;

struct CancelTables : SqlObjects
{
    explicit CancelTables(const std::vector<const char*>& in_names = {"a", "b", "c"}) : m_names(in_names)
    {
        for (const char* name : m_names)
        {
            std::vector<TestRow> rows;
            for (int i = 0; i < CANCEL_TABLE_ROWS; ++i)
            {
                rows.push_back({TestCell::Int(i), TestCell::Text(std::string(1, static_cast<char>('a' + i % 26)))});
            }
            AddTable(name, {{"k", SQL_INTEGER}, {"s", SQL_VARCHAR}}, rows);
        }
    }

    int Reads() const
    {
        int reads = 0;
        for (const char* name : m_names)
        {
            reads += RowReads(name);
        }
        return reads;
    }

    std::vector<const char*> m_names;
    DSI::CancelFlag& Flag() { return m_objects.m_objects.m_statement->GetCancelFlag(); }

    // The rows, or the SQLSTATE the statement ends with, as one row; inside
    // the scope the ODBC layer opens around a call.
    Rows RunInScope(const std::string& in_sql)
    {
        const DSI::CancelScope scope(Flag(), 0);
        return RunOrState(in_sql);
    }
};

const char* const CANCEL_QUERIES[] = {
    // A filter over a cross join that keeps no row.
    "SELECT COUNT(*) FROM a, b, c WHERE a.k + b.k + c.k = -1",
    // A nested loop join whose condition holds for no pair.
    "SELECT COUNT(*) FROM a JOIN b ON a.k < b.k - 1000 JOIN c ON b.k < c.k - 1000",
    // The same in an outer join, and its rows grouped.
    "SELECT a.k, COUNT(b.k) FROM a LEFT JOIN b ON a.k + b.k = -1 CROSS JOIN c GROUP BY a.k",
    // A sort of a cross join, filled before its first row.
    "SELECT TOP 5 a.k, b.k, c.k FROM a, b, c ORDER BY 3, 2, 1",
    // DISTINCT over a cross join whose rows are nearly all duplicates.
    "SELECT DISTINCT a.s FROM a, b, c",
    // Grouping of a cross join.
    "SELECT a.s, SUM(b.k + c.k) FROM a, b, c GROUP BY a.s",
};

// How a statement is stopped at the CANCEL_AT_ROW-th read of a table.
struct Stop
{
    const char* m_name;
    const char* m_state;
    void (*m_stop)(DSI::CancelFlag& io_flag);
    // The rows a cancel point may let by before it sees the stop.
    int m_slack;
};

const Stop CANCEL_STOPS[] = {
    {"SQLCancel", "HY008", [](DSI::CancelFlag& io_flag) { io_flag.Raise(DSI::CancelFlag::CANCEL_REQUESTED); }, 0},
    // The call's deadline passes: nothing raises the flag, the cancel points
    // read the clock once a stride of polls.
    {"query time-out", "HYT00",
     [](DSI::CancelFlag& io_flag) { io_flag.RestoreDeadline({DSI::CancelFlag::NowUs() - 1, 1}); },
     static_cast<int>(DSI::CancelScope::POLL_CLOCK_STRIDE)},
};

// Nested loops read their inner operands again for every outer row: a cancel
// at the third row read lets no operand be read through again.
TEST(SqlCancelTest, EveryNestedLoopStopsAtItsNextRows)
{
    const JoinAlgorithmSetting loops("loop");
    for (const char* sql : CANCEL_QUERIES)
    {
        // Undisturbed, the statement reads its tables this often.
        int fullReads = 0;
        {
            CancelTables objects;
            const Rows rows = objects.RunInScope(sql);
            ASSERT_FALSE(rows.empty()) << sql;
            ASSERT_NE("HY000", rows[0][0]) << sql;
            fullReads = objects.Reads();
        }
        for (const Stop& stop : CANCEL_STOPS)
        {
            SCOPED_TRACE(std::string(sql) + ", " + stop.m_name);
            CancelTables objects;
            for (const char* table : {"a", "b", "c"})
            {
                *objects.m_onRead.at(table) = [&objects, table, &stop] {
                    if (CANCEL_AT_ROW == objects.RowReads(table))
                    {
                        stop.m_stop(objects.Flag());
                    }
                };
            }
            EXPECT_EQ(Rows{{stop.m_state}}, objects.RunInScope(sql));
            // Stopped at once: the reads under way end, no table is read
            // through again (each of the three may reach the trigger once).
            const int bound = 3 * CANCEL_AT_ROW + CANCEL_TABLE_ROWS + stop.m_slack;
            EXPECT_GT(bound, objects.Reads()) << "of " << fullReads;
            EXPECT_LT(3 * bound, fullReads);
            objects.Flag().Lower();
            objects.Flag().RestoreDeadline({0, 0});
        }
    }
}

// The hash, block and Hilbert-order joins read each operand once and loop
// over the rows they hold: stopped from another thread (again and again
// until it ends, so that no moment of the stop matters), a join of 60^5
// (7.8e8) row pairs that its filter or condition rejects ends at once, where
// it would take minutes.
TEST(SqlCancelTest, JoinsOverTheRowsTheyHoldStopAtTheirNextPairs)
{
    const char* const queries[] = {
        "SELECT COUNT(*) FROM a, b, c, d, e WHERE a.k + b.k + c.k + d.k + e.k = -1",
        "SELECT COUNT(*) FROM a JOIN b ON a.k <> b.k JOIN c ON b.k <> c.k JOIN d ON c.k <> d.k "
        "JOIN e ON d.k + e.k < 0",
    };
    // Far above what a stopped join takes on a loaded machine, far below
    // what any of them needs to finish.
    const double bound = 60.0;
    for (const char* algorithm : {"hash", "block", "hilbert"})
    {
        const JoinAlgorithmSetting setting(algorithm);
        for (const char* sql : queries)
        {
            for (const Stop& stop : CANCEL_STOPS)
            {
                SCOPED_TRACE(std::string(algorithm) + ": " + sql + ", " + stop.m_name);
                CancelTables objects({"a", "b", "c", "d", "e"});
                std::atomic<bool> done(false);
                std::thread stopper([&] {
                    while (!done.load())
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        stop.m_stop(objects.Flag());
                    }
                });
                const auto start = std::chrono::steady_clock::now();
                const Rows rows = objects.RunInScope(sql);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                done.store(true);
                stopper.join();
                EXPECT_EQ(Rows{{stop.m_state}}, rows);
                EXPECT_LT(seconds, bound);
                objects.Flag().Lower();
                objects.Flag().RestoreDeadline({0, 0});
            }
        }
    }
}

} // namespace
} // namespace MaterializerTest
