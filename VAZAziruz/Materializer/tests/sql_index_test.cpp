// Reading a table through its indexes, from SQL text over the writable
// store with table pass-down on: a WHERE clause that matches an index seeks
// it (the index counts its seeks) and gives the same rows as the full scan
// without pass-down; equality on a leading part of the key, ranges whose
// bounds convert inexactly or fall outside the column's type, NULL keys,
// descending keys, an index without every column read through bookmarks,
// a parameter sought afresh for every set, filters on two indexes whose
// bookmarks are intersected, an OR whose operands' seeks are united,
// filters screened on the index entries, and seeks on outer-row values.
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
    // in_wholeIndex: an index holding every column may be read whole.
    explicit IndexedStore(bool in_passDown, bool in_wholeIndex = false)
    {
        DSIPropertyUtilities::SetReadOnly(store.m_objects.m_connection.Get(), false);
        if (in_passDown)
        {
            store.SetEngineProperty(DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN, "Y");
        }
        store.SetEngineProperty(DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN_OPTION, in_wholeIndex ? "Y" : "N");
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
    StoreIndex* iv = nullptr;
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
    // The inner side of nested loops, read again for every outer row.
    JoinAlgorithmSetting loop("loop");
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

// The store with iv, an index on v alone (reading t through bookmarks),
// and u (x INTEGER) of outer rows: 3, 9, 1, 3, NULL.
void AddValueIndexAndOuterRows(IndexedStore& io_store)
{
    io_store.iv = &AddStoreIndex(io_store.t, "iv", {{2}}, {2});
    io_store.store.AddTable("u", {StoreColumn{"x", SQL_INTEGER}},
                            {RowOf({"3"}), RowOf({"9"}), RowOf({"1"}), RowOf({"3"}), RowOf({"null"})});
}

struct PathCase
{
    const char* m_sql;
    // Texts the plan's log shows, and one it must not.
    std::vector<std::string> m_shown;
    const char* m_absent;
    // Seeks of ik, igk and iv.
    size_t m_seeks[3];
    size_t m_rows;
};

// Runs each case with pass-down on and off: the same rows, the plan and
// the seeks the case says.
void RunPathCases(const std::vector<PathCase>& in_cases, const std::vector<tolva_int32>& in_values = {})
{
    for (const PathCase& c : in_cases)
    {
        SCOPED_TRACE(c.m_sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        AddValueIndexAndOuterRows(indexed);
        AddValueIndexAndOuterRows(plain);
        const Rows rows = indexed.Run(c.m_sql, in_values);
        EXPECT_EQ(c.m_rows, rows.size());
        EXPECT_EQ(SortedByIndexTest(plain.Run(c.m_sql, in_values)), SortedByIndexTest(rows));
        if (in_values.empty())
        {
            for (const std::string& shown : c.m_shown)
            {
                EXPECT_NE(std::string::npos, indexed.log.find(shown)) << shown << "\n" << indexed.log;
            }
            if (nullptr != c.m_absent)
            {
                EXPECT_EQ(std::string::npos, indexed.log.find(c.m_absent)) << indexed.log;
            }
        }
        EXPECT_EQ(c.m_seeks[0], SeeksOf(*indexed.ik));
        EXPECT_EQ(c.m_seeks[1], SeeksOf(*indexed.igk));
        EXPECT_EQ(c.m_seeks[2], SeeksOf(*indexed.iv));
        EXPECT_EQ(0u, SeeksOf(*plain.ik) + SeeksOf(*plain.igk) + SeeksOf(*plain.iv));
    }
}

const char* const INTERSECTION = "ETBookmarkSourceIntersection";
const char* const UNION = "ETBookmarkSourceUnion";
// The test indexes do not hand out bookmarks in order: a merge sorts them.
const char* const SORTED = "ETSortedBookmarkSource";

TEST(SqlIndexTest, FiltersOnDifferentIndexesIntersectTheBookmarksTheirSeeksFind)
{
    RunPathCases({
        {"SELECT k, v FROM t WHERE g = 1 AND v >= 'b'", {INTERSECTION, SORTED, "ETIndex: iv", "ETIndex: igk"}, nullptr,
         {0, 1, 1}, 3},
        // ik holds every column, but iv narrows its rows further.
        {"SELECT k, v FROM t WHERE k = 3 AND v = 'c2'", {INTERSECTION, "ETIndex: ik", "ETIndex: iv"}, nullptr,
         {1, 0, 1}, 1},
        {"SELECT k, v FROM t WHERE k = 3 AND v >= 'c'", {INTERSECTION}, nullptr, {1, 0, 1}, 2},
        {"SELECT k, v FROM t WHERE k = 3 AND v = 'zz'", {INTERSECTION}, nullptr, {1, 0, 1}, 0},
        // igk seeks g and k; ik would seek k again and is left out.
        {"SELECT k, v FROM t WHERE g = 2 AND k > 2 AND v < 'h'", {INTERSECTION, "ETIndex: igk", "ETIndex: iv"},
         "ETIndex: ik", {0, 1, 1}, 2},
        // The row whose k is NULL.
        {"SELECT k, v FROM t WHERE g = 2 AND v >= 'n'", {INTERSECTION}, nullptr, {0, 1, 1}, 1},
        // The inner side of a join replays its sorted bookmarks at each
        // pass: one seek of each index for the five rows of u.
        {"SELECT u.x, t.v FROM u, t WHERE t.g = 1 AND t.v >= 'b'", {INTERSECTION, SORTED}, nullptr, {0, 1, 1}, 15},
    });
    RunPathCases({{"SELECT k, v FROM t WHERE g = ? AND v >= 'c'", {}, nullptr, {0, 3, 3}, 6}}, {1, 2, 7});
}

TEST(SqlIndexTest, AnOrOfSeekableComparisonsUnitesTheRowsOfItsSeeks)
{
    RunPathCases({
        {"SELECT k, v FROM t WHERE k = 1 OR k = 7", {UNION, SORTED}, INTERSECTION, {2, 0, 0}, 2},
        {"SELECT k, v FROM t WHERE k = 3 OR g = 1", {UNION, "ETIndex: ik", "ETIndex: igk"}, nullptr, {1, 1, 0}, 6},
        // Both seeks find the same row: it comes once.
        {"SELECT k, v FROM t WHERE k = 1 OR v = 'a'", {UNION}, nullptr, {1, 0, 1}, 1},
        {"SELECT k, v FROM t WHERE k IN (1, 2) OR g = 9", {UNION}, nullptr, {1, 1, 0}, 2},
        {"SELECT k, v FROM t WHERE k = 99 OR v = 'zz'", {UNION}, nullptr, {1, 0, 1}, 0},
        {"SELECT k, v FROM t WHERE (k = 1 OR k = 4) OR v = 'g'", {UNION}, nullptr, {2, 0, 1}, 3},
        // With an AND: the union intersected with the other seek.
        {"SELECT k, v FROM t WHERE g = 2 AND (k = 3 OR k = 7)", {UNION, INTERSECTION}, nullptr, {2, 1, 0}, 2},
        // An operand that cannot seek leaves the OR to the full scan.
        {"SELECT k, v FROM t WHERE k = 1 OR k = NULL", {"ETTable: ..t"}, UNION, {0, 0, 0}, 1},
        {"SELECT k, v FROM t WHERE k = 1 OR k + 0 = 2", {"ETTable: ..t"}, UNION, {0, 0, 0}, 2},
        {"SELECT t.k, t.v FROM t, u WHERE t.k = 1 OR u.x = 2", {}, UNION, {0, 0, 0}, 5},
    });
    RunPathCases({{"SELECT k, v FROM t WHERE k = ? OR g = 2", {}, nullptr, {3, 3, 0}, 14}}, {1, 5, 99});
}

TEST(SqlIndexTest, FiltersTheIndexHoldsScreenItsEntriesBeforeTheTableIsRead)
{
    // The screening condition reads the index entry: "ETIndex: igk - column".
    const char* const SCREENED = "ETColumnRef: ETIndex: igk";
    RunPathCases({
        // NULL <> 3 is unknown: that entry is dropped, as the filter drops its row.
        {"SELECT v FROM t WHERE g = 2 AND k <> 3", {SCREENED, "ETComparison: NE"}, nullptr, {0, 1, 0}, 2},
        // The OR also seeks, on ik; igk screens its entries by it.
        {"SELECT v FROM t WHERE g = 1 AND (k < 2 OR k > 4)", {SCREENED, UNION}, nullptr, {2, 1, 0}, 2},
        {"SELECT v FROM t WHERE g = 1 AND k IS NULL", {SCREENED}, nullptr, {0, 1, 0}, 1},
        // v is not in igk; the seek's own filters are not screened again.
        {"SELECT v FROM t WHERE g = 2 AND v <> 'b'", {}, SCREENED, {0, 1, 0}, 3},
        {"SELECT v FROM t WHERE g = 2 AND k > 2", {}, SCREENED, {0, 1, 0}, 2},
    });
}

TEST(SqlIndexTest, ASeekOnAValueOfTheOuterRowSeeksAgainForEachRow)
{
    RunPathCases({
        // The NULL outer value seeks nothing.
        {"SELECT u.x FROM u WHERE EXISTS (SELECT 1 FROM t WHERE t.k = u.x)",
         {"ETIndex: ik", "ETColumnRef: ETTable: ..u"}, nullptr, {4, 0, 0}, 3},
        {"SELECT u.x FROM u WHERE EXISTS (SELECT v FROM t WHERE t.g = u.x)", {"ETIndexedTable: ..t"}, nullptr,
         {0, 4, 0}, 1},
        {"SELECT u.x, (SELECT MAX(v) FROM t WHERE t.k = u.x) FROM u", {"ETIndex: ik"}, nullptr, {4, 0, 0}, 5},
        {"SELECT u.x FROM u WHERE u.x IN (SELECT k FROM t WHERE t.k = u.x AND t.g = 2)", {"ETIndexedTable: ..t"},
         nullptr, {0, 4, 0}, 2},
        {"SELECT u.x FROM u WHERE EXISTS (SELECT 1 FROM t WHERE t.k > u.x AND t.k < u.x + 3)", {"ETIndex: ik"},
         nullptr, {4, 0, 0}, 3},
    });
}

// A filter over a derived table reaches the table below, rewritten through
// the derived table's projection (its names, DISTINCT and ORDER BY stepped
// over), and the index seeks it there. (The store's columns are unnamed: a
// derived table names them.)
TEST(SqlIndexTest, AFilterOverADerivedTableSeeksTheIndexOfTheTableBelow)
{
    const char* const SELECT = "ETSelect";
    RunPathCases({
        {"SELECT d.k, d.v FROM (SELECT k AS k, v AS v FROM t) d WHERE d.k = 3", {"ETIndex: ik"}, nullptr, {1, 0, 0}, 2},
        {"SELECT x FROM (SELECT k AS x, v FROM t) AS d WHERE x = 3 AND 5 > x", {"ETIndex: ik"}, nullptr, {1, 0, 0},
         2},
        {"SELECT * FROM (SELECT y FROM (SELECT k AS y FROM t) a) b WHERE b.y >= 4", {"ETIndex: ik"}, nullptr,
         {1, 0, 0}, 3},
        {"SELECT * FROM (SELECT DISTINCT k AS k FROM t) d WHERE d.k = 3", {"ETIndex: ik"}, nullptr, {1, 0, 0}, 1},
        {"SELECT * FROM (SELECT DISTINCT k AS k, v AS v FROM t) d WHERE d.k < 3 ORDER BY d.v", {"ETIndex: ik"}, nullptr,
         {1, 0, 0}, 2},
        {"SELECT v FROM (SELECT g AS g, k AS k, v AS v FROM t) d WHERE d.g = 2 AND d.k > 2", {"ETIndexedTable: ..t"}, nullptr,
         {0, 1, 0}, 2},
        {"SELECT d.k FROM (SELECT k AS k, v AS v FROM t) d WHERE d.k > 1 AND d.v <> 'c'", {"ETIndex: ik", SELECT}, nullptr,
         {1, 0, 0}, 5},
        // A value of the outer row, sought again for each of them.
        {"SELECT u.x FROM u WHERE EXISTS (SELECT 1 FROM (SELECT k AS k FROM t) d WHERE d.k = u.x)", {"ETIndex: ik"},
         nullptr, {4, 0, 0}, 3},
        // Nothing to rewrite through, or nothing below which the filter may
        // go: it stays above the derived table.
        {"SELECT * FROM (SELECT k + 0 AS kk FROM t) d WHERE kk = 3", {SELECT}, "ETIndex", {0, 0, 0}, 2},
        {"SELECT * FROM (SELECT TOP 3 k AS k FROM t ORDER BY v) d WHERE d.k = 3", {SELECT}, "ETIndex", {0, 0, 0}, 1},
        {"SELECT * FROM (SELECT k AS k FROM t UNION ALL SELECT k AS k FROM t) d WHERE d.k = 3", {SELECT}, "ETIndex",
         {0, 0, 0}, 4},
        {"SELECT * FROM (SELECT g AS g, COUNT(*) AS n FROM t GROUP BY g) d WHERE d.g = 1", {SELECT}, "ETIndex",
         {0, 0, 0}, 1},
        {"SELECT * FROM (SELECT k AS k, (SELECT MAX(x) FROM u) AS m FROM t) d WHERE d.m = d.k", {SELECT}, "ETIndex",
         {0, 0, 0}, 0},
    });
    RunPathCases({{"SELECT d.v FROM (SELECT k AS k, v AS v FROM t) d WHERE d.k = ?", {}, nullptr, {3, 0, 0}, 3}}, {3, 99, 5});
}

TEST(SqlIndexTest, AWriteThatChangesTheKeyOfTheIndexItReadsByCachesItsBookmarksFirst)
{
    struct Case
    {
        const char* m_sql;
        bool m_requireCaching;
        // iv's update support: 0 none, 1 not while rows change, 2 also then.
        IUseableIndexMetadata::DMLSupport m_ivSupport;
        // The cached source and the intersection with iv in the plan.
        bool m_cached;
        bool m_intersected;
    };
    const Case cases[] = {
        {"UPDATE t SET k = k + 10 WHERE g = 1", true, 0, true, false},
        {"UPDATE t SET g = 2 WHERE g = 1", true, 0, true, false},
        // v is no key column of igk; an index that asks for no cache.
        {"UPDATE t SET v = 'z' WHERE g = 2", true, 0, false, false},
        {"UPDATE t SET k = k + 10 WHERE g = 1", false, 0, false, false},
        // A second index joins only when it stays valid as rows change.
        {"UPDATE t SET k = 0 WHERE g = 2 AND v >= 'c'", false, 1, false, false},
        {"UPDATE t SET k = 0 WHERE g = 2 AND v >= 'c'", false, 2, false, true},
        {"UPDATE t SET v = 'a' WHERE g = 2 AND v >= 'c'", true, 2, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        AddValueIndexAndOuterRows(indexed);
        AddValueIndexAndOuterRows(plain);
        indexed.igk->m_updateSupport = 2;
        indexed.igk->m_requireCaching = c.m_requireCaching;
        indexed.iv->m_updateSupport = c.m_ivSupport;
        indexed.iv->m_requireCaching = c.m_requireCaching;
        DmlStatement statement(indexed.store, c.m_sql);
        statement.Execute(1);
        DmlStatement(plain.store, c.m_sql).Execute(1);
        EXPECT_EQ(plain.t->Text(), indexed.t->Text());
        EXPECT_NE(plain.t->Text(), IndexedStore(false).t->Text());
        EXPECT_EQ(1u, SeeksOf(*indexed.igk));
        EXPECT_EQ(c.m_intersected ? 1u : 0u, SeeksOf(*indexed.iv));
        const std::string log = statement.ETreeLog();
        EXPECT_NE(std::string::npos, log.find("ETIndexedTable: ..t")) << log;
        EXPECT_EQ(c.m_cached, std::string::npos != log.find("ETCachedBookmarkSource")) << log;
        EXPECT_EQ(c.m_intersected, std::string::npos != log.find(INTERSECTION)) << log;
    }
}

} // namespace


TEST(SqlIndexTest, TheFiltersASeekGuaranteesAreNotEvaluatedAgain)
{
    // No selection above the leaf: the seek or the screening answers for
    // the filter. Text keys compare by the store's rules, an OR's union
    // keeps its OR: those stay with a selection.
    const char* const SELECTION = "ETSelect";
    RunPathCases({
        {"SELECT k, v FROM t WHERE k = 3", {"ETIndex: ik"}, SELECTION, {1, 0, 0}, 2},
        {"SELECT k, v FROM t WHERE 3 = k", {"ETIndex: ik"}, SELECTION, {1, 0, 0}, 2},
        {"SELECT k, v FROM t WHERE k > 2 AND k <= 5", {"ETIndex: ik"}, SELECTION, {1, 0, 0}, 4},
        {"SELECT k FROM t WHERE k >= 2.5", {"ETIndex: ik"}, SELECTION, {1, 0, 0}, 5},
        {"SELECT k FROM t WHERE k IN (3, 1, NULL)", {"ETIndex: ik"}, SELECTION, {1, 0, 0}, 3},
        {"SELECT v FROM t WHERE g = 2 AND k = 3", {"ETIndexedTable: ..t"}, SELECTION, {0, 1, 0}, 1},
        {"SELECT v FROM t WHERE g = 2 AND k <> 3", {"ETColumnRef: ETIndex: igk"}, SELECTION, {0, 1, 0}, 2},
        {"SELECT u.x, (SELECT MAX(v) FROM t WHERE t.k = u.x) FROM u", {"ETIndex: ik"}, SELECTION, {4, 0, 0}, 5},
        {"SELECT k FROM t WHERE k > 1 AND v <> 'c'", {"ETIndex: ik", SELECTION}, nullptr, {1, 0, 0}, 5},
        // ik holds v: its entries are screened by the engine's own test of v.
        {"SELECT k, v FROM t WHERE k = 3 AND v = 'c2'", {INTERSECTION}, SELECTION, {1, 0, 1}, 1},
        {"SELECT v FROM t WHERE v = 'c2'", {"ETIndexedTable: ..t", SELECTION}, nullptr, {0, 0, 1}, 1},
        {"SELECT k, v FROM t WHERE k = 1 OR k = 7", {UNION, SELECTION}, nullptr, {2, 0, 0}, 2},
        {"SELECT k FROM t WHERE k > 1 AND k > 5 AND k < 7", {"ETIndex: ik", SELECTION}, nullptr, {1, 0, 0}, 0},
    });
    RunPathCases({{"SELECT k, v FROM t WHERE k = ?", {}, nullptr, {3, 0, 0}, 3}}, {1, 3, 99});
    // A write by key: the seek alone picks the rows it changes.
    for (const char* sql : {"UPDATE t SET v = 'z' WHERE g = 2", "DELETE FROM t WHERE g = 1 AND k > 2"})
    {
        SCOPED_TRACE(sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        indexed.igk->m_updateSupport = 2;
        indexed.igk->m_deleteSupport = 2;
        DmlStatement statement(indexed.store, sql);
        statement.Execute(1);
        DmlStatement(plain.store, sql).Execute(1);
        EXPECT_EQ(plain.t->Text(), indexed.t->Text());
        EXPECT_NE(plain.t->Text(), IndexedStore(false).t->Text());
        EXPECT_EQ(1u, SeeksOf(*indexed.igk));
        EXPECT_EQ(std::string::npos, statement.ETreeLog().find("ETComparison")) << statement.ETreeLog();
    }
}

TEST(SqlIndexTest, NullTestsAndTextPrefixesSeekWhereTheIndexTakesThem)
{
    struct Case
    {
        const char* m_sql;
        // ik seeks NULL, iv takes prefixes.
        bool m_capable;
        const char* m_leaf;
        bool m_selected;
        // Seeks of ik and iv.
        size_t m_seeks[2];
        size_t m_rows;
    };
    const Case cases[] = {
        {"SELECT k, v FROM t WHERE k IS NULL", true, "ETIndex: ik", false, {1, 0}, 2},
        {"SELECT k, v FROM t WHERE k IS NULL", false, "ETTable: ..t", true, {0, 0}, 2},
        {"SELECT k FROM t WHERE k IS NOT NULL", true, "ETIndex: ik", false, {1, 0}, 7},
        {"SELECT k FROM t WHERE NOT (k IS NULL)", false, "ETIndex: ik", false, {1, 0}, 7},
        {"SELECT v FROM t WHERE v LIKE 'c%'", true, "ETIndexedTable: ..t", true, {0, 1}, 2},
        {"SELECT v FROM t WHERE v LIKE 'c%'", false, "ETTable: ..t", true, {0, 0}, 2},
        {"SELECT v FROM t WHERE v LIKE 'n_%'", true, "ETIndexedTable: ..t", true, {0, 1}, 2},
        {"SELECT v FROM t WHERE v LIKE 'c!%%' ESCAPE '!'", true, "ETIndexedTable: ..t", true, {0, 1}, 0},
        // "%" alone is NOT NULL, which holds whatever the text rules.
        {"SELECT v FROM t WHERE v LIKE '%'", true, "ETIndexedTable: ..t", false, {0, 1}, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        IndexedStore indexed(true);
        IndexedStore plain(false);
        AddValueIndexAndOuterRows(indexed);
        AddValueIndexAndOuterRows(plain);
        indexed.ik->m_nullSeek = c.m_capable;
        indexed.iv->m_prefixSeek = c.m_capable;
        const Rows rows = indexed.Run(c.m_sql);
        EXPECT_EQ(c.m_rows, rows.size());
        EXPECT_EQ(SortedByIndexTest(plain.Run(c.m_sql)), SortedByIndexTest(rows));
        EXPECT_NE(std::string::npos, indexed.log.find(c.m_leaf)) << indexed.log;
        EXPECT_EQ(c.m_selected, std::string::npos != indexed.log.find("ETSelect")) << indexed.log;
        EXPECT_EQ(c.m_seeks[0], SeeksOf(*indexed.ik));
        EXPECT_EQ(c.m_seeks[1], SeeksOf(*indexed.iv));
    }
}

TEST(SqlIndexTest, WithTheCoveringOptionAnIndexHoldingEveryColumnIsReadWhole)
{
    struct Case
    {
        const char* m_sql;
        bool m_option;
        const char* m_leaf;
        size_t m_rows;
    };
    const Case cases[] = {
        {"SELECT k FROM t", true, "ETIndex: ik", 9},
        {"SELECT k FROM t", false, "ETTable: ..t", 9},
        {"SELECT k FROM t WHERE k <> 3", true, "ETIndex: ik", 5},
        {"SELECT k FROM t WHERE k + 0 = 3", true, "ETIndex: ik", 2},
        // A seek still wins.
        {"SELECT v FROM t WHERE g = 2", true, "ETIndexedTable: ..t", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        IndexedStore indexed(true, c.m_option);
        IndexedStore plain(false);
        const Rows rows = indexed.Run(c.m_sql);
        EXPECT_EQ(c.m_rows, rows.size());
        EXPECT_EQ(SortedByIndexTest(plain.Run(c.m_sql)), SortedByIndexTest(rows));
        EXPECT_NE(std::string::npos, indexed.log.find(c.m_leaf)) << indexed.log;
    }
    // Read whole, the rows come in the index's order.
    IndexedStore indexed(true, true);
    EXPECT_EQ((Rows{{"1", "<NULL>"}, {"1", "<NULL>"}, {"1", "1"}, {"1", "2"}, {"1", "3"}, {"1", "3"}, {"1", "4"},
                    {"1", "5"}, {"1", "7"}}),
              indexed.Run("SELECT k FROM t"));
}
