// A dynamically loaded library: one path, the first acceptable of several candidates.
#include "Support/PlatformAbstraction/SharedLibrary.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/ILogger.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#if defined(_WIN32)
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace Tolva;
using namespace Tolva::Support;

namespace {

const tolva_wstring g_doubleQuote("\"");
const tolva_wstring g_doubleDoubleQuote("\"\"");
const tolva_wstring g_commaAndSpace(", ");
const tolva_wstring g_null("<NULL>");

const char* const SHARED_LIBRARY_CLASS = "SharedLibrary";

enum LoadLogLevel
{
    LOAD_DEBUG,
    LOAD_WARNING
};

// One line to the logger, when there is one, and to the internal trace.
void LogLoad(ILogger* in_logger, LoadLogLevel in_level, const std::string& in_text)
{
    // The trace gets the line whatever the logger's level: 4 for debug lines, 2 for warnings.
    TR4CE((LOAD_DEBUG == in_level) ? 4 : 2, "%s", in_text.c_str());
    if (nullptr == in_logger)
    {
        return;
    }
    // A higher log level means more output, so LOG_DEBUG <= level asks whether debug lines are
    // wanted. The text goes in as an argument of "%s" because a path may contain percent signs.
    if ((LOAD_DEBUG == in_level) && (LOG_DEBUG <= in_logger->GetLogLevel()))
    {
        in_logger->LogDebug(Impl::SUPPORT_NS, SHARED_LIBRARY_CLASS, SHARED_LIBRARY_CLASS, "%s", in_text.c_str());
    }
    else if ((LOAD_WARNING == in_level) && (LOG_WARNING <= in_logger->GetLogLevel()))
    {
        in_logger->LogWarning(Impl::SUPPORT_NS, SHARED_LIBRARY_CLASS, SHARED_LIBRARY_CLASS, "%s", in_text.c_str());
    }
}

tolva_wstring NarrowToWide(const char* in_text)
{
    // dlerror returns null when no error is pending; that becomes an empty text here.
    return tolva_wstring((nullptr == in_text) ? "" : in_text);
}

#if defined(_WIN32)
// What opened the process's own module, for its error text.
const char* const PROCESS_OPEN_CALL = "GetModuleHandle";

void ClearLoadError()
{
    SetLastError(0);
}

// The text of the thread's last Win32 error.
tolva_wstring LastLoadError()
{
    return GetLastErrorText();
}

// The executable's module for an empty path. A library whose dependencies
// are not found is tried again with its own folder searched first; when
// that fails too, the error is the first one.
void* Open(const tolva_wstring& in_path)
{
    if (in_path.IsEmpty())
    {
        HMODULE module = nullptr;
        // With flags of 0 the call adds a reference to the module, which the FreeLibrary in
        // CloseLibrary later gives back. Asking for the handle without a reference would unbalance
        // the count.
        return GetModuleHandleExW(0, nullptr, &module) ? module : nullptr;
    }
    const std::wstring path = in_path.GetAsPlatformWString();
    HMODULE module = LoadLibraryW(path.c_str());
    if ((nullptr == module) && (ERROR_MOD_NOT_FOUND == GetLastError()))
    {
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (nullptr == module)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
        }
    }
    return module;
}

void CloseLibrary(void* in_handle)
{
    FreeLibrary(static_cast<HMODULE>(in_handle));
}

void* FindSymbol(void* in_handle, const char* in_symbol)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(in_handle), in_symbol));
}
#else
const char* const PROCESS_OPEN_CALL = "dlopen";

void ClearLoadError()
{
    // Reading the message also clears it, so a failure from an earlier call cannot be reported for
    // the next one.
    dlerror();
}

// dlerror's text, which the system keeps per thread.
tolva_wstring LastLoadError()
{
    return NarrowToWide(dlerror());
}

void* Open(const tolva_wstring& in_path)
{
    if (in_path.IsNull())
    {
        // A null name gives a handle for the main program, through which its globally visible
        // symbols are found.
        return dlopen(nullptr, RTLD_LAZY);
    }
    // RTLD_LAZY leaves functions unresolved until they are first called, so a library with a
    // missing function can still load and fail later.
    return dlopen(in_path.GetAsPlatformString().c_str(), RTLD_LAZY);
}

void CloseLibrary(void* in_handle)
{
    dlclose(in_handle);
}

void* FindSymbol(void* in_handle, const char* in_symbol)
{
    return dlsym(in_handle, in_symbol);
}
#endif

} // namespace

// The default accepts whatever opens, so with it the first candidate that loads wins.
bool SharedLibrary::Predicate::IsAcceptable(const SharedLibrary&) const
{
    return true;
}

tolva_wstring SharedLibrary::EscapePath(const tolva_wstring& in_path)
{
    // The marker for a null path carries no quotes, which sets it apart from a file of that name.
    if (in_path.IsNull())
    {
        return g_null;
    }
    tolva_wstring escaped(in_path);
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b". The other
    // order would double the enclosing quotes too.
    escaped.Replace(g_doubleQuote, g_doubleDoubleQuote);
    return g_doubleQuote + escaped + g_doubleQuote;
}

