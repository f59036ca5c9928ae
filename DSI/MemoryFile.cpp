/*
 * Implements a growable file over a vector of equally sized memory blocks, where a null slot is a
 * stretch never written. Read, Write and Seek share one position; its quotient by the block size
 * picks the slot and its remainder the offset inside the block. The position never passes the
 * length, since Seek and Write raise the length along with it. Blocks are obtained from the memory
 * manager on first write and go back to it in Clear, which the destructor also calls. Most
 * failures go through Fail, which either throws or returns -1 according to the error mode.
 */
#include "DSI/MemoryFile.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/MemoryFileBlock.h"
#include "DSI/MemoryManager.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tolva {
namespace DSI {

namespace {

// Highest position the signed 64-bit type can hold; Write checks against it before adding.
const tolva_int64 MAX_POSITION = std::numeric_limits<tolva_int64>::max();

// Takes the source line, so that the message tells which check refused the argument.
InvalidArgumentException MemoryFileInvalidArgument(int in_line)
{
    return InvalidArgumentException(SupportError(TL_ERR_INVALID_ARG),
                                    std::vector<tolva_wstring>{tolva_wstring("MemoryFile"),
                                                               NumberConverter::ConvertInt64ToWString(in_line)});
}

DSIException MemoryFileError(const char* in_key)
{
    return DSIException(DIAG_GENERAL_ERROR, tolva_wstring(in_key));
}

} // namespace

MemoryFile::MemoryFile(size_t in_blockSize)
    : m_filePosition(0),
      m_fileLength(0),
      m_blockSize(in_blockSize),
      m_errorMode(ERROR_RETURN_VALUE),
      m_memoryManager(MemoryManager::GetInstance())
{
    // Read and Write divide by the block size, so it may not be zero.
    TOLVA_ASSERT(0 < in_blockSize);
}

MemoryFile::~MemoryFile()
{
    Clear();
}

// The name is allocated once and never deleted, so the returned reference stays valid even while
// static objects are being destroyed.
const tolva_wstring& MemoryFile::GetName() const
{
    static const tolva_wstring* s_fakeFileName = new tolva_wstring("MemoryFile");
    return *s_fakeFileName;
}

// Counts the filled slots only. With 4096-byte blocks, one byte written at position 10000 makes
// three slots but one block.
size_t MemoryFile::GetBlockCount() const
{
    return static_cast<size_t>(std::count_if(m_fileBlocks.begin(), m_fileBlocks.end(),
                                             [](const MemoryFileBlock* in_block) { return nullptr != in_block; }));
}

// Takes the error by its concrete type, so that the copy thrown is of that type and not sliced to
// a base. In the return mode the error's details are dropped and the caller sees only -1.
template <typename E>
tolva_int64 MemoryFile::Fail(const E& in_error) const
{
    if (ShouldThrowOnError())
    {
        TOLVA_THROW(E(in_error));
    }
    return -1;
}

tolva_int64 MemoryFile::FailSeek(tolva_int64 in_offset, const char* in_direction) const
{
    return Fail(ProductException(LocalizableDiagnostic(
        SUPPORT_ERROR, tolva_wstring("MemFileSeekError"),
        std::vector<tolva_wstring>{NumberConverter::ConvertInt64ToWString(in_offset), tolva_wstring(in_direction),
                                   NumberConverter::ConvertInt64ToWString(m_filePosition)})));
}

// Copies block by block up to the end of the file and moves the position by what it copied. A gap
// at the starting position is an error, whereas a gap met later just ends the read with a short
// count; the next Read then starts at the gap and fails.
tolva_int64 MemoryFile::Read(ReadBuff in_readBuffer)
{
    if (nullptr == in_readBuffer.data())
    {
        return Fail(MemoryFileInvalidArgument(__LINE__));
    }
    // At the end of the file 0 is returned, not an error. It also guarantees that length minus
    // position is positive below, where it becomes unsigned.
    if ((0 == in_readBuffer.size()) || (m_filePosition >= m_fileLength))
    {
        return 0;
    }
    const size_t first = static_cast<size_t>(m_filePosition / static_cast<tolva_int64>(m_blockSize));
    if ((first >= m_fileBlocks.size()) || (nullptr == m_fileBlocks[first]))
    {
        TR4CE(1, "Trying to read non-existent data (should never happen in normal use)");
        return Fail(MemoryFileError("SwapReadError"));
    }
    const tolva_uint64 toRead = std::min<tolva_uint64>(in_readBuffer.size(), m_fileLength - m_filePosition);
    tolva_uint64 done = 0;
    while (done < toRead)
    {
        const size_t index = static_cast<size_t>(m_filePosition / static_cast<tolva_int64>(m_blockSize));
        const size_t offset = static_cast<size_t>(m_filePosition % static_cast<tolva_int64>(m_blockSize));
        if ((index >= m_fileBlocks.size()) || (nullptr == m_fileBlocks[index]))
        {
            TR4CE(1, "Trying to read non-existent data (should never happen in normal use)");
            break;
        }
        // The piece ends at the block's edge or at the end of the request, whichever comes first.
        const size_t piece = static_cast<size_t>(std::min<tolva_uint64>(m_blockSize - offset, toRead - done));
        memcpy(in_readBuffer.data() + done, m_fileBlocks[index]->GetData() + offset, piece);
        done += piece;
        m_filePosition += static_cast<tolva_int64>(piece);
    }
    return static_cast<tolva_int64>(done);
}

// Writes at the position, creating missing blocks on the way. With 4096-byte blocks, 200 bytes at
// position 4000 go as 96 bytes into slot 0 and 104 into slot 1.
tolva_int64 MemoryFile::Write(WriteBuff in_writeBuffer)
{
    if (nullptr == in_writeBuffer.data())
    {
        return Fail(MemoryFileInvalidArgument(__LINE__));
    }
    const tolva_uint64 size = in_writeBuffer.size();
    if (0 == size)
    {
        return 0;
    }
    // Compares by subtraction, as adding first could itself overflow. Past this check, position
    // plus size fits the signed type.
    if (size > static_cast<tolva_uint64>(MAX_POSITION - m_filePosition))
    {
        TR4CE(1, "Too much data, would cause overflow of file position.");
        return Fail(MemoryFileInvalidArgument(__LINE__));
    }
    // Works from the last byte written, not the one after it: 96 bytes at 4000 end at byte 4095
    // and need one slot, while 97 bytes need two.
    const tolva_uint64 lastByte = static_cast<tolva_uint64>(m_filePosition) + size - 1;
    const size_t blocksNeeded = static_cast<size_t>(lastByte / m_blockSize) + 1;
    if (m_fileBlocks.size() < blocksNeeded)
    {
        // New slots start as null, so skipped blocks cost a pointer each and no budget.
        m_fileBlocks.resize(blocksNeeded, nullptr);
    }
    // Whatever way the write ends, the length covers what it wrote.
    struct KeepLength
    {
        // Runs on a normal return, a break and a throw alike. Without it, a write cut short by a
        // throw would leave the position beyond the length.
        ~KeepLength() { m_file.m_fileLength = std::max(m_file.m_fileLength, m_file.m_filePosition); }
        MemoryFile& m_file;
    } keepLength{*this};

    tolva_uint64 done = 0;
    while (done < size)
    {
        const size_t index = static_cast<size_t>(m_filePosition / static_cast<tolva_int64>(m_blockSize));
        const size_t offset = static_cast<size_t>(m_filePosition % static_cast<tolva_int64>(m_blockSize));
        if (nullptr == m_fileBlocks[index])
        {
            m_fileBlocks[index] = m_memoryManager->AllocateMemoryFileBlock(m_blockSize);
            if (nullptr == m_fileBlocks[index])
            {
                TR4CE(1, "Failed to allocate %zu bytes", m_blockSize);
                // With nothing written yet, or in the throwing mode, the refusal is reported as an
                // error. Otherwise the loop ends and the caller learns of it from a count smaller
                // than the size asked for.
                if ((0 == done) || ShouldThrowOnError())
                {
                    return Fail(MemoryFileError("DSIMemAllocErr"));
                }
                break;
            }
        }
        const size_t piece = static_cast<size_t>(std::min<tolva_uint64>(m_blockSize - offset, size - done));
        memcpy(m_fileBlocks[index]->GetData() + offset, in_writeBuffer.data() + done, piece);
        done += piece;
        m_filePosition += static_cast<tolva_int64>(piece);
    }
    return static_cast<tolva_int64>(done);
}

// Works out the target in a local variable and stores it only once it is known to be valid. Going
// beyond the end is allowed and lengthens the file without making blocks.
tolva_int64 MemoryFile::Seek(tolva_int64 in_offset, SeekDirection in_direction)
{
    TOLVA_ASSERT_AS(m_filePosition <= m_fileLength, "Position <= Length");
    tolva_int64 position = 0;
    switch (in_direction)
    {
        case DIRECTION_FORWARD:
            // A negative offset moves back: from 50, -20 gives 30, while -60 would give -10 and is
            // refused.
            if (__builtin_add_overflow(m_filePosition, in_offset, &position) || (position < 0))
            {
                return FailSeek(in_offset, "DIRECTION_FORWARD");
            }
            break;
        case DIRECTION_BACKWARD:
            // The comparison stops a move to before the start; the overflow check covers large
            // negative offsets, which move forward here.
            if ((in_offset > m_filePosition) || __builtin_sub_overflow(m_filePosition, in_offset, &position))
            {
                return FailSeek(in_offset, "DIRECTION_BACKWARD");
            }
            break;
        case DIRECTION_START:
            if (in_offset < 0)
            {
                return FailSeek(in_offset, "DIRECTION_START");
            }
            // Any offset from 0 up is a valid target, so no arithmetic is needed.
            position = in_offset;
            break;
        case DIRECTION_END:
            // Counted backwards from the end.
            if ((in_offset > m_fileLength) || __builtin_sub_overflow(m_fileLength, in_offset, &position))
            {
                return FailSeek(in_offset, "DIRECTION_BACKWARD");
            }
            break;
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_direction));
    }
    TOLVA_ASSERT_AS(position >= 0, "m_filePosition >= 0");
    m_filePosition = position;
    // Keeps the position within the length: seeking to 120 in a file of 100 bytes makes it 120
    // long.
    m_fileLength = std::max(m_fileLength, m_filePosition);
    return m_filePosition;
}

