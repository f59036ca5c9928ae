// Which ODBC driver manager loaded the driver, found by the symbols only that manager exports: its name, version.
#include "Support/PlatformAbstraction/DMCharacteristics.h"

#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "tools/tools.h"

#include <atomic>
#include <memory>
#if !defined(_WIN32)
#include <dlfcn.h>
#include <execinfo.h>
#endif

using namespace Tolva;
using namespace Tolva::Support;

// Identifies the driver manager by looking up telltale symbols, first through a handle on the
// whole process and then in each library on the call stack whose file name looks like a manager's.
// The constructor hands the result to Apply, which turns the name into installer libraries and an
// encoding by table. When nothing was found, Apply decides by a process-wide flag, so
// SetSQLDriverLoadCalled affects only objects built after it. A second stack walk, independent of
// any object, decides on the diagnostic message workaround. On Windows fixed values replace all
// the probing.
const char* const Tolva::Support::DRIVERMANAGER_UNKNOWN = "Unknown";
const char* const Tolva::Support::DRIVERMANAGER_NONE = "None";
const char* const Tolva::Support::IODBC_NAME = "iODBC";
const char* const Tolva::Support::UNIXODBC_NAME = "unixODBC";
const char* const Tolva::Support::TOLVADM_NAME = "TolvaDM";
const char* const Tolva::Support::DDDM_NAME = "DataDirect Driver Manager";
const char* const Tolva::Support::UNIXODBC_VERSION_OLD = "2.2.12 or earlier";
const char* const Tolva::Support::UNIXODBC_VERSION_NEW = "2.2.14 or 2.3.x branch";
const char* const Tolva::Support::VERSION_UNKNOWN = "Unknown";
const std::vector<std::string> Tolva::Support::IODBC_ODBCINSTLIB_VECTOR{"libiodbcinst.so", "libiodbcinst.so.2"};
const std::vector<std::string> Tolva::Support::UNIXODBC_ODBCINSTLIB_VECTOR{"libodbcinst.so", "libodbcinst.so.2"};
// Three of the four managers share these file names, so the installer library's name cannot tell
// them apart; only the exported symbols do.
const std::vector<std::string> Tolva::Support::TOLVADM_ODBCINSTLIB_VECTOR{"libodbcinst.so", "libodbcinst.so.2"};
const std::vector<std::string> Tolva::Support::DDDM_ODBCINSTLIB_VECTOR{"libodbcinst.so", "libodbcinst.so.2"};

namespace {

// Goes from false to true and is never reset. It is atomic because one thread may set it while
// another builds a DMCharacteristics.
std::atomic<bool> s_SQLDriverLoadCalled(false);

// The manager's default libraries and encoding, by name.
struct KnownManager
{
    const char* m_name;
    const std::vector<std::string>* m_libraries;
    EncodingType m_encoding;
};

// Apply looks a manager up here by the text of its name, so each name that CheckHandle can report
// needs a row; without one it ends up with no libraries and ENC_INVALID.
const KnownManager KNOWN_MANAGERS[] = {
    {IODBC_NAME, &IODBC_ODBCINSTLIB_VECTOR, IODBC_DEFAULT_ENCODING},
    {UNIXODBC_NAME, &UNIXODBC_ODBCINSTLIB_VECTOR, UNIXODBC_DEFAULT_ENCODING},
    {TOLVADM_NAME, &TOLVADM_ODBCINSTLIB_VECTOR, TOLVADM_DEFAULT_ENCODING},
    {DDDM_NAME, &DDDM_ODBCINSTLIB_VECTOR, DDDM_DEFAULT_ENCODING},
};

// in_pattern is a regular expression, so a literal dot must be escaped, as MatchDMLib does. The
// position of the match is dropped.
bool SearchInsensitive(const std::string& in_text, const char* in_pattern)
{
    const tolva_wstring text = tolva_wstring::CreateFromUTF8(in_text);
    tolva_int32 start = 0;
    tolva_int32 length = 0;
    return text.RegexMatch(tolva_wstring(in_pattern), start, length, tolva_wstring::TOLVA_REGEX_CASE_INSENSITIVE);
}

#if !defined(_WIN32)
// The return addresses of the stack, innermost first.
std::vector<void*> CaptureStack()
{
    size_t capacity = 256;
    for (int doublings = 0;; ++doublings)
    {
        if (51 < doublings)
        {
            throw std::bad_array_new_length();
        }
        std::vector<void*> frames(capacity);
        const int count = backtrace(frames.data(), static_cast<int>(capacity));
        // A full array cannot be told from a cut-off stack, so only a count below the capacity is
        // accepted: exactly 256 frames cause a second pass with room for 512.
        if (static_cast<size_t>(count) < capacity)
        {
            // Drops the unfilled null slots, so that callers pass only captured addresses to
            // dladdr.
            frames.resize(static_cast<size_t>(count));
            return frames;
        }
        capacity *= 2;
    }
}

void TraceStack(const std::vector<void*>& in_frames)
{
    if (!tolva_trace_enabled(3))
    {
        return;
    }
    for (size_t index = 0; index < in_frames.size(); ++index)
    {
        TR4CE(3, "#%zu %p", index, in_frames[index]);
    }
}
#endif

} // namespace

