// Platform helpers: whole-file locks.
#pragma once

namespace Tolva {

// Blocks until an open-file-description lock over the whole file is granted:
// a write lock when in_exclusiveLock, else a read lock. Separately opened
// descriptors conflict even within one process; duplicates share the lock.
// Failure: fatal report when in_callingFromTr4ce (the trace writer itself),
// otherwise traced and thrown as std::runtime_error.
void LockEntireFile(int in_fd, bool in_exclusiveLock, bool in_callingFromTr4ce);

// Releases the lock taken by LockEntireFile; failures as there.
void UnlockEntireFile(int in_fd, bool in_callingFromTr4ce);

} // namespace Tolva
