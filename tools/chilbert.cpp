// A compact Hilbert-curve walk over a 2- to 4-dimensional grid whose extents are learnt while walking.
#include "tools/chilbert.h"

#include "tools/Buffer.h"
#include "tools/hilbert.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstdlib>

namespace Tolva {

namespace {

// Turns a running index into grid points through hilbert_i2c and skips those outside the limits,
// so a walk can start before the extents are known. Between calls of chilbert_next_point, the
// caller reports the largest coordinate of a dimension through chilbert_limit, once per dimension.
// While one dimension is open, the walk goes through squares of side _stop laid along it; once
// that is bounded too, _stop is the number of points to deliver. The state's points are relative
// to the current square, and _resetOffs is the length of the finished ones.
constexpr int64_t s_unset = 4294967295LL;

// Accept ends the search in chilbert_next_point, with a point or an error code; Reject lets the
// search go on.
enum class Verdict
{
    Accept,
    Reject
};

void Describe(const chilbert_s* my, Buf& out)
{
    out.printf("CHILBERT{ ndims=%u nbits=%u open=%u:%u i2c=%llu stop=%u done=%u flip=%u limit=[", my->_ndims,
               my->_nbits, my->_opendims, my->_opendim, static_cast<unsigned long long>(my->_index), my->_stop, my->_done,
               my->_flipdim);
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        out.printf("%s%lld", (0 == d) ? "" : " ", static_cast<long long>(my->_limit[d]));
    }
    out.puts("] point=[");
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        out.printf("%s%llu", (0 == d) ? "" : " ", static_cast<unsigned long long>(my->_point[d]));
    }
    out.puts("] }");
}

void TraceState(const chilbert_s* my)
{
    // Tested first so that no text is built when the trace level is off.
    if (!tolva_trace_enabled(2))
    {
        return;
    }
    try
    {
        Buf text;
        Describe(my, text);
        text.put("", 1);
        TR4CE(2, "%s", reinterpret_cast<const char*>(text.head()));
    }
    catch (...)
    {
        // Tracing never fails the walk.
    }
}

// Limits are inclusive. An unset one is 4294967295, more than an int limit can be, so an open
// dimension passes with each 32-bit coordinate.
bool WithinLimits(const chilbert_s* my)
{
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        if (static_cast<int64_t>(my->_point[d]) > my->_limit[d])
        {
            return false;
        }
    }
    return true;
}

// With one dimension open: all the others within their limits.
bool OthersWithinLimits(const chilbert_s* my)
{
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        if ((d != my->_opendim) && (static_cast<int64_t>(my->_point[d]) > my->_limit[d]))
        {
            return false;
        }
    }
    return true;
}

void FreeRemap(chilbert_s* my)
{
    free(my->_remap);
    my->_remap = nullptr;
    my->_remapSize = 0;
}

// The square walked along the open dimension is finished: start the next
// one at the origin, mirrored where the last one left its bounded side.
void ChangeSquare(chilbert_s* my, bool in_remapped, int& io_result)
{
    const unsigned int open = my->_opendim;
    TASSERT(!in_remapped);
    TASSERT(!((my->_dimMax[my->_opendim] + 1) % my->_stop));
    // The highest coordinate reached plus one is the length covered: 0 to 3 gives 4. It also
    // becomes the result of chilbert_next_point, which tells the caller that a new square began.
    const unsigned int side = my->_dimMax[open] + 1;
    io_result = static_cast<int>(side);
    my->_resetOffs += side;
    my->_dimMax[open] = 0;
    TR4CE(2, "RESET at point[%u]:%llu >= %u", open, static_cast<unsigned long long>(my->_point[open]), my->_stop);
    my->_flipdim = my->_ndims;
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        // Only the first dimension found at its limit is mirrored. With an exit coordinate of 3,
        // Process turns 0 into 3 and 1 into 2, so the new square starts on the side where the old
        // one ended.
        if (static_cast<int64_t>(my->_point[d]) >= my->_limit[d])
        {
            my->_flipdim = d;
            my->_boundDimExit = my->_boundDimTrack;
            break;
        }
    }
    // Index 0 is the origin set below, which this same call delivers, so the next call goes on
    // with 1.
    my->_index = 1;
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        my->_point[d] = 0;
        my->_limitVisited[d] = 0;
    }
    FreeRemap(my);
}