#if defined(_WIN32)
// Windows has one driver manager, whose SQLWCHAR is UTF-16: nothing is
// probed, and its installer library is the system's odbccp32.dll.
DMCharacteristics::DMCharacteristics()
    : m_dmName("Windows"), m_dmVersion(VERSION_UNKNOWN), m_dmODBCInstLib{"odbccp32.dll"},
      m_dmEncodingType(ENC_UTF16_LE)
{
}
#else
DMCharacteristics::DMCharacteristics() : m_dmEncodingType(ENC_INVALID)
{
    // Null when no manager was recognised; Apply accepts that and still fills every field.
    AutoPtr<DMInfo> info = DetectDriverManager();
    Apply(info.Get());
    TR4CE(1, "Driver manager name: %s", m_dmName.c_str());
    TR4CE(1, "Driver manager version: %s", m_dmVersion.c_str());
    TR4CE(1, "Driver manager ODBCInstLib: %s", m_dmODBCInstLib.empty() ? "Not loaded" : m_dmODBCInstLib[0].c_str());
    TR4CE(1, "Driver manager encoding %s",
          (ENC_INVALID == m_dmEncodingType) ? "(none)" : ICUUtils::GetEncoding(m_dmEncodingType));
}
#endif

void DMCharacteristics::Apply(const DMInfo* in_info)
{
    if (nullptr == in_info)
    {
        // With no symbols found, a call to SQLDriverLoad is the remaining evidence and points to
        // unixODBC. Without it the name stays "Unknown", but the iODBC libraries and encoding are
        // used, so callers still get a usable encoding.
        if (s_SQLDriverLoadCalled.load())
        {
            m_dmName = UNIXODBC_NAME;
            m_dmVersion = UNIXODBC_VERSION_NEW;
            m_dmODBCInstLib = UNIXODBC_ODBCINSTLIB_VECTOR;
            m_dmEncodingType = UNIXODBC_DEFAULT_ENCODING;
        }
        else
        {
            m_dmName = DRIVERMANAGER_UNKNOWN;
            m_dmVersion = VERSION_UNKNOWN;
            m_dmODBCInstLib = IODBC_ODBCINSTLIB_VECTOR;
            m_dmEncodingType = IODBC_DEFAULT_ENCODING;
        }
        return;
    }
    m_dmName = in_info->name;
    m_dmVersion = in_info->version;
    // Cleared first, so that a name missing from the table leaves an empty list and ENC_INVALID
    // rather than older values.
    m_dmODBCInstLib.clear();
    m_dmEncodingType = ENC_INVALID;
    for (const KnownManager& known : KNOWN_MANAGERS)
    {
        if (m_dmName == known.m_name)
        {
            m_dmODBCInstLib = *known.m_libraries;
            m_dmEncodingType = known.m_encoding;
        }
    }
}

