// The swap device over a spill file from the file factory: block images go
// where the file's space has room (back to back while nothing was given
// back), with no header and no length fields, and are found again through
// markers kept in memory by first row. The file is never read by anything
// else and vanishes with the last device over it.
#pragma once

#include "DSI/TemporaryTable/SwapDevice.h"
#include "Support/AutoPtr.h"
#include "DSI/TemporaryTable/DiskSwapSpace.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <memory>
#include <set>

namespace Tolva {
namespace DSI {

class DiskSwapDevice : public SwapDevice
{
public:
    struct RowRange
    {
        tolva_uint64 m_startRow;
        tolva_uint32 m_count;
        bool Contains(tolva_uint64 in_row) const { return (m_startRow <= in_row) && (in_row - m_startRow < m_count); }
    };

    struct FileMarker
    {
        tolva_int64 m_fileStartPos;
        size_t m_lenBytes;
        RowRange m_range;
    };

    // A space of its own unless one is given.
    explicit DiskSwapDevice(SwapManager& in_swapManager,
                            std::shared_ptr<DiskSwapSpace> in_space = std::shared_ptr<DiskSwapSpace>());
    ~DiskSwapDevice() override;

    void FlushBlock(RowBlock& in_block) override;
    // A row of no saved image is an InvalidOperationException; file
    // failures and corrupt images are "SwapFileErr".
    std::pair<tolva_uint64, tolva_uint32> ReadBlock(tolva_uint64 in_rowNumber, RowBlock& io_block) override;
    void DiscardBlock(tolva_uint64 in_rowNumber) override;
    // Gives its images' space back; a space of its own is emptied.
    void Reset() override;

    const std::shared_ptr<DiskSwapSpace>& GetSpace() const { return m_space; }

    // The saved image holding the row.
    bool FindBlock(FileMarker& out_marker, tolva_uint64 in_rowNumber) const;

    // Where the next image goes when no space was given back.
    tolva_int64 GetNextWritePosition() const { return m_space->GetEnd(); }
    IFile& GetFile() { return m_space->GetFile(); }

private:
    struct FileMarkerLessThan
    {
        bool operator()(const FileMarker& in_left, const FileMarker& in_right) const
        {
            return in_left.m_range.m_startRow < in_right.m_range.m_startRow;
        }
    };

    void DoFlushBlock(RowBlock& in_block);
    [[noreturn]] void ThrowSwapFileError(const char* in_function) const;

    SwapManager& m_swapManager;
    std::shared_ptr<DiskSwapSpace> m_space;
    std::set<FileMarker, FileMarkerLessThan> m_blocksSaved;
};

} // namespace DSI
} // namespace Tolva
