// Reading a table through its indexes, from SQL text over the writable
// store with table pass-down on: a WHERE clause that matches an index seeks
// it (the index counts its seeks) and gives the same rows as the full scan
// without pass-down; equality on a leading part of the key, ranges whose
// bounds convert inexactly or fall outside the column's type, NULL keys,
// descending keys, an index without every column read through bookmarks,
// and a parameter sought afresh for every set.
#include "dml_support.h"
#include "indexed_store.h"

#include "DSI/DSIPropertyUtilities.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

// t (k INTEGER, g INTEGER, v VARCHAR): ik on k holds every column; igk on
// (g, k DESC) holds g and k only, so a scan of it reads t by bookmarks.
struct IndexedStore
{
    explicit IndexedStore(bool in_passDown)
    {
        DSIPropertyUtilities::SetReadOnly(store.m_objects.m_connection.Get(), false);
        if (in_passDown)
        {
            store.SetEngineProperty(DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN, "Y");
        }
        StoreColumn k{"k", SQL_INTEGER};
        StoreColumn g{"g", SQL_INTEGER};
        StoreColumn v{"v", SQL_VARCHAR};
        t = store.AddTable("t", {k, g, v},
                           {RowOf({"5", "1", "'e'"}), RowOf({"2", "2", "'b'"}), RowOf({"null", "1", "'n1'"}),
                            RowOf({"7", "2", "'g'"}), RowOf({"1", "1", "'a'"}), RowOf({"3", "null", "'c'"}),
                            RowOf({"4", "1", "'d'"}), RowOf({"null", "2", "'n2'"}), RowOf({"3", "2", "'c2'"})});
        ik = &AddStoreIndex(t, "ik", {{0}});
        igk = &AddStoreIndex(t, "igk", {{1}, {0, true}}, {0, 1});
    }

    // The rows of the query, with the tree it ran.
    Rows Run(const std::string& in_sql, const std::vector<tolva_int32>& in_values = {})
    {
        DmlStatement statement(store, in_sql);
        AutoPtr<TestSource> source;
        std::vector<TestSource*> sources;
        if (!in_values.empty())
        {
            source = IntegerSource(1, in_values);
            sources.push_back(source.Get());
        }
        statement.Execute(std::max<size_t>(1, in_values.size()), sources);
        Rows rows = statement.ReturnedRows();
        // A statement run for several sets keeps no tree to log.
        try
        {
            log = in_values.empty() ? statement.ETreeLog() : std::string();
        }
        catch (const ErrorException&)
        {
            ADD_FAILURE() << "no tree log: " << in_sql;
        }
        return rows;
    }

    DmlStore store;
    std::shared_ptr<StoreTable> t;
    StoreIndex* ik = nullptr;
    StoreIndex* igk = nullptr;
    std::string log;
};

Rows SortedByIndexTest(Rows in_rows)
{
    std::sort(in_rows.begin(), in_rows.end());
    return in_rows;
}

size_t SeeksOf(const StoreIndex& in_index)
{
    return static_cast<size_t>(std::count_if(in_index.m_log->begin(), in_index.m_log->end(), [](const std::string& in_line) {
        return 0 == in_line.compare(0, 5, "seek ");
    }));
}

