// Platform helpers: whole-file locks, swap file names, the level-2 cache size.
#pragma once

#include <string>

namespace Tolva {

#if defined(_WIN32)
// Windows: the lock is LockFileEx's over the whole file of a Win32 handle,
// exclusive when in_isOpenedForWrite, else shared; failures as below.
void LockEntireFile(void* in_file, bool in_isOpenedForWrite, bool in_callingFromTr4ce);
void UnlockEntireFile(void* in_file, bool in_callingFromTr4ce);

// The Win32 handle behind a C run-time descriptor. An invalid descriptor is
// fatal when in_abortOnError or in_callingFromTr4ce, else traced and thrown
// as std::runtime_error.
void* GetHandleFromFileDescriptor(int in_fd, bool in_abortOnError, bool in_callingFromTr4ce);
#else
// Blocks until an open-file-description lock over the whole file is granted:
// a write lock when in_exclusiveLock, else a read lock. Separately opened
// descriptors conflict even within one process; duplicates share the lock.
// Failure: fatal report when in_callingFromTr4ce (the trace writer itself),
// otherwise traced and thrown as std::runtime_error.
void LockEntireFile(int in_fd, bool in_exclusiveLock, bool in_callingFromTr4ce);

// Releases the lock taken by LockEntireFile; failures as there.
void UnlockEntireFile(int in_fd, bool in_callingFromTr4ce);
#endif

// Windows: the 36-character text of a fresh sequential UUID.
// Elsewhere: "AA650EFD-D86D-416B-90C6-C5A2C5C0E49D-<pid>-<n>.swp" with n counting from
// 1 in the process, without a directory. The swap files of the platform
// layer name themselves; this name is for the callers that ask for it.
std::string GetSwapFileName();

// The level-2 cache size in bytes, or -1 when the system does not tell.
int GetL2CacheSize();

} // namespace Tolva
