// The backing of a row list: a spill file from the file factory (a memory
// file, a plain or an encrypted swap file, as the strategy and the driver
// say) and a file map that keeps its window in a buffer over the file's own
// reads and writes, so that every kind of spill file can back a row list.
#pragma once

#include "Support/AutoPtr.h"
#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <exception>

namespace Tolva {
struct filemap_s;

namespace DSI {

class RowlistFile
{
public:
    // "FileMapCreationError" with the file's name when no map can be made.
    explicit RowlistFile(unsigned long in_granule);
    ~RowlistFile();

    RowlistFile(const RowlistFile&) = delete;
    RowlistFile& operator=(const RowlistFile&) = delete;

    filemap_s* GetFileMap() const { return m_filemap; }
    const tolva_wstring& GetName() const { return m_file->GetName(); }
    // After a row-list call failed: the file's own error when it raised one
    // (a refused memory block, a full disk); otherwise nothing happens.
    void RethrowFileError();

private:
    static int ReadAt(void* in_ctx, uint64_t in_offset, unsigned char* out_buffer, uint64_t in_length);
    static int WriteAt(void* in_ctx, uint64_t in_offset, const unsigned char* in_buffer, uint64_t in_length);

    AutoPtr<IFile> m_file;
    // The bytes written so far; reads beyond them are zeros.
    tolva_uint64 m_fileSize;
    filemap_s* m_filemap;
    std::exception_ptr m_error;
};

} // namespace DSI
} // namespace Tolva
