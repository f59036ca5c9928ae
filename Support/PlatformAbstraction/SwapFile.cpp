// An anonymous temporary file for data spilled out of memory: created exclusively, owner-only.
#include "Support/PlatformAbstraction/SwapFile.h"

#include <algorithm>

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/FileUtils.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Charges the growth of a spill file to a process-wide counter before it reaches the disk, and
// gives the charge back when the file is cleared or closed. Write and Extend pass through
// TryReserve to ReserveSpace, then call BinaryFile, and return the charge through FreeSpace if
// that call fails or falls short. m_fileSize is both the file's length and its share of
// s_usedSwapDiskSize, so the two change together under s_criticalSection. m_currentPosition
// shadows the stream position, so growth can be worked out without asking the stream;
// CheckPosition aborts once it leaves the range 0 to m_fileSize.
const char* const SWAP_FILE_CLASS = "SwapFile";

// The process-wide budget; every change of a file's charge happens under the lock.
CriticalSection s_criticalSection;
// Sum of m_fileSize over the swap files; FreeSpace aborts if it ever falls below the share of a
// single file.
tolva_uint64 s_usedSwapDiskSize = 0;
// 0 means no limit. Any other value is at least s_usedSwapDiskSize, which keeps the subtraction in
// ReserveSpace from wrapping.
tolva_uint64 s_maximumSwapDiskSize = 0;
// High-water mark of s_usedSwapDiskSize, raised in ReserveSpace and lowered only by
// TakePeakSwapDiskSize.
tolva_uint64 s_peakSwapDiskSize = 0;

} // namespace

// OpenSwapFile runs before the base is built, which works because it is static and uses no member.
// A new file is empty, so nothing is charged yet.
SwapFile::SwapFile(const tolva_wstring& in_directory, ILogger* in_logger)
    : BinaryFile(OpenSwapFile(in_directory), in_logger), m_fileSize(0), m_currentPosition(0)
{
}

SwapFile::SwapFile(ILogger* in_logger) : SwapFile(tolva_wstring("."), in_logger)
{
}

SwapFile::~SwapFile()
{
    // Returns whatever is still charged. After Close() m_fileSize is already 0, so this then frees
    // 0 bytes and changes nothing.
    FreeSpace();
}

void SwapFile::SetSwapFileLimit(tolva_uint64 in_limit)
{
    CriticalSectionLock hold(s_criticalSection);
    // With 500 bytes charged, a limit of 400 is refused and 500 is accepted, though the next
    // growth then fails until something is freed. 0 is accepted at any time, since it lifts the
    // limit.
    if ((0 != in_limit) && (in_limit < s_usedSwapDiskSize))
    {
        TOLVA_THROW(InvalidArgumentException(
            SupportError(TL_ERR_INVALID_ARG),
            std::vector<tolva_wstring>{tolva_wstring(__FILE__), NumberConverter::ConvertInt64ToWString(__LINE__)}));
    }
    s_maximumSwapDiskSize = in_limit;
}

tolva_uint64 SwapFile::GetSwapFileLimit()
{
    CriticalSectionLock hold(s_criticalSection);
    return s_maximumSwapDiskSize;
}

tolva_uint64 SwapFile::GetUsedSwapDiskSize()
{
    CriticalSectionLock hold(s_criticalSection);
    return s_usedSwapDiskSize;
}

tolva_uint64 SwapFile::TakePeakSwapDiskSize()
{
    CriticalSectionLock hold(s_criticalSection);
    const tolva_uint64 peak = s_peakSwapDiskSize;
    // The new count starts at the current charge, not at 0, as those bytes are still in use. With
    // a peak of 800 and 300 bytes charged, the call returns 800 and leaves 300.
    s_peakSwapDiskSize = s_usedSwapDiskSize;
    return peak;
}

