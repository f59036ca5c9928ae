/*
 * Opens the first library of a candidate list that both loads and satisfies a predicate, and keeps
 * its handle until destruction. The constructor tries the paths in order, closes each rejected one
 * before the next, and collects the quoted names for the exception thrown when the list runs out.
 * Symbol lookups then go through the kept handle. The loader's error text is cleared before a call
 * and fetched right after a failure, because the next loader call may replace it.
 */
#include "Support/PlatformAbstraction/LoadedLibrary.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/TolvaAbort.h"

#include <dlfcn.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// dlerror clears the error it returns, so a second call for the same failure would find nothing.
// The text is copied at once because the loader owns it.
tolva_wstring LastLoaderError()
{
    const char* text = dlerror();
    return tolva_wstring::CreateFromUTF8(tolva_string(nullptr == text ? "" : text));
}

} // namespace

bool LoadedLibrary::Predicate::IsAcceptable(const LoadedLibrary&) const
{
    return true;
}

tolva_wstring LoadedLibrary::Quote(const tolva_wstring& in_path)
{
    // A null path gets a marker without quotes, which sets it apart from a file of that name.
    if (in_path.IsNull())
    {
        return tolva_wstring("<NULL>");
    }
    tolva_string quoted("\"");
    for (char c : in_path.GetAsUTF8())
    {
        quoted += c;
        // The quote itself was added above, so this second one doubles it: a"b becomes "a""b".
        if ('"' == c)
        {
            quoted += '"';
        }
    }
    quoted += '"';
    return tolva_wstring::CreateFromUTF8(quoted);
}

LoadedLibrary::LoadedLibrary(const std::vector<tolva_wstring>& in_paths, const Predicate& in_predicate,
                             ILogger* in_logger)
    : m_logger(in_logger), m_handle(nullptr)
{
    TOLVA_ASSERT(!in_paths.empty());
    tolva_wstring tried("");
    for (const tolva_wstring& path : in_paths)
    {
        const tolva_wstring quoted = Quote(path);
        const tolva_string quotedText = quoted.GetAsUTF8();
        dlerror();
        void* handle = dlopen(path.GetAsUTF8().c_str(), RTLD_LAZY);
        if (nullptr != handle)
        {
            // Handle and path are set before the predicate runs, since it receives this object and
            // may call GetSymbol or GetPath on it.
            m_handle = handle;
            m_path = path;
            bool accepted = false;
            try
            {
                accepted = in_predicate.IsAcceptable(*this);
            }
            catch (...)
            {
                // A constructor that throws gets no destructor call, so the library has to be
                // closed here.
                dlclose(m_handle);
                m_handle = nullptr;
                throw;
            }
            if (accepted)
            {
                TOLVA_LOG_DEBUG_IF(m_logger, "LoadedLibrary", "LoadedLibrary", "%s accepted by passed-in predicate.",
                                   quotedText.c_str());
                return;
            }
            dlclose(m_handle);
            m_handle = nullptr;
            TOLVA_LOG_WARNING_IF(m_logger, "LoadedLibrary", "LoadedLibrary", "%s rejected by passed-in predicate.",
                                 quotedText.c_str());
        }
        else
        {
            const tolva_string error = LastLoaderError().GetAsUTF8();
            TOLVA_LOG_WARNING_IF(m_logger, "LoadedLibrary", "LoadedLibrary", "Failed to load %s: %s",
                                 quotedText.c_str(), error.c_str());
        }
        if (!tried.IsEmpty())
        {
            tried += tolva_wstring(", ");
        }
        tried += quoted;
    }
    m_path = tolva_wstring();
    TOLVA_THROW(SupportException(SupportError(TL_ERR_LIBS_LOAD), std::vector<tolva_wstring>{tried}));
}

LoadedLibrary::~LoadedLibrary()
{
    if (nullptr != m_handle)
    {
        dlclose(m_handle);
    }
}

void* LoadedLibrary::GetSymbol(const char* in_symbol, bool in_throwOnError) const
{
    // Drops any older error, so that the text read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(m_handle, in_symbol);
    // The address alone decides: a symbol whose value really is null counts as missing.
    if ((nullptr == symbol) && in_throwOnError)
    {
        const tolva_wstring error = LastLoaderError();
        TOLVA_THROW(SupportException(SupportError(TL_ERR_LIB_FCT_LOAD),
                                     std::vector<tolva_wstring>{Quote(m_path), tolva_wstring(in_symbol), error}));
    }
    return symbol;
}
