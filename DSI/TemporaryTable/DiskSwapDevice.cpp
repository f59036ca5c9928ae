// The swap device over one spill file from the file factory.
#include "DSI/TemporaryTable/DiskSwapDevice.h"

#include "DSI/Exceptions/DSIException.h"
#include "DSI/FileFactory.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace DSI {

// Saves row blocks as images in a spill file and reads them back by row number. FlushBlock
// serializes a block, takes a stretch of the space and records a marker, which ReadBlock and
// DiscardBlock later look up through FindBlock. The markers belong to one device while the space
// may serve several, so the destructor and Reset first ask whether this device is the last holder.
// Failures while saving or reading go through ThrowSwapFileError.
DiskSwapDevice::DiskSwapDevice(SwapManager& in_swapManager, std::shared_ptr<DiskSwapSpace> in_space)
    : m_swapManager(in_swapManager), m_space(in_space ? in_space : std::make_shared<DiskSwapSpace>())
{
    // The file exists from the first device on.
    m_space->GetFile();
}

DiskSwapDevice::~DiskSwapDevice()
{
    // The space of a file still in use goes back; a file of its own goes.
    if (1 != m_space.use_count())
    {
        for (const FileMarker& marker : m_blocksSaved)
        {
            m_space->Free(marker.m_fileStartPos, marker.m_lenBytes);
        }
    }
}

// Relies on saved ranges not overlapping, so that one step back from upper_bound gives the sole
// candidate. With images of rows 0 to 99 and 100 to 149, row 120 lands on the second (20 < 50),
// while row 150 lands there too but fails Contains (50 < 50).
bool DiskSwapDevice::FindBlock(FileMarker& out_marker, tolva_uint64 in_rowNumber) const
{
    // The last image whose first row is not beyond the row.
    const FileMarker probe{0, 0, RowRange{in_rowNumber, 0}};
    std::set<FileMarker, FileMarkerLessThan>::const_iterator found = m_blocksSaved.upper_bound(probe);
    if (m_blocksSaved.begin() == found)
    {
        return false;
    }
    --found;
    if (!found->m_range.Contains(in_rowNumber))
    {
        return false;
    }
    out_marker = *found;
    return true;
}

// A block whose first row lies in a saved image is not written again, so rows changed since then
// reach the file only after the old image has been discarded.
void DiskSwapDevice::FlushBlock(RowBlock& in_block)
{
    FileMarker saved{};
    if (!FindBlock(saved, in_block.GetStartRow()))
    {
        DoFlushBlock(in_block);
    }
}

void DiskSwapDevice::DoFlushBlock(RowBlock& in_block)
{
    // -1 means that no stretch is taken yet, so a failure while serializing gives nothing back.
    tolva_int64 position = -1;
    tolva_int64 length = 0;
    try
    {
        const RowRange range{in_block.GetStartRow(), in_block.GetRowCount()};
        unsigned char* image = nullptr;
        SerializeRowBlock(m_swapManager, in_block, image, length);
        TOLVA_ASSERT_AS(0 <= length, "0 <= len");
        position = m_space->Allocate(static_cast<tolva_uint64>(length));
        IFile& file = m_space->GetFile();
        file.Seek(position, IFile::DIRECTION_START);
        file.Write(image, length);
        in_block.ReleaseImage();
        const FileMarker marker{position, static_cast<size_t>(length), range};
        // Recorded last, so that a failed write leaves no marker to an incomplete image and the
        // handler can free the stretch.
        m_blocksSaved.insert(marker);
    }
    catch (...)
    {
        if (0 <= position)
        {
            m_space->Free(position, static_cast<tolva_uint64>(length));
        }
        in_block.ReleaseImage();
        ThrowSwapFileError("Tolva::DSI::DiskSwapDevice::DoFlushBlock");
    }
}

// Any row of an image drops the whole image; a row in no saved image is ignored.
void DiskSwapDevice::DiscardBlock(tolva_uint64 in_rowNumber)
{
    FileMarker marker{};
    if (FindBlock(marker, in_rowNumber))
    {
        m_blocksSaved.erase(marker);
        m_space->Free(marker.m_fileStartPos, marker.m_lenBytes);
    }
}

// The marker stays after the read, so the same image can be read again and flushing the block once
// more costs no write.
std::pair<tolva_uint64, tolva_uint32> DiskSwapDevice::ReadBlock(tolva_uint64 in_rowNumber, RowBlock& io_block)
{
    FileMarker marker{};
    if (!FindBlock(marker, in_rowNumber))
    {
        TDWValueSupport::ThrowInvalidOperation("DiskSwapDevice::ReadBlock", "TemporaryTable/DiskSwapDevice",
                                               __LINE__);
    }
    try
    {
        IFile& file = m_space->GetFile();
        file.Seek(marker.m_fileStartPos, IFile::DIRECTION_START);
        const tolva_int64 length = static_cast<tolva_int64>(marker.m_lenBytes);
        unsigned char* buffer = GetRowBlockBuffer(m_swapManager, io_block, length);
        file.ReadFully(buffer, length);
        io_block.Update(marker.m_range.m_startRow, marker.m_range.m_count);
    }
    catch (...)
    {
        ThrowSwapFileError("Tolva::DSI::DiskSwapDevice::ReadBlock");
    }
    return std::make_pair(marker.m_range.m_startRow, marker.m_range.m_count);
}

void DiskSwapDevice::Reset()
{
    // The sole holder may empty the whole file. Otherwise it may hold images of other devices, and
    // just this device's stretches go back.
    if (1 == m_space.use_count())
    {
        m_space->Clear();
    }
    else
    {
        for (const FileMarker& marker : m_blocksSaved)
        {
            m_space->Free(marker.m_fileStartPos, marker.m_lenBytes);
        }
    }
    m_blocksSaved.clear();
}

// Must be called from within a catch handler: the bare throw picks up the exception being handled,
// and without one it would terminate the process.
void DiskSwapDevice::ThrowSwapFileError(const char* in_function) const
{
    try
    {
        throw;
    }
    catch (const ErrorException& e)
    {
        // The swap budget spent is the statement's error as it stands.
        if (e.GetMessageKeyOrText().IsEqual(tolva_wstring("SwapLimitErr"), true))
        {
            throw;
        }
    }
    catch (...)
    {
    }
    // The inner handlers have ended, so the current exception is again the one the caller caught.
    const LocalizableDiagnostic cause = ErrorException::GetCurrentExceptionLocalizableDiagnostic(-1);
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(DSI_ERROR, tolva_wstring("SwapFileErr"),
                                                                       std::vector<LocalizableString>{
                                                                           LocalizableString(m_space->HasFile() ? m_space->GetFile().GetName() : tolva_wstring()),
                                                                           LocalizableString(tolva_wstring(in_function)),
                                                                           LocalizableString(cause)})));
}

} // namespace DSI
} // namespace Tolva