// Run by Read and Write before they subtract the position from m_fileSize; a position beyond the
// end would wrap that unsigned difference to a huge value. The position may equal m_fileSize,
// which is the normal place for appending.
void SwapFile::CheckPosition() const
{
    // Tested before the cast below, which would turn -1, the value left by Close(), into a very
    // large number.
    if (m_currentPosition < 0)
    {
        TOLVA_ABORT("Invalid current position %lld!", static_cast<long long>(m_currentPosition));
    }
    if (static_cast<tolva_uint64>(m_currentPosition) > m_fileSize)
    {
        TOLVA_ABORT("m_currentPosition = %lld > %llu = m_fileSize", static_cast<long long>(m_currentPosition),
                    static_cast<unsigned long long>(m_fileSize));
    }
}

// Adds in_size to the process total and to this file in one locked step. The budget is tested
// before either counter changes, so a throw leaves both as they were. A negative size is a
// caller's error and aborts instead of throwing.
void SwapFile::ReserveSpace(tolva_int64 in_size)
{
    // Held outside the try block, so the handler below still logs the counters under the lock.
    CriticalSectionLock hold(s_criticalSection);
    if (in_size < 0)
    {
        TOLVA_ABORT("The cast failed: source value: (%s), source type: (%s), destination type: (%s). Failed Check: "
                    "(%s).",
                    std::to_string(in_size).c_str(), "tolva_int64", "tolva_uint64",
                    "trying to assign a negative number to an unsigned type.");
    }
    const tolva_uint64 size = static_cast<tolva_uint64>(in_size);
    try
    {
        // No limit is treated as the largest 64-bit value, so one comparison serves both cases.
        const tolva_uint64 limit = (0 == s_maximumSwapDiskSize) ? UINT64_MAX : s_maximumSwapDiskSize;
        const tolva_uint64 available = limit - s_usedSwapDiskSize;
        // Comparing with the remainder avoids computing used + size, which could overflow. With a
        // limit of 1000 and 900 used, 100 bytes remain: a request for 100 passes and one for 101
        // throws.
        if (available < size)
        {
            TOLVA_LOG_ERROR_AND_TR4CE(GetLogger(), Impl::SUPPORT_NS, SWAP_FILE_CLASS, "ReserveSpace",
                                      "availableToReserve = (limit [= %llu] - s_usedSwapDiskSize [= %llu]) = %llu < "
                                      "in_size = %llu",
                                      static_cast<unsigned long long>(limit), static_cast<unsigned long long>(s_usedSwapDiskSize),
                                      static_cast<unsigned long long>(available), static_cast<unsigned long long>(size));
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("SwapLimitErr")));
        }
        s_usedSwapDiskSize += size;
        s_peakSwapDiskSize = std::max(s_peakSwapDiskSize, s_usedSwapDiskSize);
        m_fileSize += size;
        TOLVA_LOG_DEBUG_IF(GetLogger(), SWAP_FILE_CLASS, "ReserveSpace",
                           "in_size=%lld m_fileSize=%llu s_usedSwapDiskSize=%llu", static_cast<long long>(in_size),
                           static_cast<unsigned long long>(m_fileSize), static_cast<unsigned long long>(s_usedSwapDiskSize));
    }
    catch (...)
    {
        // Adds the file name and the counters to the log for any failure above, then passes the
        // same exception on to TryReserve.
        TOLVA_LOG_ERROR_IF(GetLogger(), SWAP_FILE_CLASS, "ReserveSpace",
                           "Failed to reserve %lld on \"%s\" (m_fileSize=%lld, s_usedSwapDiskSize=%lld, "
                           "s_maximumSwapDiskSize=%lld)",
                           static_cast<long long>(in_size), GetName().GetAsUTF8().c_str(), static_cast<long long>(m_fileSize),
                           static_cast<long long>(s_usedSwapDiskSize), static_cast<long long>(s_maximumSwapDiskSize));
        throw;
    }
}