void MemoryFile::SetErrorMode(ErrorMode in_errorMode)
{
    if ((ERROR_RETURN_VALUE != in_errorMode) && (ERROR_THROW_EXCEPTION != in_errorMode))
    {
        // Throws in either mode, since this method has no return value to carry -1.
        TOLVA_THROW(MemoryFileInvalidArgument(__LINE__));
    }
    m_errorMode = in_errorMode;
}

// Changes the length alone: the position stays and no block is made. The present length is
// accepted as a size and changes nothing.
tolva_int64 MemoryFile::Extend(tolva_int64 in_size)
{
    if (in_size < 0)
    {
        return Fail(ProductException(LocalizableDiagnostic(
            SUPPORT_ERROR, tolva_wstring("BinaryFileNegSize"),
            std::vector<tolva_wstring>{tolva_wstring("Tolva::Support"), tolva_wstring("BinaryFile"),
                                       tolva_wstring("Extend"), GetName(),
                                       NumberConverter::ConvertInt64ToWString(in_size)})));
    }
    if (in_size < m_fileLength)
    {
        return Fail(ProductException(LocalizableDiagnostic(
            SUPPORT_ERROR, tolva_wstring("BinaryFileExtendTooSmall"),
            std::vector<tolva_wstring>{tolva_wstring("Tolva::DSI::MemoryFile"),
                                       NumberConverter::ConvertInt64ToWString(in_size), GetName(),
                                       NumberConverter::ConvertInt64ToWString(m_fileLength)})));
    }
    m_fileLength = in_size;
    return m_fileLength;
}

// Releases every slot from the back, then resets position and length together, so that the
// position stays within the length. The error mode and block size are kept, and the file can be
// written again.
void MemoryFile::Clear()
{
    while (!m_fileBlocks.empty())
    {
        m_memoryManager->ReleaseBlock(m_fileBlocks.back());
        m_fileBlocks.pop_back();
    }
    m_filePosition = 0;
    m_fileLength = 0;
}

bool MemoryFile::ReOpen(FileOpenMode in_openmode)
{
    // Only the modes that ask for a new file discard the contents; with any other mode nothing
    // changes, and the call succeeds either way.
    if ((OPENMODE_WRITE_NEW == in_openmode) || (OPENMODE_READWRITE_NEW == in_openmode))
    {
        Clear();
    }
    return true;
}

} // namespace DSI
} // namespace Tolva
