// Every message text loaded so far, by locale, component id and key.
#include "DSI/DSIMessageCache.h"

#include "DSI/DSIXmlMessageReader.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Finds a message text and its native error code by walking nested maps from locale to component
// id to key, and can load a missing one through a DSIXmlMessageReader. The public methods take
// m_criticalsection, while GetErrorMessageNoLock does the search and needs the lock already held.
// The loading overload searches, lets the reader work on m_cache directly, then searches again.
bool DSIMessageCache::GetErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key,
                                      tolva_int32 in_componentId, tolva_wstring& out_message,
                                      tolva_int32& out_nativeErrorCode)
{
    CriticalSectionLock lock(m_criticalsection);
    return GetErrorMessageNoLock(in_locale, in_key, in_componentId, out_message, out_nativeErrorCode);
}

bool DSIMessageCache::GetErrorMessageNoLock(const tolva_string& in_locale, const tolva_wstring& in_key,
                                            tolva_int32 in_componentId, tolva_wstring& out_message,
                                            tolva_int32& out_nativeErrorCode)
{
    // Using find at each level keeps a failed search from adding empty entries, as operator[]
    // would. On a miss both output parameters stay untouched.
    const LocaleMessageCache::const_iterator locale = m_cache.find(in_locale);
    if (m_cache.end() == locale)
    {
        return false;
    }
    const ComponentMessageCache::const_iterator component = locale->second.find(in_componentId);
    if (locale->second.end() == component)
    {
        return false;
    }
    const KeyMessageCache::const_iterator message = component->second.find(in_key);
    if (component->second.end() == message)
    {
        return false;
    }
    // The characters are copied rather than the cached buffer shared: callers
    // keep the text past the lock while another thread may clear the cache,
    // and a shared buffer's count is kept inside ICU, out of the thread
    // checker's sight.
    const tolva_wstring& cached = message->second.first;
    // The constructor wants a size in bytes, and each UTF-16 unit takes two: a text of 4 units is
    // passed as 8.
    out_message = tolva_wstring(cached.GetConstBuffer(), static_cast<tolva_int32>(cached.GetLength() * 2), ENC_UTF16_LE);
    out_nativeErrorCode = message->second.second;
    return true;
}

DSIMessageCache::FindResult DSIMessageCache::GetErrorMessage(DSIXmlMessageReader& in_reader,
                                                             const tolva_string& in_locale,
                                                             const tolva_wstring& in_key, tolva_int32 in_componentId,
                                                             const tolva_wstring* in_prefix,
                                                             tolva_wstring& out_message,
                                                             tolva_int32& out_nativeErrorCode)
{
    // One lock spans both searches and the load, so no other thread can clear the message between
    // loading and reading it.
    CriticalSectionLock lock(m_criticalsection);
    if (GetErrorMessageNoLock(in_locale, in_key, in_componentId, out_message, out_nativeErrorCode))
    {
        return MESSAGE_FOUND;
    }
    bool found = false;
    if (!in_reader.GetErrorMessage(in_key, in_componentId, in_prefix, m_cache, found))
    {
        // A false return means that the file could not be opened. A file that was read but lacks
        // the message is reported through found instead.
        return COULD_NOT_OPEN_FILE;
    }
    if (!found)
    {
        return MESSAGE_NOT_FOUND;
    }
    // The second search uses the reader's locale, not in_locale, because the two can differ and
    // the loaded text is filed under the reader's. After found was set, a miss would mean that
    // reader and cache disagree, hence the abort.
    if (!GetErrorMessageNoLock(in_reader.GetLocale(), in_key, in_componentId, out_message, out_nativeErrorCode))
    {
        TOLVA_ABORT("Should never happen.");
    }
    return MESSAGE_FOUND;
}

void DSIMessageCache::AddErrorMessage(const tolva_string& in_locale, const tolva_wstring& in_key,
                                      tolva_int32 in_componentId, const tolva_wstring& in_message,
                                      tolva_int32 in_nativeErrorCode)
{
    CriticalSectionLock lock(m_criticalsection);
    // Missing locale and component levels are created on the way. emplace leaves an existing key
    // alone, so the first text and code added for a key stay until they are cleared.
    m_cache[in_locale][in_componentId].emplace(in_key, std::make_pair(in_message, in_nativeErrorCode));
}

void DSIMessageCache::Clear()
{
    CriticalSectionLock lock(m_criticalsection);
    for (auto& locale : m_cache)
    {
        // The locale entries themselves remain, only emptied, so later searches stop at the
        // component level.
        locale.second.clear();
    }
}

void DSIMessageCache::Clear(tolva_int32 in_componentId)
{
    CriticalSectionLock lock(m_criticalsection);
    for (auto& locale : m_cache)
    {
        // Erasing an id that a locale does not hold has no effect, so no check is needed.
        locale.second.erase(in_componentId);
    }
}

} // namespace DSI
} // namespace Tolva