// Takes in_size bytes off this file and off the process total. A size of 0 is allowed and changes
// nothing, so callers can pass back a reservation of 0 without testing it. The three checks abort
// because a wrong counter would falsify the budget for every swap file in the process.
void SwapFile::FreeSpace(tolva_int64 in_size)
{
    CriticalSectionLock hold(s_criticalSection);
    TOLVA_LOG_DEBUG_IF(GetLogger(), SWAP_FILE_CLASS, "FreeSpace", "in_size=%lld m_fileSize=%llu s_usedSwapDiskSize=%llu",
                       static_cast<long long>(in_size), static_cast<unsigned long long>(m_fileSize),
                       static_cast<unsigned long long>(s_usedSwapDiskSize));
    if (in_size < 0)
    {
        TOLVA_ABORT("in_size(%lld) < 0", static_cast<long long>(in_size));
    }
    if (static_cast<tolva_uint64>(in_size) > m_fileSize)
    {
        TOLVA_ABORT("in_size(%lld) > m_fileSize(%llu)", static_cast<long long>(in_size),
                    static_cast<unsigned long long>(m_fileSize));
    }
    // The total includes this file's share, so a smaller total means the bookkeeping is already
    // broken; subtracting could wrap it.
    if (s_usedSwapDiskSize < m_fileSize)
    {
        TOLVA_ABORT("s_usedSwapDiskSize(%llu) < m_fileSize(%llu)", static_cast<unsigned long long>(s_usedSwapDiskSize),
                    static_cast<unsigned long long>(m_fileSize));
    }
    m_fileSize -= static_cast<tolva_uint64>(in_size);
    s_usedSwapDiskSize -= static_cast<tolva_uint64>(in_size);
}

void SwapFile::FreeSpace()
{
    // The lock covers reading m_fileSize as well as the subtraction. The overload called next
    // takes the same lock again, so CriticalSection has to allow re-entry by the thread that holds
    // it.
    CriticalSectionLock hold(s_criticalSection);
    FreeSpace(static_cast<tolva_int64>(m_fileSize));
}

// Turns a failed reservation into the caller's error style: the exception itself in the throwing
// mode, otherwise a log entry and false, which Write, Read and Extend answer with -1. in_function
// only names the caller in the log.
bool SwapFile::TryReserve(tolva_int64 in_size, const char* in_function)
{
    // Writes that stay inside the file come here with 0 and skip the lock.
    if (0 == in_size)
    {
        return true;
    }
    try
    {
        ReserveSpace(in_size);
        return true;
    }
    catch (...)
    {
        if (ShouldThrowOnError())
        {
            throw;
        }
        ErrorException::LogCurrentException(GetLogger(), __FILE__, Impl::SUPPORT_NS, SWAP_FILE_CLASS, in_function,
                                            __LINE__);
        return false;
    }
}

// Charges only the part of the buffer that lies beyond the current end, writes, then corrects the
// charge to what was really written. The charge comes first so that the file cannot grow past the
// budget.
tolva_int64 SwapFile::Write(WriteBuff in_writeBuffer)
{
    if (!DoRWParamChecks(in_writeBuffer.data(), static_cast<tolva_int64>(in_writeBuffer.size()), false,
                         Impl::SUPPORT_NS, SWAP_FILE_CLASS))
    {
        return -1;
    }
    CheckPosition();
    const tolva_uint64 size = in_writeBuffer.size();
    const tolva_uint64 position = static_cast<tolva_uint64>(m_currentPosition);
    const tolva_uint64 room = m_fileSize - position;
    // With m_fileSize 100, position 80 and 50 bytes to write, room is 20 and 30 bytes are
    // reserved, making m_fileSize 130. Overwriting 20 bytes or fewer there reserves nothing.
    const tolva_int64 reserved = (room < size) ? static_cast<tolva_int64>(position + size - m_fileSize) : 0;
    if (!TryReserve(reserved, "Write"))
    {
        return -1;
    }
    tolva_int64 written = 0;
    try
    {
        written = BinaryFile::Write(in_writeBuffer);
    }
    catch (...)
    {
        FreeSpace(reserved);
        throw;
    }
    // A negative count is the base's failure result without an exception; the position stays and
    // the whole reservation goes back.
    if (written < 0)
    {
        FreeSpace(reserved);
        return written;
    }
    TOLVA_ASSERT_AS(static_cast<tolva_uint64>(written) <= in_writeBuffer.size(),
                    "static_cast<tolva_uint64>(writtenSize) <= in_writeBuffer.size()");
    // Tested by subtraction, because the sum itself would be signed overflow.
    if (m_currentPosition > INT64_MAX - written)
    {
        TOLVA_ABORT("Overflow: m_currentPosition=%lld writtenSize=%lld Sum is >%lld = TOLVA_INT64_MAX",
                    static_cast<long long>(m_currentPosition), static_cast<long long>(written), static_cast<long long>(INT64_MAX));
    }
    m_currentPosition += written;
    const tolva_uint64 done = static_cast<tolva_uint64>(written);
    // Continuing the example of 30 reserved bytes: if 35 of 50 were written, 15 go back and
    // m_fileSize becomes 115, the new position. If only 10 were written, the old end was not
    // reached, so all 30 go back and m_fileSize is 100 again.
    if (done < size)
    {
        // Keep the charge at the new end of the file, not the requested one.
        FreeSpace((done >= room) ? static_cast<tolva_int64>(size - done) : reserved);
    }
    return written;
}

