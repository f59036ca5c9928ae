// The bridge's process-wide state: the loaded driver library, its table and
// the last failure text.
#include "JvmBridge/DriverLibrary.h"

#include "JvmBridge/DriverLibraryLoader.h"

#include <new>

namespace Tolva {
namespace JvmBridge {

namespace {

// Keeps the process's driver library handle, the function table filled by that library and the
// text of the last failure. Load opens the library, finds LCPopulateAPI and lets it fill a new
// table, which GetApi hands out until Unload frees it. Load and GetApi report failure by returning
// null and leaving a text for GetLastError.
LC_API_STRUCT* g_api = nullptr;
void* g_libraryHandle = nullptr;

std::string& LastError()
{
    // Constructed on first use, so the text is ready even for a call made during static
    // initialisation.
    static std::string s_lastError;
    return s_lastError;
}

} // namespace

LC_API_STRUCT* DriverLibrary::Load(const Support::tolva_wstring& in_path)
{
    std::string reason;
    g_libraryHandle = OpenDriverLibrary(in_path, reason);
    if (nullptr == g_libraryHandle)
    {
        SetLastError(reason);
        return nullptr;
    }
    LCPopulateAPIFunc populate = reinterpret_cast<LCPopulateAPIFunc>(FindDriverSymbol(g_libraryHandle, "LCPopulateAPI"));
    if (nullptr == populate)
    {
        CloseDriverLibrary(g_libraryHandle);
        // Cleared so that a later Unload does not close the same handle again.
        g_libraryHandle = nullptr;
        SetLastError("Unable to open LCPopulateAPI function.");
        return nullptr;
    }
    LC_API_STRUCT* api = new (std::nothrow) LC_API_STRUCT();
    if (nullptr == api)
    {
        SetLastError("Out of memory.");
        return nullptr;
    }
    // A further load replaces the table; the loader counts the openings.
    delete g_api;
    // The earlier table is already freed here, so pointers obtained before a further Load must be
    // fetched again.
    g_api = api;
    populate(g_api);
    return g_api;
}

void DriverLibrary::Unload()
{
    delete g_api;
    g_api = nullptr;
    if (nullptr != g_libraryHandle)
    {
        CloseDriverLibrary(g_libraryHandle);
        g_libraryHandle = nullptr;
    }
}

const LC_API_STRUCT* DriverLibrary::GetApi()
{
    if (nullptr == g_api)
    {
        SetLastError("The driver library is not loaded.");
    }
    return g_api;
}

bool DriverLibrary::CheckForError(const ERROR_INFO_STRUCT& in_error)
{
    if (0 == in_error.m_errorCode)
    {
        return false;
    }
    // A std::string must not be built from a null pointer. An error without a message therefore
    // still returns true but leaves an empty text.
    SetLastError((nullptr == in_error.m_errorMessage) ? std::string() : std::string(in_error.m_errorMessage));
    return true;
}

const std::string& DriverLibrary::GetLastError()
{
    return LastError();
}

void DriverLibrary::SetLastError(const std::string& in_text)
{
    LastError() = in_text;
}

void DriverLibrary::ClearLastError()
{
    LastError().clear();
}

void DriverLibrary::ReportException(const char* in_what)
{
    // A null or empty text is replaced, so a reported exception leaves a readable message.
    SetLastError(((nullptr == in_what) || ('\0' == in_what[0])) ? "An unexpected error ended the call in the bridge."
                                                                 : in_what);
}

} // namespace JvmBridge
} // namespace Tolva
