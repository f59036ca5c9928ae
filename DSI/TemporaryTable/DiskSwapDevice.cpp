#include "DSI/TemporaryTable/DiskSwapDevice.h"

#include "DSI/Exceptions/DSIException.h"
#include "DSI/FileFactory.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace DSI {

DiskSwapDevice::DiskSwapDevice(SwapManager& in_swapManager)
    : m_swapManager(in_swapManager), m_swapFile(FileFactory::Create(nullptr)), m_nextWritePos(0)
{
    TOLVA_ASSERT_AS(!m_swapFile.IsNull() && m_swapFile->IsOpen(), "!m_swapFile.IsNull() && m_swapFile->IsOpen()");
    m_swapFile->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
}

DiskSwapDevice::~DiskSwapDevice()
{
}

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
    TOLVA_ASSERT(0 <= m_nextWritePos);
    try
    {
        m_swapFile->Seek(m_nextWritePos, IFile::DIRECTION_START);
        const RowRange range{in_block.GetStartRow(), in_block.GetRowCount()};
        unsigned char* image = nullptr;
        tolva_int64 length = 0;
        SerializeRowBlock(m_swapManager, in_block, image, length);
        TOLVA_ASSERT_AS(0 <= length, "0 <= len");
        m_swapFile->Write(image, length);
        const FileMarker marker{m_nextWritePos, static_cast<size_t>(length), range};
        m_nextWritePos += length;
        m_blocksSaved.insert(marker);
    }
    catch (...)
    {
        ThrowSwapFileError("Tolva::DSI::DiskSwapDevice::DoFlushBlock");
    }
}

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
        m_swapFile->Seek(marker.m_fileStartPos, IFile::DIRECTION_START);
        const tolva_int64 length = static_cast<tolva_int64>(marker.m_lenBytes);
        unsigned char* buffer = GetRowBlockBuffer(m_swapManager, io_block, length);
        m_swapFile->ReadFully(buffer, length);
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
    m_swapFile->Clear();
    m_nextWritePos = 0;
    m_blocksSaved.clear();
}

void DiskSwapDevice::ThrowSwapFileError(const char* in_function) const
{
    const LocalizableDiagnostic cause = ErrorException::GetCurrentExceptionLocalizableDiagnostic(-1);
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(DSI_ERROR, tolva_wstring("SwapFileErr"),
                                                                       std::vector<LocalizableString>{
                                                                           LocalizableString(m_swapFile->GetName()),
                                                                           LocalizableString(tolva_wstring(in_function)),
                                                                           LocalizableString(cause)})));
}

} // namespace DSI
} // namespace Tolva