// Reads at the current position and moves it by the bytes received. A request that runs past the
// end is charged for the overrun while the read lasts, so it can fail with "SwapLimitErr"; each
// way out after that returns the charge, and m_fileSize ends as it began.
tolva_int64 SwapFile::Read(ReadBuff in_readBuffer)
{
    if (!DoRWParamChecks(in_readBuffer.data(), static_cast<tolva_int64>(in_readBuffer.size()), true, Impl::SUPPORT_NS,
                         SWAP_FILE_CLASS))
    {
        return -1;
    }
    CheckPosition();
    const tolva_uint64 size = in_readBuffer.size();
    const tolva_uint64 position = static_cast<tolva_uint64>(m_currentPosition);
    tolva_int64 reserved = 0;
    if (position + size > m_fileSize)
    {
        TOLVA_LOG_WARNING_IF(GetLogger(), SWAP_FILE_CLASS, "Read",
                             "Attempting to read %zu bytes from \"%s\", even though there should only be %llu bytes "
                             "to read (CurrentPos=%lld FileSize=%llu).",
                             static_cast<size_t>(size), GetName().GetAsUTF8().c_str(),
                             static_cast<unsigned long long>(m_fileSize - position), static_cast<long long>(m_currentPosition),
                             static_cast<unsigned long long>(m_fileSize));
        // With m_fileSize 100, position 90 and a 30-byte buffer, 20 bytes are charged. If 10 bytes
        // arrive, the position becomes 100 and the 20 are freed.
        reserved = static_cast<tolva_int64>(position + size - m_fileSize);
        if (!TryReserve(reserved, "Read"))
        {
            return -1;
        }
    }
    tolva_int64 count = 0;
    try
    {
        count = BinaryFile::Read(in_readBuffer);
    }
    catch (...)
    {
        FreeSpace(reserved);
        throw;
    }
    // Zero bytes and an error both leave the position alone, but the temporary charge must still
    // go back.
    if (count <= 0)
    {
        FreeSpace(reserved);
        return count;
    }
    if (m_currentPosition > INT64_MAX - count)
    {
        TOLVA_ABORT("Overflow: m_currentPosition=%lld readSize=%lld Sum is >%lld = TOLVA_INT64_MAX",
                    static_cast<long long>(m_currentPosition), static_cast<long long>(count), static_cast<long long>(INT64_MAX));
    }
    m_currentPosition += count;
    FreeSpace(reserved);
    return count;
}

bool SwapFile::ReOpen(FileOpenMode)
{
    if (ShouldThrowOnError())
    {
        TOLVA_THROW(ProductException(tolva_wstring("CannotReopenSwapFile"), std::vector<tolva_wstring>{GetName()}));
    }
    TOLVA_LOG_ERROR_AND_TR4CE(GetLogger(), Impl::SUPPORT_NS, SWAP_FILE_CLASS, "ReOpen",
                              "Can't reopen \"%s\" since this is a swap file.", GetName().GetAsUTF8().c_str());
    return false;
}