void DMCharacteristics::SetSQLDriverLoadCalled()
{
    s_SQLDriverLoadCalled.store(true);
}

bool DMCharacteristics::IsSQLDriverLoadCalled()
{
    return s_SQLDriverLoadCalled.load();
}

bool DMCharacteristics::MatchDMLib(const std::string& in_fileName)
{
    return SearchInsensitive(in_fileName, "odbc\\.(?:\\d+\\.)*(?:dylib|so|a)(?:\\.\\d+)*");
}

#if defined(_WIN32)
// The Windows constructor calls neither the three probes here nor Apply, so their null result
// never reaches an object.
AutoPtr<DMInfo> DMCharacteristics::CheckHandle(void*)
{
    return AutoPtr<DMInfo>();
}

AutoPtr<DMInfo> DMCharacteristics::CheckLibrary(const char*, int)
{
    return AutoPtr<DMInfo>();
}

AutoPtr<DMInfo> DMCharacteristics::DetectDriverManager()
{
    return AutoPtr<DMInfo>();
}
#else
// Takes over the handle, which must not be null or used afterwards: Closer closes it on every way
// out, exceptions included. The version text is copied into DMInfo's strings before that, so it
// outlives the library.
AutoPtr<DMInfo> DMCharacteristics::CheckHandle(void* in_handle)
{
    struct Closer
    {
        void* m_handle;
        ~Closer() { dlclose(m_handle); }
    } closer{in_handle};

    AutoPtr<DMInfo> info;
    if (void* symbol = dlsym(in_handle, "iodbc_version"))
    {
        // iodbc_version is a variable holding a pointer to the text, hence the extra dereference;
        // getFileVersionString below is a function and has to be called.
        const char* version = *static_cast<const char* const*>(symbol);
        info = AutoPtr<DMInfo>(new DMInfo{IODBC_NAME, (nullptr == version) ? VERSION_UNKNOWN : version});
        TR4CE(4, "DM: %s; iodbc_version is present.", IODBC_NAME);
    }
    else if (nullptr != dlsym(in_handle, "uodbc_get_stats"))
    {
        const bool isNew = nullptr != dlsym(in_handle, "ODBCGetTryWaitValue");
        info = AutoPtr<DMInfo>(new DMInfo{UNIXODBC_NAME, isNew ? UNIXODBC_VERSION_NEW : UNIXODBC_VERSION_OLD});
        TR4CE(4, "DM: %s; uodbc_get_stats is present.", UNIXODBC_NAME);
    }
    else if (nullptr != dlsym(in_handle, "DMCallbackGetInfo"))
    {
        info = AutoPtr<DMInfo>(new DMInfo{TOLVADM_NAME, VERSION_UNKNOWN});
        TR4CE(4, "DM: %s; DMCallbackGetInfo is present.", TOLVADM_NAME);
    }
    else if (void* function = dlsym(in_handle, "getFileVersionString"))
    {
        typedef const char* (*VersionFunction)();
        const char* version = reinterpret_cast<VersionFunction>(function)();
        info = AutoPtr<DMInfo>(new DMInfo{DDDM_NAME, (nullptr == version) ? VERSION_UNKNOWN : version});
        TR4CE(4, "DM: %s; getFileVersionString is present.", DDDM_NAME);
    }
    else if (nullptr != dlsym(in_handle, "odbcapi_symtab"))
    {
        // Tested last as a weaker sign of iODBC, since it gives no version; a library that also
        // has iodbc_version was already reported with one.
        info = AutoPtr<DMInfo>(new DMInfo{IODBC_NAME, VERSION_UNKNOWN});
        TR4CE(4, "DM: %s; odbcapi_symtab is present.", IODBC_NAME);
    }
    else
    {
        TR4CE(4, "No symbols found.");
    }
    return info;
}

