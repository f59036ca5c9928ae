// A file whose content never reaches the disk in clear: read, written and sought byte by byte.
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "Support/PlatformAbstraction/BlockEncryptionFactory.h"
#include "Support/PlatformAbstraction/EncryptedBlockIOSingleCache.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Offers a plain byte stream on top of encrypted blocks. Read and Write cut a request at block
// borders and pass each piece to the block layer, which encrypts it and stores it in the
// underlying file. The logical size and position are kept here, because the file grows in whole
// blocks and its own position moves with every block access. Seek and ReOpen flush the cached
// block before they touch the file directly. Where ShouldThrowOnError is false, Read, Write and
// the flushes inside Seek and ReOpen log a failure and report it in their result.
const char* const ENCRYPTED_FILE_CLASS = "EncryptedRandomAccessFile";

AutoPtr<IFile> FileOrNewSwapFile(AutoPtr<IFile> io_file, ILogger* in_logger)
{
    if (io_file.IsNull())
    {
        io_file = new SwapFile(in_logger);
    }
    return io_file;
}

AutoPtr<IBlockEncryption> DefaultEncryption(ILogger* in_logger)
{
    AutoPtr<IBlockEncryption> encryption = BlockEncryptionFactory::CreateDefaultBlockEncryption(in_logger);
    // The block layer takes the cipher by reference, so a missing one must be stopped before
    // m_blockIO is built.
    if (encryption.IsNull())
    {
        TOLVA_THROW(SupportException(
            SupportError(TL_ERR_SWAP_ENCRYPT),
            std::vector<tolva_wstring>{tolva_wstring("EncryptedRandomAccessFile::EncryptedRandomAccessFile"),
                                       tolva_wstring("No instance of default block encryption returned by factory")}));
    }
    return encryption;
}

} // namespace

// Members are initialised in the order the class declares them, and this list depends on it: the
// block layer refers to the file and the cipher, the block size comes from the block layer, and
// the scratch buffer is sized by the block size. Reordering the declarations would use members
// before they are built.
EncryptedRandomAccessFile::EncryptedRandomAccessFile(AutoPtr<IFile> io_file, ILogger* in_logger)
    : m_file(FileOrNewSwapFile(io_file, in_logger)),
      m_encryption(DefaultEncryption(in_logger)),
      m_blockIO(new EncryptedBlockIOSingleCache(*m_file, *m_encryption)),
      m_logicalFileSize(0),
      m_logicalPosition(0),
      m_blockSize(m_blockIO->GetBlockSize()),
      m_tempBuffer(static_cast<size_t>(m_blockSize), 0),
      m_logger(in_logger)
{
}

EncryptedRandomAccessFile::~EncryptedRandomAccessFile()
{
    // Nothing is stored on the way out: the content dies with the key.
    m_blockIO.Clear();
    // The block layer holds references to both the cipher and the file, so it is released before
    // them.
    m_encryption.Clear();
    m_file.Clear();
}

// A position beyond the logical end is legal, so only the signs are checked; Read gives 0 bytes
// there and Write fills the gap.
void EncryptedRandomAccessFile::CheckInvariants() const
{
    TOLVA_ASSERT(0 <= m_logicalPosition);
    TOLVA_ASSERT(0 <= m_logicalFileSize);
}

bool EncryptedRandomAccessFile::IsOpen()
{
    return m_file->IsOpen();
}

void EncryptedRandomAccessFile::Flush()
{
    m_blockIO->Flush();
}

IFile::ErrorMode EncryptedRandomAccessFile::GetErrorMode() const
{
    return m_file->GetErrorMode();
}

void EncryptedRandomAccessFile::SetErrorMode(ErrorMode in_errorMode)
{
    m_file->SetErrorMode(in_errorMode);
}

const tolva_wstring& EncryptedRandomAccessFile::GetName() const
{
    return m_file->GetName();
}

tolva_int64 EncryptedRandomAccessFile::GetPosition()
{
    // The underlying file's own position follows the last block access and says nothing about this
    // one.
    return m_logicalPosition;
}

