// A compact Hilbert-curve walk over a 2- to 4-dimensional grid whose extents
// are learnt while walking. Setting a dimension's limit skips the points
// beyond it; with one dimension left open the walk goes through squares of
// a power-of-two side laid along it, numbering the open coordinate so that
// new values come in increasing order without gaps; with none open it stops
// after the last point of the box.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Tolva {

struct chilbert_s
{
    unsigned int _ndims;
    unsigned int _nbits;         // bits per coordinate of the curve in use
    unsigned int _opendims;      // dimensions without a limit
    unsigned int _opendim;       // sum of the open dimensions' numbers
    unsigned int _done;          // points delivered
    unsigned int _stop;          // square side (one open) or box size (none)
    unsigned int _flipdim;       // mirrored dimension of the square, _ndims for none
    uint64_t _index;             // curve index of the next point
    int64_t _limit[4];           // relative to the current square; 0xFFFFFFFF unset
    uint64_t _point[4];
    unsigned int _resetOffs;     // side of the squares already walked
    unsigned int _boundDimExit;
    unsigned int _boundDimTrack;
    unsigned int _dimMax[4];     // largest coordinate seen in the current square
    uint64_t _limitVisited[4];   // largest coordinate delivered
    unsigned int* _remap;        // numbering of the open coordinate; 0 unassigned
    unsigned int _remapNext;
    unsigned int _opendimLast;   // the dimension left open last
    unsigned int _remapSize;     // entries of _remap
    bool _empty;                 // a dimension has no values at all
};

// The most negative int: the numbering table could not be allocated.
constexpr int chilbert_nomem = static_cast<int>(0x80000000u);

// A walk in the reset state; null with errno EINVAL unless ndims is 2 to 4.
chilbert_s* chilbert_create(unsigned int ndims);
void chilbert_destroy(chilbert_s* my);
// Back to the origin with no limits.
void chilbert_reset(chilbert_s* my);
// Writes _ndims coordinates; >= 0 (for the first point of a new square, the
// length of the square just finished), -1 at the end, chilbert_nomem.
int chilbert_next_point(chilbert_s* my, unsigned int* point);
// Sets the largest coordinate of a dimension (-1 when it has no values);
// -1 when it has a limit already.
int chilbert_limit(chilbert_s* my, unsigned int dim, int lim);
// The open dimension when exactly one is, else -1.
int chilbert_opendim(const chilbert_s* my);
void chilbert_dump(const chilbert_s* my, FILE* fp);

} // namespace Tolva
