// Every message text loaded so far, by locale, component id and key. A
// text is stored with its prefixes but with its parameter markers; the
// first text stored for a key stays.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <map>
#include <utility>

namespace Tolva {
namespace DSI {

class DSIXmlMessageReader;

// Key -> (text, native error code).
typedef std::map<tolva_wstring, std::pair<tolva_wstring, tolva_int32>> KeyMessageCache;
typedef std::map<tolva_int32, KeyMessageCache> ComponentMessageCache;
typedef std::map<tolva_string, ComponentMessageCache> LocaleMessageCache;

class DSIMessageCache
{
public:
    enum FindResult
    {
        MESSAGE_FOUND = 0,
        MESSAGE_NOT_FOUND = 1,
        COULD_NOT_OPEN_FILE = 2
    };

    DSIMessageCache() {}

    // False, outputs untouched, when the message is not cached.
    bool GetErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                         tolva_wstring& out_message, tolva_int32& out_nativeErrorCode);
    // Loads through in_reader on a miss; in_prefix (may be null) goes in
    // front of every text loaded.
    FindResult GetErrorMessage(DSIXmlMessageReader& in_reader, const tolva_string& in_locale,
                               const tolva_wstring& in_key, tolva_int32 in_componentId, const tolva_wstring* in_prefix,
                               tolva_wstring& out_message, tolva_int32& out_nativeErrorCode);
    // Ignored when the key is already there.
    void AddErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                         const tolva_wstring& in_message, tolva_int32 in_nativeErrorCode);
    // Every locale's entries; the locales stay, empty.
    void Clear();
    // One component's entries in every locale.
    void Clear(tolva_int32 in_componentId);
    // The first lookup for callers that hold the lock.
    bool GetErrorMessageNoLock(const tolva_string& in_locale, const tolva_wstring& in_key, tolva_int32 in_componentId,
                               tolva_wstring& out_message, tolva_int32& out_nativeErrorCode);

private:
    DSIMessageCache(const DSIMessageCache&) = delete;
    DSIMessageCache& operator=(const DSIMessageCache&) = delete;

    LocaleMessageCache m_cache;
    CriticalSection m_criticalsection;
};

} // namespace DSI
} // namespace Tolva
