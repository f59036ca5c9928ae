// The Hilbert index conversion and the compact walk.
#include "helpers.h"

#include "tools/chilbert.h"
#include "tools/hilbert.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace Tolva;

namespace {

// Checks the conversion from a Hilbert index to coordinates, then the walk that hands out such
// points one at a time while its dimensions are still being limited. Both are held against the
// same table of the first sixteen points, because an unlimited walk must follow the plain curve. A
// walk is created, asked for points and given limits at any moment between them;
// chilbert_next_point returns 0 for an ordinary step, a positive number when it skips ahead to
// another square, and -1 at the end. The join test uses all of this together, learning the extents
// from points that fall outside them.
typedef std::pair<unsigned, unsigned> Point;

// The position in the list is the index on the curve. The first four points fill the square of
// side 2, all sixteen the square of side 4, and each point is one step from the one before.
const std::vector<Point> s_first16 = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1},
                                      {2, 2}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 3}};

// Lets the smart pointer free the walk even when a failed assertion leaves the test early.
struct WalkDeleter
{
    void operator()(chilbert_s* in_walk) const { chilbert_destroy(in_walk); }
};
typedef std::unique_ptr<chilbert_s, WalkDeleter> Walk;

} // namespace

TEST(Hilbert, TwoDimensionsTwoAndFourBits)
{
    for (uint64_t i = 0; i < 16; ++i)
    {
        uint64_t coord[2];
        hilbert_i2c(2, 2, i, coord);
        EXPECT_EQ(s_first16[i], Point(coord[0], coord[1])) << i;
        // A grid of side 16 instead of 4 must begin with the same sixteen points.
        hilbert_i2c(2, 4, i, coord);
        EXPECT_EQ(s_first16[i], Point(coord[0], coord[1])) << i;
    }
    // Indices 16 to 19 enter the next square of side 4: (0, 4) is one step from (0, 3), the last
    // point of the table.
    const std::vector<Point> next = {{0, 4}, {1, 4}, {1, 5}, {0, 5}};
    for (uint64_t i = 0; i < next.size(); ++i)
    {
        uint64_t coord[2];
        hilbert_i2c(2, 4, 16 + i, coord);
        EXPECT_EQ(next[i], Point(coord[0], coord[1])) << 16 + i;
    }
}

// Every cell once, neighbours one step apart, earlier indices kept as the
// curve grows.
TEST(Hilbert, CurvesVisitEveryCellByUnitSteps)
{
    for (unsigned dims = 2; dims <= 4; ++dims)
    {
        // Keeps the grids small: 64 cells in two dimensions, 512 in three and 256 in four.
        const unsigned bits = (4 == dims) ? 2 : 3;
        const uint64_t cells = uint64_t(1) << (dims * bits);
        std::set<std::vector<uint64_t>> seen;
        std::vector<uint64_t> previous;
        for (uint64_t i = 0; i < cells; ++i)
        {
            std::vector<uint64_t> coord(dims);
            hilbert_i2c(dims, bits, i, coord.data());
            std::vector<uint64_t> grown(dims);
            // The curve is widened by as many bits as there are dimensions, for instance from 3 to
            // 5 bits in two dimensions.
            hilbert_i2c(dims, bits + dims, i, grown.data());
            EXPECT_EQ(coord, grown) << dims << "d index " << i;
            if (!previous.empty())
            {
                uint64_t distance = 0;
                for (unsigned d = 0; d < dims; ++d)
                {
                    // The coordinates are unsigned, so the smaller is taken from the larger. A sum
                    // of 1 means that one coordinate moved by one and the others stayed.
                    distance += (coord[d] > previous[d]) ? coord[d] - previous[d] : previous[d] - coord[d];
                }
                EXPECT_EQ(1u, distance) << dims << "d index " << i;
            }
            seen.insert(coord);
            previous = coord;
        }
        // A repeated cell would leave the set smaller than the number of indices.
        EXPECT_EQ(cells, seen.size()) << dims;
    }
    uint64_t one = 0;
    // With one dimension the index is the coordinate itself.
    hilbert_i2c(1, 8, 77, &one);
    EXPECT_EQ(77u, one);
}

