// The bridge's process-wide state: the loaded driver library, the table its
// LCPopulateAPI filled, and the last failure text. One call at a time.
#pragma once

#include "JvmBridge/JNI/JNIGuard.h"
#include "LiveConnection/CInterface/LiveConnectionCInterface.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

namespace Tolva {
namespace JvmBridge {

class DriverLibrary
{
public:
    // Opens the driver and fills a new table; null on failure, with the
    // last error set (the system loader's text when the library does not open).
    static LC_API_STRUCT* Load(const Support::tolva_wstring& in_path);

    // Frees the table and closes the library; the last error stays.
    static void Unload();

    // The table, or null with the last error set when no driver is loaded.
    static const LC_API_STRUCT* GetApi();

    // True when the record reports a failure, after keeping its text.
    static bool CheckForError(const ERROR_INFO_STRUCT& in_error);

    static const std::string& GetLastError();
    static void SetLastError(const std::string& in_text);
    static void ClearLastError();

    // An exception that reached a native's frame: its text becomes the last error.
    static void ReportException(const char* in_what);
};

// A native's body: an exception gives in_failure and the last error.
template <typename Result, typename Body>
Result Guarded(Result in_failure, Body in_body) noexcept
{
    return JNIGuard<Result>(in_failure, in_body, &DriverLibrary::ReportException);
}

template <typename Body>
void GuardedVoid(Body in_body) noexcept
{
    JNIGuardVoid(in_body, &DriverLibrary::ReportException);
}

} // namespace JvmBridge
} // namespace Tolva