TEST(SqlIndexTest, AMatchingWhereSeeksTheIndexAndGivesTheRowsOfTheFullScan)
{
    struct Case
    {
        const char* m_sql;
        // The index sought: "ik", "igk" or "" (none, or a seek that can
        // match nothing and is never made); the leaf the plan shows.
        const char* m_index;
        const char* m_leaf;
        size_t m_rows;
    };
    const Case cases[] = {
        {"SELECT k, v FROM t WHERE k = 3", "ik", "ETIndex: ik", 2},
        {"SELECT k, v FROM t WHERE 3 = k", "ik", "ETIndex: ik", 2},
        {"SELECT k, v FROM t WHERE k > 2 AND k <= 5", "ik", "ETIndex: ik", 4},
        {"SELECT k FROM t WHERE k < 3", "ik", "ETIndex: ik", 2},
        // Bounds an integer key cannot hold exactly.
        {"SELECT k FROM t WHERE k >= 2.5", "ik", "ETIndex: ik", 5},
        {"SELECT k FROM t WHERE k > 2.5", "ik", "ETIndex: ik", 5},
        {"SELECT k FROM t WHERE k <= 2.5", "ik", "ETIndex: ik", 2},
        {"SELECT k FROM t WHERE k < 2.5", "ik", "ETIndex: ik", 2},
        {"SELECT k FROM t WHERE k = 2.5", "", "ETIndex: ik", 0},
        // Beyond the range of INTEGER: nothing, or every non-NULL key.
        {"SELECT k FROM t WHERE k > 99999999999", "", "ETIndex: ik", 0},
        {"SELECT k FROM t WHERE k < 99999999999", "ik", "ETIndex: ik", 7},
        {"SELECT k FROM t WHERE k = 99999999999", "", "ETIndex: ik", 0},
        // Equality on the leading key column, then a range on the next:
        // the longer seek wins; the index lacks v, so t is read by bookmarks.
        {"SELECT k, g, v FROM t WHERE g = 1 AND k > 1", "igk", "ETIndexedTable: ..t", 2},
        {"SELECT v FROM t WHERE g = 2", "igk", "ETIndexedTable: ..t", 4},
        {"SELECT v FROM t WHERE g = 2 AND k = 3", "igk", "ETIndexedTable: ..t", 1},
        // A filter the index cannot serve alongside one it can.
        {"SELECT k FROM t WHERE k > 1 AND v <> 'c'", "ik", "ETIndex: ik", 5},
        // Nothing to seek with.
        {"SELECT k FROM t WHERE k <> 3", "", "ETTable: ..t", 5},
        {"SELECT k FROM t WHERE k IS NULL", "", "ETTable: ..t", 2},
        {"SELECT k FROM t WHERE k + 0 = 3", "", "ETTable: ..t", 2},
        {"SELECT k FROM t WHERE k > -3", "", "ETTable: ..t", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        const Rows rows = indexed.Run(c.m_sql);
        EXPECT_EQ(c.m_rows, rows.size());
        EXPECT_EQ(SortedByIndexTest(plain.Run(c.m_sql)), SortedByIndexTest(rows));
        EXPECT_NE(std::string::npos, indexed.log.find(c.m_leaf)) << indexed.log;
        EXPECT_EQ(std::string::npos, plain.log.find("ETIndex")) << plain.log;
        const std::string index(c.m_index);
        EXPECT_EQ(("ik" == index) ? 1u : 0u, SeeksOf(*indexed.ik)) << c.m_sql;
        EXPECT_EQ(("igk" == index) ? 1u : 0u, SeeksOf(*indexed.igk)) << c.m_sql;
        EXPECT_EQ(0u, SeeksOf(*plain.ik) + SeeksOf(*plain.igk));
    }
}

TEST(SqlIndexTest, RowsComeInIndexOrderAscendingOrDescending)
{
    IndexedStore indexed(true);
    // ik ascending; the NULL keys are not in a range.
    EXPECT_EQ((Rows{{"1", "1"}, {"1", "2"}, {"1", "3"}, {"1", "3"}, {"1", "4"}, {"1", "5"}, {"1", "7"}}),
              indexed.Run("SELECT k FROM t WHERE k > 0"));
    // igk: g, then k descending, through the bookmarks of its entries.
    EXPECT_EQ((Rows{{"1", "5", "e"}, {"1", "4", "d"}, {"1", "1", "a"}}),
              indexed.Run("SELECT k, v FROM t WHERE g = 1 AND k >= 1"));
    EXPECT_EQ((Rows{{"1", "7", "g"}, {"1", "3", "c2"}, {"1", "2", "b"}, {"1", "<NULL>", "n2"}}),
              indexed.Run("SELECT k, v FROM t WHERE g = 2"));
}

TEST(SqlIndexTest, AParameterIsSoughtAfreshForEverySet)
{
    IndexedStore indexed(true);
    const Rows rows = indexed.Run("SELECT k, v FROM t WHERE k = ?", {3, 99, 5});
    EXPECT_EQ((Rows{{"1", "3", "c"}, {"1", "3", "c2"}, {"3", "5", "e"}}), rows);
    EXPECT_EQ(3u, SeeksOf(*indexed.ik));

    IndexedStore ranges(true);
    EXPECT_EQ((Rows{{"1", "2", "b"}, {"1", "2", "n2"}, {"2", "1", "a"}, {"2", "1", "d"}, {"2", "1", "e"}, {"2", "1", "n1"}}),
              SortedByIndexTest(ranges.Run("SELECT g, v FROM t WHERE g = ? AND v <> 'c2' AND v <> 'g'", {2, 1})));
    EXPECT_EQ(2u, SeeksOf(*ranges.igk));
}

TEST(SqlIndexTest, TheInnerSideOfAJoinRewindsTheIndexWhenItsValuesStayTheSame)
{
    IndexedStore indexed(true);
    indexed.store.AddTable("u", {StoreColumn{"x", SQL_INTEGER}}, {RowOf({"10"}), RowOf({"20"}), RowOf({"30"})});
    IndexedStore plain(false);
    plain.store.AddTable("u", {StoreColumn{"x", SQL_INTEGER}}, {RowOf({"10"}), RowOf({"20"}), RowOf({"30"})});
    const char* const sql = "SELECT u.x, t.v FROM u, t WHERE t.k = 3";
    const Rows rows = indexed.Run(sql);
    EXPECT_EQ(6u, rows.size());
    EXPECT_EQ(SortedByIndexTest(plain.Run(sql)), SortedByIndexTest(rows));
    ASSERT_NE(std::string::npos, indexed.log.find("ETIndex: ik")) << indexed.log;
    // One seek; each later pass over the inner side only rewinds it.
    EXPECT_EQ(1u, SeeksOf(*indexed.ik));
    EXPECT_LE(2, std::count(indexed.ik->m_log->begin(), indexed.ik->m_log->end(), std::string("rewind")));

    // The NULL-supplying side of an outer join.
    for (const char* outer : {"SELECT u.x, t.v FROM u LEFT OUTER JOIN t ON t.k = 99",
                              "SELECT u.x, t.v FROM u LEFT OUTER JOIN t ON t.k = 4 AND u.x > 15"})
    {
        SCOPED_TRACE(outer);
        EXPECT_EQ(SortedByIndexTest(plain.Run(outer)), SortedByIndexTest(indexed.Run(outer)));
        EXPECT_EQ(3u, indexed.Run(outer).size());
    }
}

TEST(SqlIndexTest, AnIndexWithoutWriteSupportIsNotUsedOnTheTableAStatementWrites)
{
    for (const char* sql : {"UPDATE t SET v = 'z' WHERE k = 3", "DELETE FROM t WHERE k > 3"})
    {
        SCOPED_TRACE(sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        DmlStatement(indexed.store, sql).Execute(1);
        DmlStatement(plain.store, sql).Execute(1);
        EXPECT_EQ(plain.t->Text(), indexed.t->Text());
        EXPECT_NE(plain.t->Text(), IndexedStore(false).t->Text());
        EXPECT_EQ(0u, SeeksOf(*indexed.ik) + SeeksOf(*indexed.igk));
    }
}

TEST(SqlIndexTest, AnInListSeeksWithItsValuesSortedOnceEach)
{
    struct Case
    {
        const char* m_sql;
        const char* m_leaf;
        // The IN values sought, as the index logs them; empty: no seek.
        const char* m_sought;
        size_t m_rows;
    };
    const Case cases[] = {
        {"SELECT k, v FROM t WHERE k IN (3, 1, 3, NULL)", "ETIndex: ik", "in 1 3", 3},
        {"SELECT k, v FROM t WHERE k IN (7, 2.5, 99999999999, 5)", "ETIndex: ik", "in 5 7", 2},
        {"SELECT k FROM t WHERE k IN (NULL, 2.5)", "ETIndex: ik", "", 0},
        // Equality on g, then the IN list on k (descending in the index).
        {"SELECT k, v FROM t WHERE g = 2 AND k IN (2, 3, 8)", "ETIndexedTable: ..t", "in 2 3 8", 2},
        // NOT IN is no seek.
        {"SELECT k FROM t WHERE k NOT IN (3, 1)", "ETTable: ..t", "", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        const Rows rows = indexed.Run(c.m_sql);
        EXPECT_EQ(c.m_rows, rows.size());
        EXPECT_EQ(SortedByIndexTest(plain.Run(c.m_sql)), SortedByIndexTest(rows));
        EXPECT_NE(std::string::npos, indexed.log.find(c.m_leaf)) << indexed.log;
        std::string sought;
        for (const StoreIndex* index : {indexed.ik, indexed.igk})
        {
            for (const std::string& line : *index->m_log)
            {
                if (0 == line.compare(0, 3, "in "))
                {
                    sought += line;
                }
            }
        }
        EXPECT_EQ(c.m_sought, sought);
    }
}

} // namespace