tolva_int64 EncryptedRandomAccessFile::Read(ReadBuff in_readBuffer)
{
    CheckInvariants();
    const tolva_int64 size = static_cast<tolva_int64>(in_readBuffer.size());
    if (!BinaryFile::DoRWParamChecks(*this, m_logger, in_readBuffer.data(), size, true, false, Impl::SUPPORT_NS,
                                     ENCRYPTED_FILE_CLASS))
    {
        return -1;
    }
    if ((0 == size) || (m_logicalPosition >= m_logicalFileSize))
    {
        return 0;
    }
    const tolva_int64 start = m_logicalPosition;
    // Limits the request to the logical end; the last stored block may be longer, and its padding
    // must not be returned as content.
    const tolva_int64 wanted = std::min(size, m_logicalFileSize - m_logicalPosition);
    unsigned char* out = in_readBuffer.data();
    try
    {
        while (m_logicalPosition - start < wanted)
        {
            const tolva_int64 block = m_logicalPosition / m_blockSize;
            const tolva_int64 offset = m_logicalPosition % m_blockSize;
            // Ends each piece at a block border: reading 200 bytes from position 4000 takes 96
            // from block 0, then 104 from block 1.
            const tolva_int64 count = std::min(wanted - (m_logicalPosition - start), m_blockSize - offset);
            unsigned char* target = out + (m_logicalPosition - start);
            // A count of a full block implies offset 0, so the block can go straight to the caller
            // without the scratch buffer.
            if (count == m_blockSize)
            {
                m_blockIO->ReadBlock(block, target);
            }
            else
            {
                m_blockIO->ReadBlock(block, m_tempBuffer.data());
                TOLVA_ASSERT(offset + count <= m_blockSize);
                std::memcpy(target, m_tempBuffer.data() + offset, static_cast<size_t>(count));
            }
            // Moved on after each piece, so after a failure the position stands behind the last
            // piece that was copied, even though the result is -1.
            m_logicalPosition += count;
        }
    }
    catch (...)
    {
        if (ShouldThrowOnError())
        {
            throw;
        }
        ErrorException::LogCurrentException(m_logger, __FILE__, Impl::SUPPORT_NS, ENCRYPTED_FILE_CLASS, "Read",
                                            __LINE__);
        return -1;
    }
    TOLVA_ASSERT(m_logicalPosition <= m_logicalFileSize);
    return m_logicalPosition - start;
}

void EncryptedRandomAccessFile::DoWrite(const unsigned char* in_data, tolva_int64 in_size)
{
    tolva_int64 done = 0;
    while (done < in_size)
    {
        const tolva_int64 block = m_logicalPosition / m_blockSize;
        const tolva_int64 offset = m_logicalPosition % m_blockSize;
        const tolva_int64 count = std::min(in_size - done, m_blockSize - offset);
        const unsigned char* source = in_data + done;
        if (count == m_blockSize)
        {
            // A whole block has no old bytes to keep, so it needs no fetch and does not take the
            // place of the cached block.
            m_blockIO->WriteBlock(block, source, false);
        }
        else if (block * m_blockSize < m_logicalFileSize)
        {
            // The block starts before the logical end and so already exists; its other bytes must
            // survive. With a size of 5000, a write at 5000 updates block 1, since 4096 < 5000.
            // With a size of 4096, block 1 would be new.
            m_blockIO->UpdateBlock(block, source, offset, count);
        }
        else
        {
            // A new block: what lies around the bytes is zeros, never
            // what the scratch block held before.
            std::memset(m_tempBuffer.data(), 0, m_tempBuffer.size());
            std::memcpy(m_tempBuffer.data() + offset, source, static_cast<size_t>(count));
            // Kept in the cache, so that small appends that follow change it in memory instead of
            // encrypting it each time.
            m_blockIO->WriteBlock(block, m_tempBuffer.data(), true);
        }
        m_logicalPosition += count;
        done += count;
        // Raised with each piece, so if a later piece throws, the size still covers those already
        // written. A write inside the file leaves it unchanged.
        m_logicalFileSize = std::max(m_logicalFileSize, m_logicalPosition);
    }
}

void EncryptedRandomAccessFile::FillGapWithZeros()
{
    static const std::vector<unsigned char> zeros(4096, 0);
    const tolva_int64 target = m_logicalPosition;
    // The position steps back to the logical end and DoWrite carries it forward again to the
    // target. With size 10 and position 5000 the loop writes 4086 zeros up to 4096, then 904 more.
    m_logicalPosition = m_logicalFileSize;
    while (m_logicalPosition < target)
    {
        const tolva_int64 room = m_blockSize - (m_logicalPosition % m_blockSize);
        // The third limit keeps the count within the zero buffer, whatever block size the block
        // layer reports.
        const tolva_int64 count =
            std::min(std::min(room, target - m_logicalPosition), static_cast<tolva_int64>(zeros.size()));
        DoWrite(zeros.data(), count);
    }
}

tolva_int64 EncryptedRandomAccessFile::Write(WriteBuff in_writeBuffer)
{
    CheckInvariants();
    const tolva_int64 size = static_cast<tolva_int64>(in_writeBuffer.size());
    if (!BinaryFile::DoRWParamChecks(*this, m_logger, in_writeBuffer.data(), size, false, false, Impl::SUPPORT_NS,
                                     ENCRYPTED_FILE_CLASS))
    {
        return -1;
    }
    if (0 == size)
    {
        return 0;
    }
    tolva_int64 start = m_logicalPosition;
    try
    {
        if (m_logicalPosition > m_logicalFileSize)
        {
            FillGapWithZeros();
            // The zeros end where the caller's data begins, so the returned count leaves them out.
            start = m_logicalPosition;
        }
        DoWrite(in_writeBuffer.data(), size);
    }
    catch (...)
    {
        if (ShouldThrowOnError())
        {
            throw;
        }
        ErrorException::LogCurrentException(m_logger, __FILE__, Impl::SUPPORT_NS, ENCRYPTED_FILE_CLASS, "Write",
                                            __LINE__);
        return -1;
    }
    return m_logicalPosition - start;
}