TEST(Chilbert, CreateTakesTwoToFourDimensions)
{
    ToolsTest::QuietTrace quiet;
    for (const unsigned bad : {0u, 1u, 5u})
    {
        errno = 0;
        EXPECT_EQ(nullptr, chilbert_create(bad));
        EXPECT_EQ(EINVAL, errno);
    }
    for (unsigned good = 2; good <= 4; ++good)
    {
        Walk walk(chilbert_create(good));
        ASSERT_NE(nullptr, walk);
        // -1 stands for no single open dimension: here all are open, and in the box test below
        // none is.
        EXPECT_EQ(-1, chilbert_opendim(walk.get()));
    }
}

TEST(Chilbert, OpenWalkFollowsTheCurve)
{
    Walk walk(chilbert_create(2));
    for (size_t i = 0; i < s_first16.size(); ++i)
    {
        unsigned point[2];
        EXPECT_EQ(0, chilbert_next_point(walk.get(), point));
        EXPECT_EQ(s_first16[i], Point(point[0], point[1])) << i;
    }
    chilbert_reset(walk.get());
    unsigned point[2];
    EXPECT_EQ(0, chilbert_next_point(walk.get(), point));
    EXPECT_EQ(Point(0, 0), Point(point[0], point[1]));
}

TEST(Chilbert, BoxOfFourPoints)
{
    Walk walk(chilbert_create(2));
    // A limit is the largest value still allowed, so 1 leaves the values 0 and 1.
    EXPECT_EQ(0, chilbert_limit(walk.get(), 0, 1));
    EXPECT_EQ(1, chilbert_opendim(walk.get()));
    EXPECT_EQ(-1, chilbert_limit(walk.get(), 0, 5)); // once only
    // The refused second call must leave the first limit in place.
    EXPECT_EQ(1, walk->_limit[0]);
    EXPECT_EQ(0, chilbert_limit(walk.get(), 1, 1));
    EXPECT_EQ(-1, chilbert_opendim(walk.get()));
    for (size_t i = 0; i < 4; ++i)
    {
        unsigned point[2];
        EXPECT_EQ(0, chilbert_next_point(walk.get(), point));
        EXPECT_EQ(s_first16[i], Point(point[0], point[1])) << i;
    }
    unsigned point[2];
    EXPECT_EQ(-1, chilbert_next_point(walk.get(), point));
    // A finished walk stays finished however often it is asked.
    EXPECT_EQ(-1, chilbert_next_point(walk.get(), point));
}

TEST(Chilbert, LimitBelowTheLastPointSkipsIt)
{
    Walk walk(chilbert_create(2));
    unsigned point[2];
    for (size_t i = 0; i < 5; ++i)
    {
        chilbert_next_point(walk.get(), point);
    }
    // The fifth point has already left the first square, and the limit set next puts it outside
    // the box.
    EXPECT_EQ(Point(2, 0), Point(point[0], point[1]));
    EXPECT_EQ(0, chilbert_limit(walk.get(), 0, 1));
    // The first square (rows 0 and 1 of dimension 1) is done: the next one
    // starts two further along the open dimension.
    EXPECT_EQ(2, chilbert_next_point(walk.get(), point));
    EXPECT_EQ(Point(1, 2), Point(point[0], point[1]));
    std::set<Point> square;
    square.insert(Point(point[0], point[1]));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0, chilbert_next_point(walk.get(), point));
        EXPECT_LE(point[0], 1u);
        square.insert(Point(point[0], point[1]));
    }
    // Compared as a set, so the order within the square is left open apart from its first point.
    EXPECT_EQ((std::set<Point>{{0, 2}, {0, 3}, {1, 2}, {1, 3}}), square);
}

TEST(Chilbert, SquaresAlongTheOpenDimension)
{
    Walk walk(chilbert_create(2));
    EXPECT_EQ(0, chilbert_limit(walk.get(), 0, 2));
    // Values 0 to 2 need a square of side 4, the next power of two; the points in column 3 are
    // passed over.
    EXPECT_EQ(4u, walk->_stop);
    std::set<Point> seen;
    std::vector<int> results;
    // Three columns by sixteen rows, 48 points. The walk itself would not end, as dimension 1 has
    // no limit.
    while (seen.size() < 3 * 16)
    {
        unsigned point[2];
        const int result = chilbert_next_point(walk.get(), point);
        ASSERT_GE(result, 0);
        // A result other than 0 marks the step into a new square and equals its side, so four
        // squares give three such results.
        if (0 != result)
        {
            results.push_back(result);
        }
        ASSERT_LE(point[0], 2u);
        ASSERT_TRUE(seen.insert(Point(point[0], point[1])).second) << point[0] << "," << point[1];
    }
    // Four squares of side 4 cover rows 0 to 15 of dimension 1 exactly.
    EXPECT_EQ((std::vector<int>{4, 4, 4}), results);
    for (unsigned j = 0; j < 16; ++j)
    {
        for (unsigned i = 0; i < 3; ++i)
        {
            EXPECT_EQ(1u, seen.count(Point(i, j))) << i << "," << j;
        }
    }
}

