// File maps: one sliding window of memory over a file that grows on demand.
// At most one range is mapped at a time; a view outside it moves or resizes
// the mapping. A pointer from filemap_view stays valid until the next view
// or destroy on the same map.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Tolva {

struct filemap_frame_s
{
    uint64_t lo;
    uint64_t hi;
};

// Reads and writes of a file that cannot be mapped (one kept in memory, or
// encrypted): a map over it keeps its window in a buffer instead. Both
// return 0 on success and -1 on failure; a read past the file's end fills
// the rest with zeros.
struct filemap_io_s
{
    int (*read)(void* ctx, uint64_t offset, unsigned char* buffer, uint64_t length);
    int (*write)(void* ctx, uint64_t offset, const unsigned char* buffer, uint64_t length);
    void* ctx;
};

struct filemap_s
{
    int _hnd;                 // the descriptor, -1 for none
    uint64_t _filesize;       // as the map knows it (a clone reads it in filemap_size)
    uint64_t _framesize;      // granule given at creation
    filemap_frame_s _frame;   // file range mapped now, page-aligned; {0, 0} for none
    unsigned char* _addr;     // mapping of _frame, or null
    uint32_t _flag;           // FILEMAP_CLONE, FILEMAP_IO
    bool _ownFile;            // destroy closes _hnd
    filemap_io_s _io;         // FILEMAP_IO: the file's reads and writes
    uint64_t _sealed;         // bytes below it do not change any more
    uint64_t _frameSealed;    // _sealed when the window was read in
};

constexpr uint32_t FILEMAP_CLONE = 0x1; // read-only, never lengthens the file
constexpr uint32_t FILEMAP_IO = 0x2;    // the window is a buffer over _io

// With a name: a new file created exclusively, owner-only. Without: an
// unnamed scratch file under "TMPDIR" (or "/tmp"). framesize must be a power
// of two of at least two pages. Null on failure with errno set.
filemap_s* filemap_create(const char* name, unsigned long framesize);
// A map over the caller's descriptor, which it does not close.
filemap_s* filemap_create_with_file(int fileDescriptor, unsigned long framesize);
// A map over reads and writes: moving the window writes the old one back
// (what lay below the seal when it was read in excepted) and reads the new
// one. The window is not written back at destroy. Null on failure with errno.
filemap_s* filemap_create_with_io(const filemap_io_s* io, unsigned long framesize);
// A read-only map over a duplicate of the descriptor; not for an I/O map (EINVAL).
filemap_s* filemap_clone(filemap_s* my);
// The caller promises that bytes below offset will not be written again
// (until it seals lower), so a window read in below it is never written back.
void filemap_seal(filemap_s* my, uint64_t offset);
// Null is accepted.
void filemap_destroy(filemap_s* my);
uint64_t filemap_size(filemap_s* my);
// Pointer to file byte offset with at least length bytes mapped behind it,
// lengthening the file as needed; null on failure (the map stays usable).
unsigned char* filemap_view(filemap_s* my, uint64_t offset, uint64_t length);
void filemap_dump(filemap_s* my, FILE* fp);

} // namespace Tolva