AutoPtr<DMInfo> DMCharacteristics::CheckLibrary(const char* in_libName, int in_flag)
{
    // A null name opens the process itself. For a library already loaded, dlopen only adds a
    // reference, which CheckHandle gives back.
    void* handle = dlopen(in_libName, in_flag);
    TR4CE(3, "Checking library: %s, handle: %p", (nullptr == in_libName) ? "(process)" : in_libName, handle);
    if (nullptr == handle)
    {
        return AutoPtr<DMInfo>();
    }
    return CheckHandle(handle);
}

AutoPtr<DMInfo> DMCharacteristics::DetectDriverManager()
{
    void* process = dlopen(nullptr, RTLD_LAZY);
    if (nullptr == process)
    {
        TR4CE(4, "Handle not initialized.");
        return AutoPtr<DMInfo>();
    }
    AutoPtr<DMInfo> info = CheckHandle(process);
    if (!info.IsNull())
    {
        TR4CE(4, "Driver manager info loaded.");
        return info;
    }
    // The process handle does not reach symbols of a manager that was itself loaded with local
    // scope, but such a manager called into the driver and so has frames on the stack.
    const std::vector<void*> frames = CaptureStack();
    TraceStack(frames);
    std::string previous;
    for (size_t index = 0; index < frames.size(); ++index)
    {
        Dl_info where;
        if (0 == dladdr(frames[index], &where))
        {
            TR4CE(4, "dladdr failed.");
            continue;
        }
        TR4CE(4, "dladdr successful.");
        // The null test must come first, as MatchDMLib builds a string from the name. Comparing
        // with the last probed library saves reopening it for each of its neighbouring frames.
        if ((nullptr == where.dli_fname) || !MatchDMLib(where.dli_fname) || (previous == where.dli_fname))
        {
            continue;
        }
        TR4CE(4, "Detected possible driver manager.");
        info = CheckLibrary(where.dli_fname, RTLD_LAZY);
        previous = where.dli_fname;
        if (!info.IsNull())
        {
            TR4CE(4, "Driver manager info loaded at iteration: %d.", static_cast<int>(index));
            return info;
        }
    }
    TR4CE(4, "All attempts to detect DM failed.");
    return AutoPtr<DMInfo>();
}
#endif

// Sorts a function name: "SQLFetch" gives NEED_WORKAROUND, "SQLGetDiagRec" gives
// DONT_NEED_WORKAROUND, and "main" or anything shorter than three characters gives UNKNOWN.
DiagMessageWorkaroundType DMCharacteristics::DoNeedsDiagMessageTruncWorkaround(const std::string& in_call)
{
    if ((3 > in_call.size()) || !SearchInsensitive(in_call.substr(0, 3), "^SQL$"))
    {
        return UNKNOWN;
    }
    for (const char* getter : {"SQLGetDiagField", "SQLGetDiagRec", "SQLError"})
    {
        if (SearchInsensitive(in_call, getter))
        {
            return DONT_NEED_WORKAROUND;
        }
    }
    return NEED_WORKAROUND;
}

bool DMCharacteristics::NeedsDiagMessageTruncWorkaround()
{
#if defined(_WIN32)
    // The Windows manager is never one whose diagnostics need it.
    return false;
#else
    for (void* frame : CaptureStack())
    {
        Dl_info where;
        // dladdr is tested first because it leaves the structure unset on failure, and an address
        // without a known symbol has a null dli_sname. One qualifying frame is enough, even when a
        // diagnostic getter is also on the stack.
        if ((0 != dladdr(frame, &where)) && (nullptr != where.dli_fname) && (nullptr != where.dli_sname) &&
            MatchDMLib(where.dli_fname) && (NEED_WORKAROUND == DoNeedsDiagMessageTruncWorkaround(where.dli_sname)))
        {
            return true;
        }
    }
    return false;
#endif
}