// The block join's use: extents are found by asking for blocks that do not
// exist. Every pair of the box must come exactly once, new values of each
// coordinate only ever one past the largest seen, and the walk must end.
TEST(Chilbert, JoinFindsEveryPairOnce)
{
    // Powers of two with their neighbours on both sides, where the side of the square changes, and
    // both orders of small and large.
    const unsigned sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 33, 100};
    for (const unsigned outer : sizes)
    {
        for (const unsigned inner : sizes)
        {
            Walk walk(chilbert_create(2));
            std::set<Point> seen;
            unsigned steps = 0;
            bool limited[2] = {false, false};
            const unsigned extent[2] = {outer, inner};
            unsigned largest[2] = {0, 0};
            for (;;)
            {
                // Turns a walk that never ends into a failure instead of a hang.
                ASSERT_LT(++steps, 1000000u) << outer << "x" << inner;
                unsigned point[2];
                const int result = chilbert_next_point(walk.get(), point);
                if (-1 == result)
                {
                    break;
                }
                ASSERT_GE(result, 0);
                bool missing = false;
                for (unsigned d = 0; d < 2; ++d)
                {
                    // Holds the walk to growing each coordinate by at most one, so an extent is
                    // met exactly at its first missing value.
                    ASSERT_LE(point[d], largest[d] + 1) << outer << "x" << inner;
                    largest[d] = std::max(largest[d], point[d]);
                    if (point[d] >= extent[d])
                    {
                        ASSERT_FALSE(limited[d]) << outer << "x" << inner;
                        ASSERT_EQ(extent[d], point[d]);
                        // The missing value less one is the last that exists: with an extent of 3,
                        // point 3 is the first outside and the limit becomes 2.
                        EXPECT_EQ(0, chilbert_limit(walk.get(), d, static_cast<int>(point[d]) - 1));
                        limited[d] = true;
                        missing = true;
                        // One limit per point is enough; the pair does not exist and is not
                        // counted.
                        break;
                    }
                }
                if (!missing)
                {
                    ASSERT_TRUE(seen.insert(Point(point[0], point[1])).second)
                        << outer << "x" << inner << " twice " << point[0] << "," << point[1];
                }
            }
            // No pair came twice and none lay outside the extents, so the right count means that
            // every pair came.
            EXPECT_EQ(outer * inner, seen.size()) << outer << "x" << inner;
        }
    }
}

TEST(Chilbert, EmptyDimensionEndsTheWalk)
{
    Walk walk(chilbert_create(2));
    unsigned point[2];
    EXPECT_EQ(0, chilbert_next_point(walk.get(), point));
    // A limit of -1 allows no value at all, so the walk ends although dimension 1 is still open.
    EXPECT_EQ(0, chilbert_limit(walk.get(), 0, -1));
    EXPECT_EQ(-1, chilbert_next_point(walk.get(), point));
}

TEST(Chilbert, DumpLine)
{
    ToolsTest::TempDir dir;
    Walk walk(chilbert_create(2));
    unsigned point[2];
    chilbert_next_point(walk.get(), point);
    chilbert_next_point(walk.get(), point);
    chilbert_limit(walk.get(), 0, 3);
    FILE* fp = fopen(dir.File("dump").c_str(), "w+");
    chilbert_dump(walk.get(), fp);
    fclose(fp);
    // Two points were taken, so i2c is 2 and the last point is [0 1]. The limit of 3 gives a stop
    // of 4, and the dimension without a limit prints as -1 in unsigned form, 4294967295.
    EXPECT_EQ("CHILBERT{ ndims=2 nbits=2 open=1:1 i2c=2 stop=4 done=2 flip=2 limit=[3 4294967295] point=[0 1] }\n",
              ToolsTest::ReadWholeFile(dir.File("dump")));
}