// Grows the file to in_size bytes in total, not by in_size. It returns in_size on success, also
// when the file already has that length; a smaller or negative size is an error, thrown or
// returned as -1 depending on the error mode.
tolva_int64 SwapFile::Extend(tolva_int64 in_size)
{
    const tolva_wstring& name = GetName();
    if (in_size < 0)
    {
        if (ShouldThrowOnError())
        {
            TOLVA_THROW(
                ProductException(tolva_wstring("BinaryFileNegSize"),
                                 std::vector<tolva_wstring>{tolva_wstring(Impl::SUPPORT_NS),
                                                            tolva_wstring(SWAP_FILE_CLASS), tolva_wstring("Extend"),
                                                            name, NumberConverter::ConvertInt64ToWString(in_size)}));
        }
        TOLVA_LOG_ERROR_IF(GetLogger(), SWAP_FILE_CLASS, "Extend", "File=\"%s\" in_size == %lld < 0",
                           name.GetAsUTF8().c_str(), static_cast<long long>(in_size));
        return -1;
    }
    const tolva_uint64 size = static_cast<tolva_uint64>(in_size);
    if (size == m_fileSize)
    {
        TOLVA_LOG_DEBUG_IF(GetLogger(), SWAP_FILE_CLASS, "Extend", "File=\"%s\" m_fileSize == in_size == %lld",
                           name.GetAsUTF8().c_str(), static_cast<long long>(in_size));
        return in_size;
    }
    if (size < m_fileSize)
    {
        if (ShouldThrowOnError())
        {
            TOLVA_THROW(
                ProductException(tolva_wstring("BinaryFileExtendTooSmall"),
                                 std::vector<tolva_wstring>{tolva_wstring("Tolva::Support::SwapFile"),
                                                            NumberConverter::ConvertInt64ToWString(in_size), name,
                                                            NumberConverter::ConvertInt64ToWString(m_fileSize)}));
        }
        TOLVA_LOG_ERROR_IF(GetLogger(), SWAP_FILE_CLASS, "Extend", "File=\"%s\" in_size == %lld < %lld == m_fileSize",
                           name.GetAsUTF8().c_str(), static_cast<long long>(in_size), static_cast<long long>(m_fileSize));
        return -1;
    }
    // Positive here, since equal and smaller sizes have returned or thrown above. Going from 100
    // to 250 bytes charges 150.
    const tolva_int64 growth = static_cast<tolva_int64>(size - m_fileSize);
    if (!TryReserve(growth, "Extend"))
    {
        return -1;
    }
    tolva_int64 result = -1;
    try
    {
        result = BinaryFile::Extend(in_size);
    }
    catch (...)
    {
        FreeSpace(growth);
        throw;
    }
    // Any result other than the full size counts as failure, and the whole growth is given back.
    if (result != in_size)
    {
        FreeSpace(growth);
        return -1;
    }
    // The base moved the stream.
    GetPosition();
    return in_size;
}

// Only a successful seek updates the shadow position. If the stored value lies beyond m_fileSize,
// the next Read or Write aborts in CheckPosition.
tolva_int64 SwapFile::Seek(tolva_int64 in_position, SeekDirection in_direction)
{
    const tolva_int64 result = BinaryFile::Seek(in_position, in_direction);
    if (result >= 0)
    {
        m_currentPosition = result;
    }
    return result;
}

// Also resynchronises m_currentPosition with the stream, which is why Extend calls it and ignores
// the result.
tolva_int64 SwapFile::GetPosition()
{
    const tolva_int64 result = BinaryFile::GetPosition();
    if (result >= 0)
    {
        m_currentPosition = result;
    }
    return result;
}

void SwapFile::Clear()
{
    // The base goes first: if it throws, the bytes stay charged, as they may still be on disk.
    BinaryFile::Clear();
    FreeSpace();
}

void SwapFile::Close()
{
    // With -1 in place, a later Read or Write that gets as far as CheckPosition aborts instead of
    // using a stale position.
    m_currentPosition = -1;
    BinaryFile::Close();
    // Freed after the stream is closed, so the budget is not offered to others while the file
    // still takes up space.
    FreeSpace();
}

void SwapFile::Delete()
{
    // Closing is enough, because the file has no directory entry left to remove on Linux and goes
    // away with its handle on Windows.
    Close();
}
