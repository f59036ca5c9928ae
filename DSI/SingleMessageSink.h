// Takes the wanted message of a parse and nothing else.
#pragma once

#include "DSI/ParserContext.h"

namespace Tolva {
namespace DSI {

class SingleMessageSink : public ParserContext::MessageSink
{
public:
    SingleMessageSink(const ParserContext::MessageID& in_messageID, tolva_wstring& out_message,
                      tolva_int32& out_nativeErrorCode);

    bool Add(tolva_int32 in_packageId, const tolva_wstring& in_key, tolva_wstring in_text,
             tolva_int32 in_nativeErrorCode) override;
    bool IsSet() const { return m_isSet; }

private:
    const ParserContext::MessageID& m_messageID;
    tolva_wstring& m_message;
    tolva_int32& m_nativeErrorCode;
    bool m_isSet;
};

} // namespace DSI
} // namespace Tolva
