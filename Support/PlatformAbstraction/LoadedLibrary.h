// A library opened at run time: the first acceptable one of a list of
// candidate paths, with its symbols resolved on demand. Closed when
// destroyed.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace Support {

class ILogger;

class LoadedLibrary
{
public:
    class Predicate
    {
    public:
        virtual ~Predicate() {}
        // May resolve symbols through the library; the default takes any.
        virtual bool IsAcceptable(const LoadedLibrary& in_currentlyLoaded) const;
    };

    // Throws TL_ERR_LIBS_LOAD naming every quoted candidate when none opens
    // and is accepted. The list must not be empty.
    LoadedLibrary(const std::vector<tolva_wstring>& in_paths, const Predicate& in_predicate, ILogger* in_logger);
    ~LoadedLibrary();

    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Null for a missing symbol unless asked to throw TL_ERR_LIB_FCT_LOAD.
    void* GetSymbol(const char* in_symbol, bool in_throwOnError) const;

    const tolva_wstring& GetPath() const { return m_path; }

    // The path wrapped in double quotes, each inner quote doubled.
    static tolva_wstring Quote(const tolva_wstring& in_path);

protected:
    ILogger* m_logger;

private:
    tolva_wstring m_path;
    void* m_handle;
};

} // namespace Support
} // namespace Tolva