SharedLibrary::SharedLibrary(const tolva_wstring& in_sharedLibraryPath, ILogger* in_logger)
    : m_logger(in_logger), m_sharedLibraryPath(in_sharedLibraryPath), m_sharedLibraryHandle(nullptr)
{
    // The order matters: clear the old error, open, then read the error before another system call
    // can replace it.
    ClearLoadError();
    m_sharedLibraryHandle = Open(m_sharedLibraryPath);
    if (nullptr == m_sharedLibraryHandle)
    {
        const tolva_wstring error = LastLoadError();
        // A null path stands for the process itself, so the error names the call that failed
        // instead of a file.
        if (m_sharedLibraryPath.IsNull())
        {
            TOLVA_THROW(SupportException(SupportError(TL_ERR_PROCESS_HANDLE),
                                         std::vector<tolva_wstring>{NarrowToWide(PROCESS_OPEN_CALL), error}));
        }
        TOLVA_THROW(SupportException(SupportError(TL_ERR_LIB_LOAD),
                                     std::vector<tolva_wstring>{EscapePath(m_sharedLibraryPath), error}));
    }
    LogLoad(m_logger, LOAD_DEBUG, EscapePath(m_sharedLibraryPath).GetAsUTF8() + " has been loaded");
}

// Tries the candidates in order and keeps the first that both opens and satisfies the predicate.
// Load failures and rejections are logged as warnings and the search goes on; an exception from
// the predicate ends it.
SharedLibrary::SharedLibrary(const std::vector<tolva_wstring>& in_sharedLibraryPaths, const Predicate& in_predicate,
                             ILogger* in_logger)
    : m_logger(in_logger), m_sharedLibraryHandle(nullptr)
{
    TOLVA_ASSERT(!in_sharedLibraryPaths.empty());
    tolva_wstring tried;
    for (size_t index = 0; index < in_sharedLibraryPaths.size(); ++index)
    {
        const tolva_wstring& path = in_sharedLibraryPaths[index];
        const tolva_wstring escaped = EscapePath(path);
        ClearLoadError();
        m_sharedLibraryHandle = Open(path);
        if (nullptr != m_sharedLibraryHandle)
        {
            // The path is set before the predicate runs, since the predicate receives this object
            // while it is still being constructed and may call GetSymbol, which needs the handle
            // and uses the path in its errors.
            m_sharedLibraryPath = path;
            bool accepted;
            try
            {
                accepted = in_predicate.IsAcceptable(*this);
            }
            catch (...)
            {
                // The destructor does not run for an object whose constructor throws, so the
                // handle has to be released here.
                CloseLibrary(m_sharedLibraryHandle);
                m_sharedLibraryHandle = nullptr;
                TOLVA_RETHROW;
            }
            if (accepted)
            {
                LogLoad(m_logger, LOAD_DEBUG, escaped.GetAsUTF8() + " accepted by passed-in predicate.");
                return;
            }
            // A rejected library is closed before the next candidate is opened, so at most one
            // handle is held at a time.
            CloseLibrary(m_sharedLibraryHandle);
            m_sharedLibraryHandle = nullptr;
            LogLoad(m_logger, LOAD_WARNING, escaped.GetAsUTF8() + " rejected by passed-in predicate.");
        }
        else
        {
            LogLoad(m_logger, LOAD_WARNING, "Failed to load " + escaped.GetAsUTF8() + ": " + LastLoadError().GetAsUTF8());
        }
        // The separator goes in front of each path but the first: a.so and b.so give "a.so",
        // "b.so".
        if (0 != index)
        {
            tried += g_commaAndSpace;
        }
        tried += escaped;
    }
    m_sharedLibraryPath = tolva_wstring();
    // The exception lists just the paths; the reason for each failure is found in the warnings
    // logged above.
    TOLVA_THROW(SupportException(SupportError(TL_ERR_LIBS_LOAD), std::vector<tolva_wstring>{tried}));
}

SharedLibrary::~SharedLibrary()
{
    if (nullptr != m_sharedLibraryHandle)
    {
        // Addresses obtained through GetSymbol may become invalid here, so the object has to
        // outlive their use.
        CloseLibrary(m_sharedLibraryHandle);
    }
}

void* SharedLibrary::GetSymbol(const char* in_symbol, bool in_throwOnError) const
{
    ClearLoadError();
    void* symbol = FindSymbol(m_sharedLibraryHandle, in_symbol);
    // Without in_throwOnError a missing symbol comes back as null, and the caller has to check for
    // it.
    if ((nullptr != symbol) || !in_throwOnError)
    {
        return symbol;
    }
    const tolva_wstring error = LastLoadError();
    if (m_sharedLibraryPath.IsNull())
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_LOAD_FCT_MAIN_PROC),
                                     std::vector<tolva_wstring>{NarrowToWide(in_symbol), error}));
    }
    TOLVA_THROW(SupportException(SupportError(TL_ERR_LIB_FCT_LOAD),
                                 std::vector<tolva_wstring>{EscapePath(m_sharedLibraryPath), NarrowToWide(in_symbol),
                                                            error}));
}

void* SharedLibrary::GetSymbolFromProcess(const char* in_symbol, bool in_throwOnError, ILogger* in_logger)
{
    // The default-constructed path makes Open pick the process's own module. The handle is closed
    // again on return, but the executable stays loaded, so the address of a symbol in it remains
    // usable. Failing to get the handle throws even when in_throwOnError is false.
    SharedLibrary process{tolva_wstring(), in_logger};
    return process.GetSymbol(in_symbol, in_throwOnError);
}
