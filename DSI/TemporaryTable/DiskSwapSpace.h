// The spill file of one or more disk swap devices and the stretches of it
// in use: an image goes to the first free stretch that holds it, else to the
// end, and a stretch given back is free for the next images. Two swap
// managers that hand rows to each other (the passes of a merge sort) share
// one, so that the space of images read for the last time takes the new
// ones. The file is made on first use.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <map>

namespace Tolva {
namespace DSI {

class DiskSwapSpace
{
public:
    DiskSwapSpace();
    ~DiskSwapSpace();
    DiskSwapSpace(const DiskSwapSpace&) = delete;
    DiskSwapSpace& operator=(const DiskSwapSpace&) = delete;

    // In error-throwing mode.
    IFile& GetFile();
    bool HasFile() const { return !m_file.IsNull(); }
    // Where in_length bytes may go.
    tolva_int64 Allocate(tolva_uint64 in_length);
    // The stretch is free again.
    void Free(tolva_int64 in_position, tolva_uint64 in_length);
    // Every stretch free and the file emptied.
    void Clear();
    // One past the last byte in use or ever written.
    tolva_int64 GetEnd() const { return m_end; }

private:
    AutoPtr<IFile> m_file;
    // Free stretches by position, none touching another.
    std::map<tolva_int64, tolva_uint64> m_free;
    tolva_int64 m_end;
};

} // namespace DSI
} // namespace Tolva
