// Platform helpers on Windows: whole-file locks over Win32 handles, the
// handle behind a descriptor, swap folder names from sequential UUIDs and
// the smallest level-2 cache of the machine.
#include "tools/plat.h"

#include "tools/Win32Error_Windows.h"
#include "tools/tools.h"

#include <io.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>
#include <rpc.h>

namespace Tolva {

namespace {

// A request that has completed cannot be cancelled any more: that is the
// one answer expected here.
void CheckCancellationError(DWORD in_error, HANDLE in_file, OVERLAPPED* in_overlapped, bool in_callingFromTr4ce)
{
    // ERROR_NOT_FOUND means there was no pending request to cancel; any other error goes to an
    // abort macro.
    if (ERROR_NOT_FOUND == in_error)
    {
        return;
    }
    const std::string text = Win32ErrorToString(in_error, in_callingFromTr4ce);
    if (in_callingFromTr4ce)
    {
        TABORT_NOTR4CE("CancelIoEx(%p, %p) failed: (%u) %s", in_file, static_cast<void*>(in_overlapped),
                       static_cast<unsigned>(in_error), text.c_str());
    }
    TABORT("CancelIoEx(%p, %p) failed: (%u) %s", in_file, static_cast<void*>(in_overlapped),
           static_cast<unsigned>(in_error), text.c_str());
}

// True means a request was still pending and got cancelled, false that there was none left.
// DoGetOverlappedResult treats true as the fatal case.
bool DoCancelIo(HANDLE in_file, OVERLAPPED* in_overlapped, bool in_callingFromTr4ce)
{
    if (CancelIoEx(in_file, in_overlapped))
    {
        return true;
    }
    CheckCancellationError(GetLastError(), in_file, in_overlapped, in_callingFromTr4ce);
    return false;
}

// Waits for an overlapped request; the caller reads the outcome from the
// thread's last error (0 on success).
void DoGetOverlappedResult(HANDLE in_file, OVERLAPPED* in_overlapped, bool in_callingFromTr4ce)
{
    DWORD transferred = 0;
    if (GetOverlappedResult(in_file, in_overlapped, &transferred, TRUE))
    {
        // A successful call need not reset the last error, and Lock still has ERROR_IO_PENDING
        // from LockFileEx there. Without this, Lock would take a granted lock for a failure.
        SetLastError(0);
        return;
    }
    const DWORD error = GetLastError();
    // The request is already over, so there is nothing to cancel; the last error stays set and
    // Lock reports it.
    if (ERROR_OPERATION_ABORTED == error)
    {
        return;
    }
    // Skipped when the trace writer is the caller, which must not be entered again from here.
    if (!in_callingFromTr4ce)
    {
        TR4CE(1, "GetOverlappedResult(%p, %p, %p, TRUE) failed: (%u) %s", in_file, static_cast<void*>(in_overlapped),
              static_cast<void*>(&transferred), static_cast<unsigned>(error), Win32ErrorToString(error).c_str());
        TR4CE(4, "Cancelling I/O on %p", in_file);
    }
    // The OVERLAPPED is a local of Lock, so the system must be done with it before Lock returns.
    // The request is expected to have completed by now; a cancellation that succeeds shows it had
    // not, which is fatal.
    if (DoCancelIo(in_file, in_overlapped, in_callingFromTr4ce))
    {
        if (in_callingFromTr4ce)
        {
            TABORT_NOTR4CE("%s", "!DoCancelIo(in_file, in_overlapped, in_callingFromTr4ce)");
        }
        TABORT("%s", "!DoCancelIo(in_file, in_overlapped, in_callingFromTr4ce)");
    }
    // Tracing and CancelIoEx have changed the last error by now, so the one from the wait is put
    // back for Lock to read.
    SetLastError(error);
}

// Asks for the lock, waits if the request is pending, and returns only once it is granted. Any
// failure ends in an abort for the trace writer, and otherwise in a trace and an exception.
void Lock(HANDLE in_file, bool in_isOpenedForWrite, bool in_callingFromTr4ce)
{
    // The zeroed structure also carries the offset where the locked range starts, here the
    // beginning of the file.
    OVERLAPPED overlapped = {};
    // LOCKFILE_FAIL_IMMEDIATELY is not among the flags, so a conflicting lock means waiting and
    // not an error.
    const DWORD flags = in_isOpenedForWrite ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (LockFileEx(in_file, flags, 0, 0xFFFFFFFF, 0xFFFFFFFF, &overlapped))
    {
        return;
    }
    DWORD error = GetLastError();
    // Pending happens for handles opened for overlapped I/O; on a synchronous handle LockFileEx
    // itself blocks until the lock is granted.
    if (ERROR_IO_PENDING == error)
    {
        DoGetOverlappedResult(in_file, &overlapped, in_callingFromTr4ce);
        // DoGetOverlappedResult hands its outcome over through the last error, so no other system
        // call may come between the two lines.
        error = GetLastError();
        if (0 == error)
        {
            return;
        }
    }
    const char* flagName = in_isOpenedForWrite ? "LOCKFILE_EXCLUSIVE_LOCK" : "0";
    const std::string message = Win32ErrorToString(error, in_callingFromTr4ce);
    if (in_callingFromTr4ce)
    {
        TABORT_NOTR4CE("LockFileEx(%p, %s): %s", in_file, flagName, message.c_str());
    }
    TR4CE(1, "LockFileEx(%p, %s): %s", in_file, flagName, message.c_str());
    throw std::runtime_error(std::string("LockFileEx(") + flagName + ") failed: " + message);
}

void Unlock(HANDLE in_file, bool in_callingFromTr4ce)
{
    // The range must be exactly the one Lock took, offset 0 and both length halves 0xFFFFFFFF,
    // because Windows does not release part of a locked range.
    if (UnlockFile(in_file, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF))
    {
        return;
    }
    const DWORD error = GetLastError();
    TASSERT(error);
    // UnlockFile takes no OVERLAPPED, so a pending answer would make no sense here.
    TASSERT(error != ERROR_IO_PENDING);
    const std::string message = Win32ErrorToString(error, in_callingFromTr4ce);
    if (in_callingFromTr4ce)
    {
        TABORT_NOTR4CE("UnlockFile(%p) failed: (%u) %s", in_file, static_cast<unsigned>(error), message.c_str());
    }
    TR4CE(1, "UnlockFile(%p) failed: (%u) %s", in_file, static_cast<unsigned>(error), message.c_str());
    throw std::runtime_error("UnlockFile() failed: " + message);
}

// The bytes GetLogicalProcessorInformation needs, 0 when it cannot tell.
DWORD GetLogicalProcInfoBufferSize()
{
    DWORD length = 0;
    // Asking with no buffer and length 0 is meant to fail: ERROR_INSUFFICIENT_BUFFER is the good
    // outcome and leaves the needed byte count in length. Success or any other error makes the
    // size unknown.
    if (GetLogicalProcessorInformation(nullptr, &length))
    {
        TR4CE(1, "GetLogicalProcessorInformation(NULL) unexpectedly succeeded while determining needed buffer size.");
        return 0;
    }
    const DWORD error = GetLastError();
    if (ERROR_INSUFFICIENT_BUFFER != error)
    {
        TR4CE(1, "GetLogicalProcessorInformation(NULL) failed with error %u", static_cast<unsigned>(error));
        return 0;
    }
    return length;
}

} // namespace

void LockEntireFile(void* in_file, bool in_isOpenedForWrite, bool in_callingFromTr4ce)
{
    Lock(in_file, in_isOpenedForWrite, in_callingFromTr4ce);
}

void UnlockEntireFile(void* in_file, bool in_callingFromTr4ce)
{
    Unlock(in_file, in_callingFromTr4ce);
}

void* GetHandleFromFileDescriptor(int in_fd, bool in_abortOnError, bool in_callingFromTr4ce)
{
    // The descriptor keeps ownership of the handle, so callers must not close it with CloseHandle.
    const intptr_t handle = _get_osfhandle(in_fd);
    if (-1 != handle)
    {
        return reinterpret_cast<void*>(handle);
    }
    // Tested before in_abortOnError, so that a call from the trace writer gets the report without
    // tracing even when both are set.
    if (in_callingFromTr4ce)
    {
        TABORT_NOTR4CE("%d was not a valid file descriptor", in_fd);
    }
    if (in_abortOnError)
    {
        TABORT("%d was not a valid file descriptor", in_fd);
    }
    TR4CE(1, "%d was not a valid file descriptor", in_fd);
    throw std::runtime_error("Tolva::GetHandleFromFileDescriptor(): Invalid file descriptor");
}

std::string GetSwapFileName()
{
    UUID uuid;
    // Sequential UUIDs of one machine never repeat; the status only says
    // whether the network address went into it.
    UuidCreateSequential(&uuid);
    RPC_CSTR text = nullptr;
    // The conversion fails only for lack of memory, hence std::bad_alloc.
    if (RPC_S_OK != UuidToStringA(&uuid, &text))
    {
        throw std::bad_alloc();
    }
    // Frees the RPC string on each way out, even if building the std::string throws. On the normal
    // way it runs after the returned copy has been made.
    struct TextGuard
    {
        RPC_CSTR& m_text;
        ~TextGuard() { RpcStringFreeA(&m_text); }
    } guard{text};
    return std::string(reinterpret_cast<const char*>(text));
}

int GetL2CacheSize()
{
    const DWORD length = GetLogicalProcInfoBufferSize();
    if (0 == length)
    {
        return -1;
    }
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries;
    try
    {
        // Rounds up so that the vector holds at least length bytes: if an entry took 32 bytes, a
        // length of 100 would give 131 / 32 = 4 entries.
        entries.resize((length + sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) - 1) /
                       sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    }
    catch (const std::bad_alloc&)
    {
        TR4CE(1, "Allocating buffer of size %u failed.", static_cast<unsigned>(length));
        return -1;
    }
    // Passed in as the room available and changed by the call to the bytes written, so the loop
    // below counts by infoSize and not by entries.size().
    DWORD infoSize = length;
    if (!GetLogicalProcessorInformation(entries.data(), &infoSize))
    {
        TR4CE(1, "GetLogicalProcessorInformation() failed with error %u", static_cast<unsigned>(GetLastError()));
        return -1;
    }
    TASSERT(!(infoSize % sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION)));
    // Starts at the largest value so that the first level-2 cache replaces it. With caches of 1
    // MiB and 512 KiB the result is 524288.
    uint32_t result = 0xFFFFFFFF;
    bool found = false;
    for (size_t i = 0; i < infoSize / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION); ++i)
    {
        const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& curr = entries[i];
        // The relationship is tested first because Cache shares a union with data of other kinds
        // of entry and has meaning only for RelationCache.
        if ((RelationCache == curr.Relationship) && (2 == curr.Cache.Level))
        {
            TASSERT(curr.Cache.Size < 0xffffffff);
            found = true;
            if (curr.Cache.Size < result)
            {
                result = curr.Cache.Size;
            }
        }
    }
    // Without this flag a machine that lists no level-2 cache would return the starting value as
    // if it were a size.
    if (!found)
    {
        TR4CE(1, "No L2 cache information returned.");
        return -1;
    }
    // The result is returned as int, so a size of 2 GiB or more trips this check.
    TASSERT(static_cast<int>(result) == static_cast<int64_t>(result));
    return static_cast<int>(result);
}

} // namespace Tolva
