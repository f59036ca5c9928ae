// The operating system's side of the file maps: the page size, files of
// their own, and mapping a file range into memory. Every call reports a
// failure through errno, as the C library does.
#pragma once

#include <cstdint>

namespace Tolva {

uint64_t filemap_page_size();
// A new file only the owner may use: at in_name, never an existing file or a
// link planted there; with a null name, an unnamed scratch file. -1 when it
// cannot be made.
int filemap_open_new(const char* in_name);
// A second descriptor of the file, closed on exec; -1 on failure.
int filemap_duplicate(int in_fd);
void filemap_close(int in_fd);
// The file's length, or -1.
int64_t filemap_file_end(int in_fd);
bool filemap_resize(int in_fd, uint64_t in_size);
// A shared mapping of [in_offset, in_offset + in_size), near in_hint when it
// can; null on failure.
void* filemap_map(void* in_hint, uint64_t in_size, bool in_writable, int in_fd, uint64_t in_offset);
// The mapping at in_address (of in_fd from in_offset, as filemap_map made
// it) grown or shrunk, moved if it must be; null on failure, with the old
// mapping left in place.
void* filemap_remap(void* in_address, uint64_t in_oldSize, uint64_t in_newSize, bool in_writable, int in_fd,
                    uint64_t in_offset);
void filemap_unmap(void* in_address, uint64_t in_size);

} // namespace Tolva