bool EncryptedRandomAccessFile::FlushByErrorMode(const char* in_function)
{
    try
    {
        Flush();
        return true;
    }
    catch (...)
    {
        if (ShouldThrowOnError())
        {
            throw;
        }
        ErrorException::LogCurrentException(m_logger, __FILE__, Impl::SUPPORT_NS, ENCRYPTED_FILE_CLASS, in_function,
                                            __LINE__);
        return false;
    }
}

// The underlying file works out the target and checks it, starting from the logical position or
// end set here. The flush comes first because a block still in the cache may not be in the file
// yet, and the logical end could then lie beyond the file's end.
tolva_int64 EncryptedRandomAccessFile::Seek(tolva_int64 in_position, SeekDirection in_direction)
{
    if (!FlushByErrorMode("Seek"))
    {
        return -1;
    }
    tolva_int64 result = 0;
    if (DIRECTION_END == in_direction)
    {
        // The file's own end will not do, as it falls on a block border: with 5000 logical bytes
        // the file may hold 8192. Seeking 100 from the end goes to 5000, then back to 4900.
        result = m_file->Seek(m_logicalFileSize, DIRECTION_START);
        if (result >= 0)
        {
            result = m_file->Seek(in_position, DIRECTION_BACKWARD);
        }
    }
    else
    {
        result = m_file->Seek(m_logicalPosition, DIRECTION_START);
        if (result >= 0)
        {
            result = m_file->Seek(in_position, in_direction);
        }
    }
    // A refused seek leaves the logical position where it was.
    if (result >= 0)
    {
        m_logicalPosition = result;
    }
    return result;
}

tolva_int64 EncryptedRandomAccessFile::Extend(tolva_int64 in_size)
{
    if (in_size < 0)
    {
        if (ShouldThrowOnError())
        {
            TOLVA_THROW(ProductException(tolva_wstring("BinaryFileNegSize"),
                                         std::vector<tolva_wstring>{tolva_wstring(Impl::SUPPORT_NS),
                                                                    tolva_wstring(ENCRYPTED_FILE_CLASS),
                                                                    tolva_wstring("Extend"), m_file->GetName(),
                                                                    NumberConverter::ConvertInt64ToWString(in_size)}));
        }
        return -1;
    }
    // Extending cannot shrink the file; the same size is accepted below and changes nothing.
    if (in_size < m_logicalFileSize)
    {
        if (ShouldThrowOnError())
        {
            TOLVA_THROW(ProductException(
                tolva_wstring("BinaryFileExtendTooSmall"),
                std::vector<tolva_wstring>{tolva_wstring("Tolva::Support::EncryptedRandomAccessFile"),
                                           NumberConverter::ConvertInt64ToWString(in_size), m_file->GetName(),
                                           NumberConverter::ConvertInt64ToWString(m_logicalFileSize)}));
        }
        return -1;
    }
    if (in_size == m_logicalFileSize)
    {
        return in_size;
    }
    try
    {
        const unsigned char zero = 0;
        // Growing from 10 to 5000 seeks to 4999 and writes one zero; Write then fills 10 to 4998
        // with zeros itself. This needs the underlying file to accept the seek, otherwise the
        // result is -1. On success the position ends at the new size.
        if ((in_size - 1 == Seek(in_size - 1, DIRECTION_START)) && (1 == Write(&zero, 1)))
        {
            return in_size;
        }
        return -1;
    }
    catch (...)
    {
        // Exceptions passed on by Seek or Write are wrapped here, with the first one kept as the
        // cause.
        const LocalizableDiagnostic cause = ErrorException::GetCurrentExceptionLocalizableDiagnostic(0);
        TOLVA_THROW(SupportException(
            SupportError(TL_ERR_SWAP_ENCRYPT),
            std::vector<LocalizableString>{LocalizableString(tolva_wstring("EncryptedRandomAccessFile::Extend")),
                                           LocalizableString(cause)}));
    }
}

void EncryptedRandomAccessFile::Close()
{
    // Throws whatever the error mode, and then the file is not closed and the position is kept.
    Flush();
    m_logicalPosition = 0;
    m_file->Close();
}

void EncryptedRandomAccessFile::Clear()
{
    m_logicalFileSize = 0;
    m_logicalPosition = 0;
    // Goes through the block layer rather than to the file, so that the cached block and the
    // remembered file end are dropped too.
    m_blockIO->Clear();
}

bool EncryptedRandomAccessFile::ReOpen(FileOpenMode in_openmode)
{
    // The cached block must be stored before the file is opened anew; if that fails, size and
    // position stay as they were.
    if (!FlushByErrorMode("ReOpen"))
    {
        return false;
    }
    m_logicalFileSize = 0;
    m_logicalPosition = 0;
    return m_file->ReOpen(in_openmode);
}