// Numbers the open coordinate in order of first appearance.
Verdict Renumber(chilbert_s* my, int& io_result)
{
    const unsigned int dim = my->_opendimLast;
    const uint64_t c = my->_point[dim];
    if (nullptr == my->_remap)
    {
        // A coordinate at most one above the highest visited leaves no gap, so no table is needed
        // yet.
        if (c <= my->_limitVisited[dim] + 1)
        {
            return Verdict::Accept;
        }
        if (0 == my->_opendims)
        {
            io_result = -1;
            return Verdict::Accept;
        }
        TASSERT(1 == my->_opendims);
        // The zeros from calloc matter: a zero entry means that the coordinate has no number yet.
        my->_remap = static_cast<unsigned int*>(calloc(my->_stop, sizeof(unsigned int)));
        if (nullptr == my->_remap)
        {
            TR4CE(1, "calloc _remap failed");
            io_result = chilbert_nomem;
            // Accept ends the caller's loop, so the error code gets out.
            return Verdict::Accept;
        }
        my->_remapSize = my->_stop;
        const uint64_t visited = my->_limitVisited[dim];
        // Coordinates visited so far keep their values. If 2 was the highest and 5 comes next,
        // entries 1 and 2 map to themselves and 5 gets number 3.
        for (uint64_t k = 1; (k <= visited) && (k < my->_remapSize); ++k)
        {
            my->_remap[k] = static_cast<unsigned int>(k);
        }
        my->_remapNext = static_cast<unsigned int>(visited + 1);
    }
    // A coordinate beyond the table is outside every limit of this square.
    if (c < my->_remapSize)
    {
        if (0 != my->_remap[c])
        {
            my->_point[dim] = my->_remap[c];
        }
        else
        {
            TASSERT(my->_remapNext != (4294967295U));
            my->_remap[c] = my->_remapNext;
            my->_limitVisited[dim] = my->_remapNext;
            my->_point[dim] = my->_remapNext;
            my->_remapNext += 1;
        }
    }
    // The number replaced the coordinate, so the limits are tested again on the new value.
    return WithinLimits(my) ? Verdict::Accept : Verdict::Reject;
}

Verdict Process(chilbert_s* my, bool in_remapped, int& io_result)
{
    io_result = 0;
    // This comes before the mirroring, which works on the _flipdim and the origin that
    // ChangeSquare sets.
    if ((1 == my->_opendims) && (my->_point[my->_opendim] >= my->_stop))
    {
        ChangeSquare(my, in_remapped, io_result);
    }
    if (my->_flipdim < my->_ndims)
    {
        const int64_t mirrored = static_cast<int64_t>(my->_boundDimExit) - static_cast<int64_t>(my->_point[my->_flipdim]);
        my->_point[my->_flipdim] = static_cast<uint64_t>((mirrored < 0) ? -mirrored : mirrored);
        TASSERT(my->_point[my->_flipdim] <= (4294967295U));
        if (1 == my->_opendims)
        {
            // The mirrored value is kept because ChangeSquare takes it as the next exit
            // coordinate.
            my->_boundDimTrack = static_cast<unsigned int>(my->_point[my->_flipdim]);
            const unsigned int open = static_cast<unsigned int>(my->_point[my->_opendim]);
            if (open > my->_dimMax[my->_opendim])
            {
                my->_dimMax[my->_opendim] = open;
            }
        }
    }
    else
    {
        for (unsigned int d = 0; d < my->_ndims; ++d)
        {
            TASSERT(my->_point[d] <= (4294967295U));
            if (my->_point[d] > my->_dimMax[d])
            {
                my->_dimMax[d] = static_cast<unsigned int>(my->_point[d]);
            }
        }
    }
    // A coordinate already replaced from the table must not be numbered twice. _opendimLast equals
    // _ndims while two or more dimensions are open, and then there is nothing to number.
    if (in_remapped || (my->_ndims == my->_opendimLast))
    {
        return Verdict::Accept;
    }
    return Renumber(my, io_result);
}

} // namespace

chilbert_s* chilbert_create(unsigned int ndims)
{
    if ((ndims < 2) || (ndims > 4))
    {
        TR4CE(1, "chilbert_create failed with ndim = %d", static_cast<int>(ndims));
        errno = EINVAL;
        return nullptr;
    }
    // The memory must be zeroed: chilbert_reset frees _remap, which has to be null the first time.
    chilbert_s* my = static_cast<chilbert_s*>(calloc(1, sizeof(chilbert_s)));
    if (nullptr == my)
    {
        return nullptr;
    }
    my->_ndims = ndims;
    chilbert_reset(my);
    return my;
}

