// Stores every message a parse passes into the locale's cache and reports the wanted one.
#include "DSI/GetAllMessagesSink.h"

namespace Tolva {
namespace DSI {

GetAllMessagesSink::GetAllMessagesSink(const ParserContext::MessageID& in_messageID,
                                       const tolva_wstring* in_messagePrefix, ComponentMessageCache& io_cache)
    : m_messageID(in_messageID), m_messagePrefix(in_messagePrefix), m_cache(io_cache), m_wasMessageFound(false)
{
}

bool GetAllMessagesSink::Add(tolva_int32 in_packageId, const tolva_wstring& in_key, tolva_wstring in_text,
                             tolva_int32 in_nativeErrorCode)
{
    tolva_wstring stored = (nullptr == m_messagePrefix) ? std::move(in_text) : (*m_messagePrefix + in_text);
    // The first message of a key stays.
    m_cache[in_packageId].emplace(in_key, std::make_pair(std::move(stored), in_nativeErrorCode));
    if ((in_packageId == m_messageID.PackageID) && (in_key == m_messageID.MessageKey))
    {
        m_wasMessageFound = true;
        return true;
    }
    return false;
}

} // namespace DSI
} // namespace Tolva
