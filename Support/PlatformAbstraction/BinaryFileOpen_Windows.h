// Opening a file through Win32 for BinaryFile (Windows only): the open mode
// as an access mask and a creation disposition, an owner-only access list
// for private files, and the handle wrapped as a C run-time stream.
#pragma once

#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <cstdio>

namespace Tolva {
namespace Support {

class ILogger;

// The Win32 file handle, or INVALID_HANDLE_VALUE when the file cannot be
// opened and in_throwOnError is false (the failure is logged). Others may
// read the file while it is open, not write or delete it; a swap file is
// deleted when its handle closes. A private file opened for writing grants
// access to the current user alone.
void* OpenFileAsHandle(const tolva_wstring& in_filename, FileOpenMode in_mode, ILogger* in_log, bool in_throwOnError,
                       bool in_isPrivate);

// A stream that owns the handle; the handle is closed when this fails.
FILE* HandleToFile(void* in_handle, FileOpenMode in_mode, const tolva_wstring& in_filename, ILogger* in_log);

} // namespace Support
} // namespace Tolva
