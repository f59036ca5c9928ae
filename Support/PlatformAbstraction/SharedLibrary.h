// A dynamically loaded library: one path, the first acceptable of several
// candidates, or the running process itself; closed when destroyed.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

// The calling convention of the entry points that the ODBC installer and
// translation libraries export (their headers' INSTAPI and SQL_API), for
// pointers to them: __stdcall on 32-bit Windows, where a pointer of another
// convention unbalances the stack at its first call; nothing elsewhere.
#ifdef _WIN32
#define TOLVA_ODBC_ENTRY __stdcall
#else
#define TOLVA_ODBC_ENTRY
#endif

namespace Tolva {
namespace Support {

class ILogger;

class SharedLibrary
{
public:
    // Decides whether a just-opened candidate is the one wanted; it may
    // resolve symbols through it. The default takes any.
    class Predicate
    {
    public:
        virtual ~Predicate() {}
        virtual bool IsAcceptable(const SharedLibrary& in_currentlyLoaded) const;
    };

    // A null path opens the running process. in_logger may be null.
    SharedLibrary(const tolva_wstring& in_sharedLibraryPath, ILogger* in_logger);
    SharedLibrary(const std::vector<tolva_wstring>& in_sharedLibraryPaths, const Predicate& in_predicate,
                  ILogger* in_logger);
    ~SharedLibrary();

    // Null for a missing symbol unless in_throwOnError.
    void* GetSymbol(const char* in_symbol, bool in_throwOnError) const;
    static void* GetSymbolFromProcess(const char* in_symbol, bool in_throwOnError, ILogger* in_logger);

    const tolva_wstring& GetPath() const { return m_sharedLibraryPath; }

    // The path as shown in messages: quoted with inner quotes doubled, or <NULL>.
    static tolva_wstring EscapePath(const tolva_wstring& in_path);

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

private:
    ILogger* m_logger;
    tolva_wstring m_sharedLibraryPath;
    void* m_sharedLibraryHandle;
};

} // namespace Support
} // namespace Tolva
