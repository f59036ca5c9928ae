// Stores every message a parse passes into the locale's cache and reports
// the wanted one.
#pragma once

#include "DSI/DSIMessageCache.h"
#include "DSI/ParserContext.h"

namespace Tolva {
namespace DSI {

class GetAllMessagesSink : public ParserContext::MessageSink
{
public:
    // in_messagePrefix may be null.
    GetAllMessagesSink(const ParserContext::MessageID& in_messageID, const tolva_wstring* in_messagePrefix,
                       ComponentMessageCache& io_cache);

    // True (stop here) for the wanted message.
    bool Add(tolva_int32 in_packageId, const tolva_wstring& in_key, tolva_wstring in_text,
             tolva_int32 in_nativeErrorCode) override;
    bool WasMessageFound() const { return m_wasMessageFound; }

private:
    const ParserContext::MessageID& m_messageID;
    const tolva_wstring* m_messagePrefix;
    ComponentMessageCache& m_cache;
    bool m_wasMessageFound;
};

} // namespace DSI
} // namespace Tolva
