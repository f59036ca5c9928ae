// The hybrid hash join and its nested block fall-back over generated rows:
// every join type gives the rows a plain nested loop over the same values
// gives, whether the build side stays in memory, partitions and spills,
// repartitions, or falls back to blocks (many rows of one key, or no keys).
#include "relational_test_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSICollatingSequence.h"
#include "DSI/Client/DSIUnicodeCollation.h"
#include "DSI/FileFactory.h"
#include "DSI/tests/memory_support.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HilbertBlockJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartitionFile.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace RelTest;

namespace HashJoinTestSupport {

// The key of row i of a side: NULL, or a number of few distinct values.
typedef RowKeyOf JoinKeyOf;

struct JoinSide
{
    tolva_uint64 m_rows;
    JoinKeyOf m_key;
    // Characters padding the text of every row, to make rows wide.
    size_t m_pad = 0;
};

// The text column of a row.
std::string TextOfRow(const std::string& in_tag, tolva_uint64 in_row, size_t in_pad)
{
    return in_tag + std::to_string(in_row) + std::string(in_pad, '.');
}

GeneratedRelation* MakeRelation(const JoinSide& in_side, const std::string& in_tag)
{
    const JoinKeyOf key = in_side.m_key;
    const size_t pad = in_side.m_pad;
    return new GeneratedRelation({{"id", SQL_BIGINT}, {"k", SQL_DOUBLE}, {"s", SQL_VARCHAR, 400}}, in_side.m_rows,
                                 [key, in_tag, pad](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                                     if (WriteIdOrKey(in_row, in_column, key, io_data))
                                     {
                                         return;
                                     }
                                     WriteText(TextOfRow(in_tag, in_row, pad), &io_data, 0, -1);
                                 });
}

std::string JoinCell(IJoinAlgorithm& in_join, bool in_left, tolva_uint16 in_column, tolva_int16 in_type)
{
    ETDataRequest request(in_type, false);
    request.SetMaxSize(RETRIEVE_ALL_DATA);
    if (in_left)
    {
        in_join.RetrieveLeft(in_column, request);
    }
    else
    {
        in_join.RetrieveRight(in_column, request);
    }
    return TextOf(*request.GetSqlData());
}

typedef std::vector<std::string> JoinedRows;

JoinedRows ExpectedJoin(const JoinSide& in_left, const JoinSide& in_right, AEJoinType in_type)
{
    // The right rows by key, then every left row against its key's rows.
    std::multimap<double, tolva_uint64> rightByKey;
    for (tolva_uint64 r = 0; r < in_right.m_rows; ++r)
    {
        double b = 0;
        if (in_right.m_key(r, b))
        {
            rightByKey.emplace(b, r);
        }
    }
    JoinedRows rows;
    std::vector<bool> rightMatched(static_cast<size_t>(in_right.m_rows), false);
    for (tolva_uint64 l = 0; l < in_left.m_rows; ++l)
    {
        double a = 0;
        bool matched = false;
        if (in_left.m_key(l, a))
        {
            const auto range = rightByKey.equal_range(a);
            for (auto it = range.first; it != range.second; ++it)
            {
                rows.push_back(std::to_string(l) + "|" + std::to_string(it->second) + "|" +
                               TextOfRow("R", it->second, in_right.m_pad));
                matched = true;
                rightMatched[static_cast<size_t>(it->second)] = true;
            }
        }
        if (!matched && ((AE_LEFT_OUTER_JOIN == in_type) || (AE_FULL_OUTER_JOIN == in_type)))
        {
            rows.push_back(std::to_string(l) + "|<NULL>|<NULL>");
        }
    }
    if ((AE_RIGHT_OUTER_JOIN == in_type) || (AE_FULL_OUTER_JOIN == in_type))
    {
        for (tolva_uint64 r = 0; r < in_right.m_rows; ++r)
        {
            if (!rightMatched[static_cast<size_t>(r)])
            {
                rows.push_back("<NULL>|" + std::to_string(r) + "|" + TextOfRow("R", r, in_right.m_pad));
            }
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

struct JoinOutcome
{
    JoinedRows m_rows;
    HybridHashJoinAlgorithm::Statistics m_stats;
};

// Runs the join twice (the second time after a reset) and keeps the rows
// of the second run, which must equal the first.
JoinOutcome RunJoin(RelObjects& io_objects, const JoinSide& in_left, const JoinSide& in_right, AEJoinType in_type,
            tolva_uint64 in_cap, bool in_useKeys)
{
    std::unique_ptr<GeneratedRelation> left(MakeRelation(in_left, "L"));
    std::unique_ptr<GeneratedRelation> right(MakeRelation(in_right, "R"));
    ColumnValue leftKey(*left, 1);
    ColumnValue rightKey(*right, 1);
    std::vector<ETValueExpr*> leftKeys;
    std::vector<ETValueExpr*> rightKeys;
    if (in_useKeys)
    {
        leftKeys.push_back(&leftKey);
        rightKeys.push_back(&rightKey);
    }
    leftKey.Open();
    rightKey.Open();
    left->Open(ETRelationalExpr::Context());
    right->Open(ETRelationalExpr::Context());
    HybridHashJoinAlgorithm join(io_objects.Memory(), io_objects.Cancel(), *left, *right, leftKeys, rightKeys,
                                 in_useKeys ? MakeJoinKeys({{"k", SQL_DOUBLE}}) : nullptr, in_type, in_cap);
    EqualDoubleColumns filter(join, 1);
    JoinOutcome outcome;
    for (int pass = 0; pass < 2; ++pass)
    {
        JoinedRows rows;
        while (join.MoveNext(filter))
        {
            rows.push_back(JoinCell(join, true, 0, SQL_BIGINT) + "|" + JoinCell(join, false, 0, SQL_BIGINT) + "|" +
                           JoinCell(join, false, 2, SQL_VARCHAR));
        }
        std::sort(rows.begin(), rows.end());
        if (1 == pass)
        {
            EXPECT_EQ(outcome.m_rows, rows) << "the run after a reset";
        }
        outcome.m_rows = rows;
        outcome.m_stats = join.GetStatistics();
        join.Reset();
        left->Reset();
        right->Reset();
    }
    return outcome;
}

const AEJoinType ALL_TYPES[] = {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_RIGHT_OUTER_JOIN, AE_FULL_OUTER_JOIN};

JoinSide SpreadKeys(tolva_uint64 in_rows, tolva_uint64 in_modulus, tolva_uint64 in_nullEvery)
{
    return JoinSide{in_rows, [in_modulus, in_nullEvery](tolva_uint64 in_row, double& out_key) {
                    if (0 == in_row % in_nullEvery)
                    {
                        return false;
                    }
                    out_key = static_cast<double>((in_row * 7919) % in_modulus);
                    return true;
                }};
}

} // namespace HashJoinTestSupport

using namespace HashJoinTestSupport;

TEST(HybridHashJoinTest, InMemoryPartitionedAndRepartitionedJoinsGiveTheNestedLoopRows)
{
    RelObjects objects;
    const JoinSide left = SpreadKeys(400, 211, 37);
    const JoinSide right = SpreadKeys(5000, 307, 41);
    // Sides of one size, whichever the join type builds on.
    const JoinSide evenLeft = SpreadKeys(5000, 4999, 37);
    const JoinSide evenRight = SpreadKeys(5000, 4999, 41);
    // Beyond a cache: the probe rows are read ahead in batches grouped by
    // partition, and once some partitions spill every probe row goes to its
    // pair first.
    const JoinSide largeLeft = SpreadKeys(30000, 30011, 37);
    const JoinSide largeRight = SpreadKeys(30000, 30011, 41);
    struct Case
    {
        const char* m_name;
        const JoinSide& m_left;
        const JoinSide& m_right;
        tolva_uint64 m_cap;
        bool m_partitioned;
        bool m_repartitioned;
    };
    // About 75 bytes a row: the build side (375 KB) splits eight ways under
    // 200 KB, into partitions of some 47 KB which it holds one at a time,
    // and four ways under 16 KB, which holds no such partition. The large
    // build side (2.4 MB) keeps more than a cache under 2 MB.
    const Case cases[] = {{"in memory", left, right, 0, false, false},
                          {"partitioned", evenLeft, evenRight, 200 * 1024, true, false},
                          {"repartitioned", evenLeft, evenRight, 16 * 1024, true, true},
                          {"beyond a cache", largeLeft, largeRight, 0, false, false},
                          {"beyond a cache, partitioned", largeLeft, largeRight, 2 * 1024 * 1024, true, false}};
    for (const Case& c : cases)
    {
        for (AEJoinType type : ALL_TYPES)
        {
            SCOPED_TRACE(std::string(c.m_name) + " join type " + std::to_string(type));
            const JoinOutcome outcome = RunJoin(objects, c.m_left, c.m_right, type, c.m_cap, true);
            EXPECT_EQ(ExpectedJoin(c.m_left, c.m_right, type), outcome.m_rows);
            EXPECT_EQ(c.m_partitioned, outcome.m_stats.m_partitioned);
            EXPECT_EQ(c.m_partitioned, 0 != outcome.m_stats.m_spills);
            EXPECT_EQ(c.m_repartitioned, 0 != outcome.m_stats.m_repartitions);
            // The whole operands: the right one held for a left outer join,
            // the left one otherwise.
            EXPECT_EQ(AE_LEFT_OUTER_JOIN != type, outcome.m_stats.m_firstBuildLeft);
        }
    }
}

TEST(HybridHashJoinTest, OneKeyForMostRowsAndNoKeysAtAllFallBackToBlocks)
{
    RelObjects objects;
    // Nine rows in ten share one key (some 60 rows a 16 KB block), on both
    // sides: splitting cannot separate them, and neither fits.
    const JoinSide skewed{120,
                          [](tolva_uint64 in_row, double& out_key) {
                              out_key = (0 == in_row % 10) ? static_cast<double>(in_row) : 5.0;
                              return 0 != in_row % 97;
                          },
                          200};
    const JoinSide other{110,
                         [](tolva_uint64 in_row, double& out_key) {
                             out_key = (0 == in_row % 10) ? static_cast<double>(in_row + 1) : 5.0;
                             return 0 != in_row % 89;
                         },
                         200};
    for (AEJoinType type : ALL_TYPES)
    {
        SCOPED_TRACE("join type " + std::to_string(type));
        const JoinOutcome withKeys = RunJoin(objects, other, skewed, type, 16 * 1024, true);
        EXPECT_EQ(ExpectedJoin(other, skewed, type), withKeys.m_rows);
        EXPECT_LT(1u, withKeys.m_stats.m_fallBackBlocks);
        // Without keys every row hashes alike: the nested block join, whose
        // candidates are every pair, still gives the rows of the key.
        const JoinOutcome blocks = RunJoin(objects, other, skewed, type, 16 * 1024, false);
        EXPECT_EQ(ExpectedJoin(other, skewed, type), blocks.m_rows);
        EXPECT_LT(1u, blocks.m_stats.m_fallBackBlocks);
        const JoinOutcome oneBlock = RunJoin(objects, other, skewed, type, 0, false);
        EXPECT_EQ(ExpectedJoin(other, skewed, type), oneBlock.m_rows);
    }
}

TEST(HybridHashJoinTest, AMemoryManagerLimitSpillsLikeACapAndEmptySidesJoinNothing)
{
    RelObjects objects;
    const JoinSide left = SpreadKeys(20000, 5003, 101);
    const JoinSide right = SpreadKeys(15000, 4001, 103);
    {
        MemoryLimit limit(512 * 1024);
        const JoinOutcome outcome = RunJoin(objects, left, right, AE_FULL_OUTER_JOIN, 0, true);
        EXPECT_EQ(ExpectedJoin(left, right, AE_FULL_OUTER_JOIN), outcome.m_rows);
        EXPECT_TRUE(outcome.m_stats.m_partitioned);
        EXPECT_NE(0u, outcome.m_stats.m_spills);
    }
    const JoinSide empty{0, [](tolva_uint64, double&) { return true; }};
    const JoinSide small = SpreadKeys(10, 3, 1000);
    for (AEJoinType type : ALL_TYPES)
    {
        SCOPED_TRACE("join type " + std::to_string(type));
        EXPECT_EQ(ExpectedJoin(empty, small, type), RunJoin(objects, empty, small, type, 0, true).m_rows);
        EXPECT_EQ(ExpectedJoin(small, empty, type), RunJoin(objects, small, empty, type, 0, true).m_rows);
    }
}

// The side of a pair held in memory: one that fits, the larger of two that
// fit (the left of equals); when neither does, one that can be split, else
// the join type's; the blocks when neither can be split.
TEST(HybridHashJoinTest, ThePairsBuildSideIsOneThatFitsTheLargerOfTwoElseOneToSplit)
{
    typedef HybridHashJoinAlgorithm::BuildSide Side;
    typedef HybridHashJoinAlgorithm::SideSize Size;
    struct Case
    {
        Size m_left;
        Size m_right;
        AEJoinType m_type;
        Side m_expected;
    };
    const Case cases[] = {
        {{true, 9, true}, {true, 4, true}, AE_INNER_JOIN, Side::LEFT},
        {{true, 4, true}, {true, 4, true}, AE_LEFT_OUTER_JOIN, Side::LEFT},
        {{true, 4, true}, {true, 9, true}, AE_INNER_JOIN, Side::RIGHT},
        {{true, 9, false}, {false, 2, true}, AE_RIGHT_OUTER_JOIN, Side::LEFT},
        {{false, 2, true}, {true, 9, false}, AE_LEFT_OUTER_JOIN, Side::RIGHT},
        {{false, 9, false}, {false, 9, true}, AE_INNER_JOIN, Side::RIGHT},
        {{false, 9, true}, {false, 99, false}, AE_LEFT_OUTER_JOIN, Side::LEFT},
        {{false, 9, false}, {false, 9, false}, AE_FULL_OUTER_JOIN, Side::FALL_BACK},
        {{false, 4, true}, {false, 9, true}, AE_RIGHT_OUTER_JOIN, Side::LEFT},
        {{false, 4, true}, {false, 9, true}, AE_INNER_JOIN, Side::RIGHT},
        {{false, 9, true}, {false, 4, true}, AE_LEFT_OUTER_JOIN, Side::RIGHT},
        {{false, 9, true}, {false, 4, true}, AE_INNER_JOIN, Side::LEFT},
        {{false, 9, true}, {false, 9, true}, AE_FULL_OUTER_JOIN, Side::LEFT},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(c.m_expected, HybridHashJoinAlgorithm::ChooseBuildSide(c.m_left, c.m_right, c.m_type))
            << "case " << i;
    }
    // The whole operands: nothing known of their sizes.
    EXPECT_EQ(Side::LEFT, HybridHashJoinAlgorithm::ChooseFirstBuildSide(AE_INNER_JOIN));
    EXPECT_EQ(Side::RIGHT, HybridHashJoinAlgorithm::ChooseFirstBuildSide(AE_LEFT_OUTER_JOIN));
    EXPECT_EQ(Side::LEFT, HybridHashJoinAlgorithm::ChooseFirstBuildSide(AE_RIGHT_OUTER_JOIN));
    EXPECT_EQ(Side::LEFT, HybridHashJoinAlgorithm::ChooseFirstBuildSide(AE_FULL_OUTER_JOIN));
}

// Once the first split has sized the partitions, each spilled pair is built
// on its own side: the small operand's partitions where the large one's do
// not fit, the large one's where both fit.
TEST(HybridHashJoinTest, SpilledPairsAreBuiltOnTheSideThatFits)
{
    RelObjects objects;
    const JoinSide large = SpreadKeys(5000, 4999, 37);
    const JoinSide small = SpreadKeys(400, 4999, 41);
    const JoinSide half = SpreadKeys(2500, 4999, 43);
    struct Case
    {
        const char* m_name;
        const JoinSide& m_left;
        const JoinSide& m_right;
        AEJoinType m_type;
        tolva_uint64 m_cap;
        // Pairs built on the left and on the right after the first.
        bool m_laterLeft;
        bool m_laterRight;
    };
    // Split eight ways under 200 KB: the large side's partitions (47 KB)
    // and the half one's (23 KB) fit, and the larger are built; under 40 KB
    // only the small side's (some 4 KB) do.
    const Case cases[] = {{"small right", large, small, AE_INNER_JOIN, 40 * 1024, false, true},
                          {"small left", small, large, AE_LEFT_OUTER_JOIN, 40 * 1024, true, false},
                          {"both fit", large, half, AE_INNER_JOIN, 200 * 1024, true, false},
                          {"both fit, right larger", half, large, AE_LEFT_OUTER_JOIN, 200 * 1024, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const JoinOutcome outcome = RunJoin(objects, c.m_left, c.m_right, c.m_type, c.m_cap, true);
        EXPECT_EQ(ExpectedJoin(c.m_left, c.m_right, c.m_type), outcome.m_rows);
        ASSERT_TRUE(outcome.m_stats.m_partitioned);
        const bool firstLeft = outcome.m_stats.m_firstBuildLeft;
        EXPECT_EQ(AE_LEFT_OUTER_JOIN != c.m_type, firstLeft);
        EXPECT_EQ(c.m_laterLeft, outcome.m_stats.m_leftBuilds > (firstLeft ? 1u : 0u));
        EXPECT_EQ(c.m_laterRight, outcome.m_stats.m_rightBuilds > (firstLeft ? 0u : 1u));
    }
}

TEST(HybridHashJoinTest, ACancelWhileReadingTheInputsIsAnError)
{
    RelObjects objects;
    const JoinSide left = SpreadKeys(5000, 11, 1000);
    std::unique_ptr<GeneratedRelation> l(MakeRelation(left, "L"));
    std::unique_ptr<GeneratedRelation> r(MakeRelation(left, "R"));
    ColumnValue lk(*l, 1);
    ColumnValue rk(*r, 1);
    l->Open(ETRelationalExpr::Context());
    r->Open(ETRelationalExpr::Context());
    HybridHashJoinAlgorithm join(objects.Memory(), objects.Cancel(), *l, *r, {&lk}, {&rk},
                                 MakeJoinKeys({{"k", SQL_DOUBLE}}), AE_INNER_JOIN, 0);
    EqualDoubleColumns filter(join, 1);
    objects.SetCanceled(true);
    EXPECT_THROW(join.MoveNext(filter), ErrorException);
    objects.SetCanceled(false);
}

// Every candidate pair of equal keys is a row.
class AcceptEveryPair : public IJoinPairFilter
{
public:
    bool Accept() override { return true; }
};

// Text keys meet where their collation finds them equal, and only there:
// the hash of each key and the comparison of two candidates follow the
// key's collation, in memory and when the build side partitions and spills.
TEST(HybridHashJoinTest, TextKeysMeetWhereTheirCollationFindsThemEqual)
{
    RelObjects objects;
    struct Case
    {
        const char* m_name;
        SharedPtr<ICollation> m_collation;
        // Left key i meets the right keys whose indexes are listed.
        std::vector<std::vector<size_t>> m_meets;
    };
    const std::vector<std::string> leftKeys{"abc", "Cafe", "straße", "x", NUL, ""};
    const std::vector<std::string> rightKeys{"abc  ", "ABC", "café", "CAFE", "STRASSE", "straße", "x ", NUL, "   "};
    const Case cases[] = {
        // Bytes with trailing blanks dropped.
        {"binary", SharedPtr<ICollation>(new DSIBinaryCollation()), {{0}, {}, {5}, {6}, {}, {8}}},
        // English, neither case nor accents counted.
        {"unicode", SharedPtr<ICollation>(new DSIUnicodeCollation(DSICollatingSequence())),
         {{0, 1}, {2, 3}, {4, 5}, {6}, {}, {8}}},
    };
    // Many rows per key, so that a small cap partitions the build side.
    const size_t copies = 120;
    auto makeSide = [copies](const std::vector<std::string>& in_keys) {
        TextRows rows;
        for (size_t copy = 0; copy < copies; ++copy)
        {
            for (size_t k = 0; k < in_keys.size(); ++k)
            {
                rows.push_back({std::to_string(copy * in_keys.size() + k), in_keys[k]});
            }
        }
        return new TestRelation({{"id", SQL_INTEGER}, {"k", SQL_VARCHAR, 40}}, rows);
    };
    for (const Case& c : cases)
    {
        for (tolva_uint64 cap : {static_cast<tolva_uint64>(0), static_cast<tolva_uint64>(16 * 1024)})
        {
            SCOPED_TRACE(std::string(c.m_name) + " cap " + std::to_string(cap));
            std::unique_ptr<TestRelation> left(makeSide(leftKeys));
            std::unique_ptr<TestRelation> right(makeSide(rightKeys));
            ColumnValue leftKey(*left, 1);
            ColumnValue rightKey(*right, 1);
            left->Open(ETRelationalExpr::Context());
            right->Open(ETRelationalExpr::Context());
            HybridHashJoinAlgorithm join(objects.Memory(), objects.Cancel(), *left, *right, {&leftKey}, {&rightKey},
                                         MakeJoinKeys({{"k", SQL_VARCHAR, 40}}, c.m_collation), AE_INNER_JOIN, cap);
            AcceptEveryPair every;
            std::map<std::pair<size_t, size_t>, size_t> met;
            while (join.MoveNext(every))
            {
                const size_t l = std::stoul(JoinCell(join, true, 0, SQL_INTEGER)) % leftKeys.size();
                const size_t r = std::stoul(JoinCell(join, false, 0, SQL_INTEGER)) % rightKeys.size();
                ++met[std::make_pair(l, r)];
            }
            std::map<std::pair<size_t, size_t>, size_t> expected;
            for (size_t l = 0; l < c.m_meets.size(); ++l)
            {
                for (size_t r : c.m_meets[l])
                {
                    expected[std::make_pair(l, r)] = copies * copies;
                }
            }
            EXPECT_EQ(expected, met);
            EXPECT_EQ(0 != cap, join.GetStatistics().m_partitioned);
        }
    }
}

// The rows of one pass of a join, sorted.
JoinedRows Drain(HybridHashJoinAlgorithm& io_join, IJoinPairFilter& io_filter, size_t in_limit = SIZE_MAX)
{
    JoinedRows rows;
    while ((rows.size() < in_limit) && io_join.MoveNext(io_filter))
    {
        rows.push_back(JoinCell(io_join, true, 0, SQL_BIGINT) + "|" + JoinCell(io_join, false, 0, SQL_BIGINT) + "|" +
                       JoinCell(io_join, false, 2, SQL_VARCHAR));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Two generated sides with DOUBLE keys, opened, and the hash join over them.
struct KeyedJoin
{
    KeyedJoin(RelObjects& io_objects, const JoinSide& in_left, const JoinSide& in_right, AEJoinType in_type,
              tolva_uint64 in_cap)
        : m_left(MakeRelation(in_left, "L")), m_right(MakeRelation(in_right, "R")), m_leftKey(*m_left, 1),
          m_rightKey(*m_right, 1)
    {
        m_left->Open(ETRelationalExpr::Context());
        m_right->Open(ETRelationalExpr::Context());
        m_join.reset(new HybridHashJoinAlgorithm(io_objects.Memory(), io_objects.Cancel(), *m_left, *m_right,
                                                 {&m_leftKey}, {&m_rightKey}, MakeJoinKeys({{"k", SQL_DOUBLE}}),
                                                 in_type, in_cap));
        m_filter.reset(new EqualDoubleColumns(*m_join, 1));
    }
    // The rows of a pass, at most in_limit.
    JoinedRows Rows(size_t in_limit = SIZE_MAX) { return Drain(*m_join, *m_filter, in_limit); }
    // Rewinds the join, and its operands when it reads them again.
    bool Rewind()
    {
        const bool reads = m_join->Reset();
        if (reads)
        {
            m_left->Reset();
            m_right->Reset();
        }
        return reads;
    }

    std::unique_ptr<GeneratedRelation> m_left;
    std::unique_ptr<GeneratedRelation> m_right;
    ColumnValue m_leftKey;
    ColumnValue m_rightKey;
    std::unique_ptr<HybridHashJoinAlgorithm> m_join;
    std::unique_ptr<EqualDoubleColumns> m_filter;
};

// A join whose operands read nothing outside it keeps its partitions from
// its second pass on, and later passes replay them without reading the
// operands: in memory, spilled, repartitioned or by blocks, for a pass that
// ran to its end or stopped early, and after a close that keeps them (on
// disk, its memory given back).
TEST(HybridHashJoinTest, ARescanReplaysItsPartitionsWithoutReadingTheOperands)
{
    RelObjects objects;
    const JoinSide spread = SpreadKeys(3000, 401, 37);
    const JoinSide other = SpreadKeys(900, 311, 41);
    const JoinSide skewed{400, [](tolva_uint64 in_row, double& out_key) {
                              out_key = (0 == in_row % 10) ? static_cast<double>(in_row) : 5.0;
                              return 0 != in_row % 97;
                          }};
    struct Case
    {
        const char* m_name;
        const JoinSide* m_left;
        const JoinSide* m_right;
        tolva_uint64 m_cap;
    };
    const Case cases[] = {{"in memory", &spread, &other, 0},
                          {"spilled", &spread, &other, 16 * 1024},
                          {"by blocks", &other, &skewed, 16 * 1024}};
    for (const Case& c : cases)
    {
        for (AEJoinType type : {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN, AE_FULL_OUTER_JOIN})
        {
            SCOPED_TRACE(std::string(c.m_name) + " join type " + std::to_string(type));
            const JoinedRows expected = ExpectedJoin(*c.m_left, *c.m_right, type);
            KeyedJoin k(objects, *c.m_left, *c.m_right, type, c.m_cap);
            k.m_join->SetRescanAllowed(true);
            EXPECT_EQ(expected, k.Rows());
            // The first rewind reads again, keeping what it reads.
            EXPECT_TRUE(k.Rewind());
            EXPECT_EQ(expected, k.Rows());
            const int leftMoves = k.m_left->m_moves;
            const int rightMoves = k.m_right->m_moves;
            for (int pass = 0; pass < 2; ++pass)
            {
                EXPECT_FALSE(k.Rewind());
                EXPECT_EQ(expected, k.Rows());
                EXPECT_EQ(1u, k.m_join->GetStatistics().m_replays);
            }
            // A replay stopped early, and one that stops after a close
            // that keeps the rows, still leave every row for the next.
            EXPECT_FALSE(k.Rewind());
            EXPECT_EQ(5u, k.Rows(5).size());
            EXPECT_FALSE(k.Rewind());
            EXPECT_EQ(7u, k.Rows(7).size());
            k.m_join->Close(true);
            EXPECT_FALSE(k.Rewind());
            EXPECT_EQ(expected, k.Rows());
            EXPECT_EQ(leftMoves, k.m_left->m_moves);
            EXPECT_EQ(rightMoves, k.m_right->m_moves);
            // A close that keeps nothing: the next pass reads again.
            k.m_join->Close(false);
            EXPECT_TRUE(k.Rewind());
            EXPECT_EQ(expected, k.Rows());
            EXPECT_LT(leftMoves, k.m_left->m_moves);
        }
    }
}

// A pass that reads its operands and stops early (a TOP, an EXISTS) keeps
// whole partitions all the same: the rest of the left operand is read into
// them, and the replay gives every row.
TEST(HybridHashJoinTest, AReadingPassStoppedEarlyStillKeepsEveryRow)
{
    RelObjects objects;
    const JoinSide left = SpreadKeys(3000, 401, 37);
    const JoinSide right = SpreadKeys(900, 311, 41);
    for (tolva_uint64 cap : {static_cast<tolva_uint64>(0), static_cast<tolva_uint64>(16 * 1024)})
    {
        SCOPED_TRACE("cap " + std::to_string(cap));
        KeyedJoin k(objects, left, right, AE_LEFT_OUTER_JOIN, cap);
        k.m_join->SetRescanAllowed(true);
        EXPECT_EQ(3u, k.Rows(3).size());
        ASSERT_TRUE(k.Rewind());
        EXPECT_EQ(3u, k.Rows(3).size());
        EXPECT_FALSE(k.Rewind());
        EXPECT_EQ(ExpectedJoin(left, right, AE_LEFT_OUTER_JOIN), k.Rows());
        // Not allowed to: every pass reads.
        k.m_join->SetRescanAllowed(false);
        k.m_join->Close(false);
        EXPECT_TRUE(k.Rewind());

        // A full join stopped among the rows of its build side no probe row
        // met (a NOT IN that found its value): the stage's pairs are kept.
        // Keys up to 610: a third of the right rows meet none, and come
        // before its 22 of NULL key.
        const JoinSide wide = SpreadKeys(900, 611, 41);
        const JoinedRows full = ExpectedJoin(left, wide, AE_FULL_OUTER_JOIN);
        KeyedJoin f(objects, left, wide, AE_FULL_OUTER_JOIN, cap);
        f.m_join->SetRescanAllowed(true);
        EXPECT_EQ(full, f.Rows());
        ASSERT_TRUE(f.Rewind());
        EXPECT_EQ(full.size() - 30, f.Rows(full.size() - 30).size());
        EXPECT_FALSE(f.Rewind());
        EXPECT_EQ(full, f.Rows());
    }
}

// A partition of one key cannot be split: whatever the memory, its rows
// meet by blocks. Where the memory cannot hold even two blocks the join
// refuses with the engine's memory error.
TEST(HybridHashJoinTest, OneKeyBeyondMemoryJoinsByBlocksOrRefusesWithoutTwoBlocks)
{
    RelObjects objects;
    // Every row of both sides of one key: some 90 KB a side.
    const JoinSide oneKey{200,
                          [](tolva_uint64, double& out_key) {
                              out_key = 5.0;
                              return true;
                          },
                          380};
    const JoinSide probe{190,
                         [](tolva_uint64 in_row, double& out_key) {
                             out_key = 5.0;
                             return 0 != in_row % 50;
                         },
                         380};
    {
        MemoryLimit limit(96 * 1024);
        const JoinOutcome outcome = RunJoin(objects, probe, oneKey, AE_FULL_OUTER_JOIN, 0, true);
        EXPECT_EQ(ExpectedJoin(probe, oneKey, AE_FULL_OUTER_JOIN), outcome.m_rows);
        EXPECT_EQ(0u, outcome.m_stats.m_repartitions);
        EXPECT_LT(1u, outcome.m_stats.m_fallBackBlocks);
    }
    MemoryLimit limit(12 * 1024);
    const ErrorException error = RelErrorOf([&]() { RunJoin(objects, probe, oneKey, AE_INNER_JOIN, 0, true); });
    EXPECT_EQ("MemAllocErr", KeyOf(error));
    EXPECT_EQ("HY001", StateOf(error));
}

// When a partition's rows have used every bit of their hash, the next split
// hashes their keys again with new seeds, and the rows still meet.
TEST(HybridHashJoinTest, SplitsBeyondTheSixtyFourHashBitsReseed)
{
    RelObjects objects;
    const JoinSide left = SpreadKeys(4000, 3001, 53);
    const JoinSide right = SpreadKeys(3000, 2003, 59);
    for (AEJoinType type : ALL_TYPES)
    {
        SCOPED_TRACE("join type " + std::to_string(type));
        KeyedJoin k(objects, left, right, type, 16 * 1024);
        // The first split takes the last bits of the hash.
        k.m_join->SetFirstSplitOffset(60);
        EXPECT_EQ(ExpectedJoin(left, right, type), k.Rows());
        EXPECT_LT(0u, k.m_join->GetStatistics().m_reseeds);
        EXPECT_LT(1u, k.m_join->GetStatistics().m_repartitions);
    }
}

// Long values are copied once into the join's long-data cache, the rows
// keep a reference: partitions stay small however long the values, and the
// values come back whole or in pieces, NULLs as NULL, from the hash join in
// memory or spilled and from the Hilbert-order block join.
TEST(HybridHashJoinTest, LongValuesLiveInTheLongDataCacheAndComeBackWholeOrInPieces)
{
    RelObjects objects;
    const size_t width = 40000;
    auto longValue = [width](tolva_uint64 in_row) {
        std::string value(width + in_row % 7, static_cast<char>('a' + in_row % 26));
        const std::string stamp = std::to_string(in_row) + ";";
        value.replace(0, stamp.size(), stamp);
        return value;
    };
    auto makeSide = [&longValue](tolva_uint64 in_rows) {
        return new GeneratedRelation(
            {{"id", SQL_BIGINT}, {"k", SQL_DOUBLE}, {"blob", SQL_LONGVARBINARY, 100000}}, in_rows,
            [longValue](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                const RowKeyOf key = [](tolva_uint64 in_r, double& out_key) {
                    out_key = static_cast<double>(in_r % 40);
                    return true;
                };
                if (WriteIdOrKey(in_row, in_column, key, io_data))
                {
                    return;
                }
                WriteText((0 == in_row % 11) ? NUL : longValue(in_row), &io_data, 0, -1);
            });
    };
    auto readWhole = [](IJoinAlgorithm& io_join, bool in_left, tolva_signed_native in_piece) {
        ETDataRequest request(SQL_LONGVARBINARY, false);
        std::string value;
        tolva_signed_native offset = 0;
        for (;;)
        {
            request.SetOffset(offset);
            request.SetMaxSize(in_piece);
            const bool more = in_left ? io_join.RetrieveLeft(2, request) : io_join.RetrieveRight(2, request);
            SqlData& data = *request.GetSqlData();
            if (data.IsNull())
            {
                return NUL;
            }
            value.append(static_cast<const char*>(data.GetBuffer()), data.GetLength());
            offset += data.GetLength();
            if (!more)
            {
                return value;
            }
        }
    };
    std::unique_ptr<GeneratedRelation> left(makeSide(60));
    std::unique_ptr<GeneratedRelation> right(makeSide(80));
    left->Open(ETRelationalExpr::Context());
    right->Open(ETRelationalExpr::Context());
    for (tolva_uint64 cap : {static_cast<tolva_uint64>(0), static_cast<tolva_uint64>(64 * 1024)})
    {
        SCOPED_TRACE("cap " + std::to_string(cap));
        ColumnValue lk(*left, 1);
        ColumnValue rk(*right, 1);
        HybridHashJoinAlgorithm join(objects.Memory(), objects.Cancel(), *left, *right, {&lk}, {&rk},
                                     MakeJoinKeys({{"k", SQL_DOUBLE}}), AE_INNER_JOIN, cap);
        EqualDoubleColumns filter(join, 1);
        size_t rows = 0;
        while (join.MoveNext(filter))
        {
            const tolva_uint64 l = std::stoull(JoinCell(join, true, 0, SQL_BIGINT));
            const tolva_uint64 r = std::stoull(JoinCell(join, false, 0, SQL_BIGINT));
            EXPECT_EQ(l % 40, r % 40);
            EXPECT_EQ((0 == r % 11) ? NUL : longValue(r), readWhole(join, false, (0 == rows % 2) ? -1 : 4096));
            EXPECT_EQ((0 == l % 11) ? NUL : longValue(l), readWhole(join, true, 7000));
            ++rows;
        }
        // Every left row meets the two right rows of its key.
        EXPECT_EQ(120u, rows);
        // 80 values of 40 KB would be some 3 MB in the rows; references are a few KB.
        EXPECT_GT(64u * JoinPartitionFile::BLOCK_SIZE, join.GetPartitionFile().GetBlockCount() * JoinPartitionFile::BLOCK_SIZE);
        join.Reset();
        left->Reset();
        right->Reset();
    }
    HilbertBlockJoinAlgorithm hilbert(objects.Statement(), objects.Memory(), objects.Cancel(), *left, *right, 2048);
    EqualDoubleColumns filter(hilbert, 1);
    size_t rows = 0;
    while (hilbert.MoveNext(filter))
    {
        const tolva_uint64 r = std::stoull(JoinCell(hilbert, false, 0, SQL_BIGINT));
        EXPECT_EQ((0 == r % 11) ? NUL : longValue(r), readWhole(hilbert, false, 5000));
        ++rows;
    }
    EXPECT_EQ(120u, rows);
}

TEST(HilbertBlockJoinTest, EveryPairOfBlocksJoinsOnceAndTheRowsAreTheHashJoins)
{
    RelObjects objects;
    const JoinSide left = SpreadKeys(300, 17, 31);
    const JoinSide right = SpreadKeys(100, 19, 23);
    std::unique_ptr<GeneratedRelation> l(MakeRelation(left, "L"));
    std::unique_ptr<GeneratedRelation> r(MakeRelation(right, "R"));
    l->Open(ETRelationalExpr::Context());
    r->Open(ETRelationalExpr::Context());
    // Blocks of 2 KB: some thirty rows each. The join takes no memory of
    // the statement's: a limit below one block changes nothing. A rewind
    // replays the blocks where a replay is allowed, and reads the operands
    // again otherwise.
    for (bool rescan : {false, true})
    {
        SCOPED_TRACE(rescan ? "replayed" : "read again");
        MemoryLimit limit(1024);
        HilbertBlockJoinAlgorithm join(objects.Statement(), objects.Memory(), objects.Cancel(), *l, *r, 2048);
        join.SetRescanAllowed(rescan);
        EqualDoubleColumns filter(join, 1);
        for (int pass = 0; pass < 3; ++pass)
        {
            JoinedRows rows;
            while (join.MoveNext(filter))
            {
                rows.push_back(JoinCell(join, true, 0, SQL_BIGINT) + "|" + JoinCell(join, false, 0, SQL_BIGINT) + "|" +
                               JoinCell(join, false, 2, SQL_VARCHAR));
            }
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(ExpectedJoin(left, right, AE_INNER_JOIN), rows);
            EXPECT_LT(4u, join.GetLeftBlockCount());
            EXPECT_LT(2u, join.GetRightBlockCount());
            std::vector<std::pair<tolva_uint32, tolva_uint32>> units = join.GetUnits();
            EXPECT_EQ(join.GetLeftBlockCount() * join.GetRightBlockCount(), units.size());
            std::sort(units.begin(), units.end());
            EXPECT_TRUE(std::adjacent_find(units.begin(), units.end()) == units.end()) << "a unit twice";
            EXPECT_EQ(!rescan, join.Reset());
            if (!rescan)
            {
                l->Reset();
                r->Reset();
            }
        }
    }
    // Wide left rows in several blocks against many right blocks.
    {
        const JoinSide few = SpreadKeys(40, 17, 31);
        const JoinSide many = SpreadKeys(600, 19, 23);
        std::unique_ptr<GeneratedRelation> fl(MakeRelation(few, std::string(200, 'L')));
        std::unique_ptr<GeneratedRelation> fr(MakeRelation(many, "R"));
        fl->Open(ETRelationalExpr::Context());
        fr->Open(ETRelationalExpr::Context());
        HilbertBlockJoinAlgorithm join(objects.Statement(), objects.Memory(), objects.Cancel(), *fl, *fr, 4096);
        EqualDoubleColumns filter(join, 1);
        JoinedRows rows;
        while (join.MoveNext(filter))
        {
            rows.push_back(JoinCell(join, true, 0, SQL_BIGINT) + "|" + JoinCell(join, false, 0, SQL_BIGINT) + "|" +
                           JoinCell(join, false, 2, SQL_VARCHAR));
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(ExpectedJoin(few, many, AE_INNER_JOIN), rows);
        EXPECT_LT(1u, join.GetLeftBlockCount());
    }
    // An empty side joins nothing.
    const JoinSide empty{0, [](tolva_uint64, double&) { return true; }};
    EXPECT_TRUE(RunJoin(objects, empty, right, AE_INNER_JOIN, 0, false).m_rows.empty());
}

TEST(HilbertBlockJoinTest, ItsSpilledBlocksAreEncryptedWhenTheDriverAsks)
{
    RelObjects objects;
    MemoryTest::ScopedSwapDirectory directory;
    MemoryTest::ScopedDriver driver;
    const std::string marker = "clear-text-marker-";
    // id, then a binary payload that names the row: its bytes as stored.
    auto makeSide = [&marker](tolva_uint64 in_rows) {
        return new GeneratedRelation({{"id", SQL_BIGINT}, {"p", SQL_VARBINARY, 100}}, in_rows,
                                     [marker](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                                         if (0 == in_column)
                                         {
                                             const tolva_int64 id = static_cast<tolva_int64>(in_row);
                                             io_data.SetNull(false);
                                             std::memcpy(io_data.GetBuffer(), &id, sizeof(id));
                                             return;
                                         }
                                         WriteText(marker + std::to_string(in_row), &io_data, 0, -1);
                                     });
    };
    for (tolva_uint32 encrypt : {0u, 1u})
    {
        SCOPED_TRACE("encrypt " + std::to_string(encrypt));
        MemoryTest::ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 64);
        driver.Set(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(encrypt));
        std::unique_ptr<GeneratedRelation> left(makeSide(400));
        std::unique_ptr<GeneratedRelation> right(makeSide(300));
        left->Open(ETRelationalExpr::Context());
        right->Open(ETRelationalExpr::Context());
        // Blocks of 2 KB in the tables' row-list files.
        HilbertBlockJoinAlgorithm join(objects.Statement(), objects.Memory(), objects.Cancel(), *left, *right, 2048);
        // Pairs of equal ids: every row once.
        class SameIds : public IJoinPairFilter
        {
        public:
            explicit SameIds(IJoinAlgorithm& in_join)
                : m_join(in_join), m_left(SQL_BIGINT, false), m_right(SQL_BIGINT, false)
            {
            }
            bool Accept() override
            {
                m_join.RetrieveLeft(0, m_left);
                m_join.RetrieveRight(0, m_right);
                return 0 == std::memcmp(m_left.GetSqlData()->GetBuffer(), m_right.GetSqlData()->GetBuffer(), 8);
            }
            IJoinAlgorithm& m_join;
            ETDataRequest m_left;
            ETDataRequest m_right;
        } filter(join);
        std::vector<std::string> ids;
        while (join.MoveNext(filter))
        {
            EXPECT_EQ(marker + JoinCell(join, true, 0, SQL_BIGINT), JoinCell(join, false, 1, SQL_VARBINARY));
            ids.push_back(JoinCell(join, false, 0, SQL_BIGINT));
        }
        EXPECT_EQ(300u, ids.size());
        // Every block was written to the tables' files as the join went on.
        const std::vector<std::string> files = MemoryTest::ReadUnlinkedFilesIn(directory.Path());
        ASSERT_FALSE(files.empty());
        bool inClear = false;
        for (const std::string& file : files)
        {
            inClear = inClear || (std::string::npos != file.find(marker));
        }
        EXPECT_EQ(0u == encrypt, inClear);
    }
}