void chilbert_destroy(chilbert_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    free(my->_remap);
    free(my);
}

void chilbert_reset(chilbert_s* my)
{
    my->_nbits = 0;
    my->_opendims = my->_ndims;
    my->_index = 0;
    my->_resetOffs = 0;
    my->_flipdim = my->_ndims;
    // The sum of all dimension numbers. chilbert_limit subtracts each bounded one, so the last
    // open dimension is what remains: for three dimensions 3, and after limits on 0 and 2, 3 - 0 -
    // 2 = 1.
    my->_opendim = my->_ndims * (my->_ndims - 1) / 2;
    for (unsigned int d = 0; d < 4; ++d)
    {
        my->_limit[d] = s_unset;
        my->_dimMax[d] = 0;
        my->_limitVisited[d] = 0;
        my->_point[d] = 0;
    }
    // _ndims is no valid dimension and stands for "none", here and in _flipdim.
    my->_opendimLast = my->_ndims;
    my->_boundDimExit = 0xFFFFFFFF;
    my->_boundDimTrack = 0;
    my->_done = 0;
    my->_stop = 0;
    my->_remapNext = 0;
    my->_empty = false;
    FreeRemap(my);
}

int chilbert_next_point(chilbert_s* my, unsigned int* point)
{
    TraceState(my);
    int result = 0;
    for (;;)
    {
        // A dimension without values leaves no point to walk to.
        if (my->_empty || ((0 == my->_opendims) && (my->_done == my->_stop)))
        {
            return -1;
        }
        // The grid grows once the last point touched its edge. In two dimensions the first call
        // finds edge 0 and point 0 and goes to 2 bits, a 4 by 4 grid; a coordinate of 3 then leads
        // to 4 bits.
        const uint64_t edge = (uint64_t(1) << my->_nbits) - 1;
        for (unsigned int d = 0; d < my->_ndims; ++d)
        {
            if (my->_point[d] == edge)
            {
                my->_nbits += my->_ndims;
                break;
            }
        }
        // The index is 64 bits wide and has to hold the bits of all coordinates together.
        TASSERT(my->_nbits * my->_ndims <= 64);
        hilbert_i2c(my->_ndims, my->_nbits, my->_index, my->_point);
        my->_index += 1;
        TR4CE(2, "i = %llu; j = %llu; \n", static_cast<unsigned long long>(my->_point[0]),
              static_cast<unsigned long long>(my->_point[1]));

        bool remapped = false;
        if (nullptr != my->_remap)
        {
            // A coordinate numbered earlier is replaced before the limits are tested, since the
            // limit of this dimension applies to the numbers.
            const uint64_t c = my->_point[my->_opendimLast];
            if ((c < my->_remapSize) && (0 != my->_remap[c]))
            {
                my->_point[my->_opendimLast] = my->_remap[c];
                remapped = true;
            }
        }
        if (WithinLimits(my) && (Verdict::Accept == Process(my, remapped, result)))
        {
            break;
        }
        if ((1 == my->_opendims) && (my->_point[my->_opendim] >= my->_stop) && OthersWithinLimits(my) &&
            (Verdict::Accept == Process(my, remapped, result)))
        {
            break;
        }
    }

    // With a table, Renumber maintains the highest number itself.
    if (nullptr == my->_remap)
    {
        for (unsigned int d = 0; d < my->_ndims; ++d)
        {
            if (my->_point[d] > my->_limitVisited[d])
            {
                my->_limitVisited[d] = my->_point[d];
            }
        }
    }
    my->_done += 1;
    for (unsigned int d = 0; d < my->_ndims; ++d)
    {
        point[d] = static_cast<unsigned int>(my->_point[d]);
    }
    TR4CE(2, "done:%u opendims:%u opendim:%u flipdim:%u", my->_done, my->_opendims, my->_opendim, my->_flipdim);
    TR4CE(2, "-> %d", result);
    // Only the caller's copy is shifted; _point stays relative to its square. After two squares of
    // side 4, coordinate 1 is reported as 9. Once all dimensions are bounded _opendim is 0, so
    // _opendimLast tells which one was open.
    if ((result >= 0) && (0 != my->_resetOffs))
    {
        point[(1 == my->_opendims) ? my->_opendim : my->_opendimLast] += my->_resetOffs;
    }
    return result;
}

int chilbert_limit(chilbert_s* my, unsigned int dim, int lim)
{
    TASSERT(dim < my->_ndims);
    TR4CE(2, "< dim=%u lim=%u", dim, static_cast<unsigned>(lim));
    if (s_unset != my->_limit[dim])
    {
        TR4CE(2, "LIMIT called again on dim: %u, limit: %d", dim, lim);
        return -1;
    }
    my->_limit[dim] = lim;
    if (lim < 0)
    {
        my->_empty = true;
    }
    // The limit counts from the start of the walk but is compared with points of the current
    // square: limit 9 after 8 finished coordinates becomes 1.
    const int eff = static_cast<int>(static_cast<unsigned int>(lim) - my->_resetOffs);
    const uint64_t p = my->_point[dim];
    if (!my->_empty && (static_cast<int64_t>(eff) < static_cast<int64_t>(p)) && (0 != my->_done))
    {
        // The last point lay beyond the new limit: compute its index again.
        my->_done -= 1;
        my->_index -= 1;
        if (my->_opendims > 1)
        {
            // The rejected coordinate must not count as reached, or ChangeSquare would work out a
            // wrong side from it.
            if (my->_dimMax[dim] == p)
            {
                my->_dimMax[dim] = static_cast<unsigned int>(p - 1);
            }
            TASSERT(my->_point[dim] - 1 <= (4294967295U));
            my->_boundDimTrack = static_cast<unsigned int>(p - 1);
        }
        if (my->_limitVisited[dim] == p)
        {
            my->_limitVisited[dim] = static_cast<uint64_t>(eff);
        }
        TR4CE(2, "%lld < point[%llu] so recompute index=%llu done=%d", static_cast<long long>(eff),
              static_cast<unsigned long long>(p), static_cast<unsigned long long>(my->_index), my->_done);
    }
    my->_opendims -= 1;
    my->_opendim -= dim;
    if (1 == my->_opendims)
    {
        // The squares must hold every bounded coordinate.
        int64_t widest = eff;
        for (unsigned int d = 0; d < my->_ndims; ++d)
        {
            if ((d != dim) && (s_unset != my->_limit[d]) && (my->_limit[d] > widest))
            {
                widest = my->_limit[d];
            }
        }
        unsigned int side = 1;
        // Finds the smallest power of two above the widest limit: 3 gives 4, while 4 gives 8, as
        // coordinates 0 to 4 need five places. The cap keeps the shift from reaching zero.
        while ((static_cast<int64_t>(side) <= widest) && (side < 0x80000000u))
        {
            side <<= 1;
        }
        my->_stop = side;
        my->_opendimLast = my->_opendim;
        TR4CE(2, "stop:%u", my->_stop);
    }
    else if (0 == my->_opendims)
    {
        uint64_t points = 1;
        for (unsigned int d = 0; d < my->_ndims; ++d)
        {
            // The full limit is used here, not the one relative to the square, because _done
            // counts the points of all squares. Limits 2 and 9 give 3 * 10 = 30 points.
            const int64_t limit = (d == dim) ? lim : my->_limit[d];
            points *= static_cast<uint64_t>((limit < 0) ? 0 : limit + 1);
            // Capping after each factor keeps the next product within 64 bits.
            if (points > 0xFFFFFFFFu)
            {
                points = 0xFFFFFFFFu;
            }
        }
        my->_stop = static_cast<unsigned int>(points);
        TR4CE(2, "stop:%u done:%u", my->_stop, my->_done);
    }
    my->_limit[dim] = eff;
    TraceState(my);
    return 0;
}

int chilbert_opendim(const chilbert_s* my)
{
    // With more dimensions open, _opendim is a sum and not a dimension number.
    return (1 == my->_opendims) ? static_cast<int>(my->_opendim) : -1;
}

void chilbert_dump(const chilbert_s* my, FILE* fp)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    Buf text;
    // The text is complete before anything is written, so it goes out in one fwrite.
    Describe(my, text);
    text.puts("\n");
    fwrite(text.head(), 1, text.len(), fp);
    fflush(fp);
}

} // namespace Tolva
