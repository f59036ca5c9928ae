// Takes the wanted message of a parse and nothing else.
#include "DSI/SingleMessageSink.h"

namespace Tolva {
namespace DSI {

// Picks one message out of a parse and writes its text and error code straight into the caller's
// variables. The sink keeps references only, so the message id, its key and both outputs must
// outlive it.
SingleMessageSink::SingleMessageSink(const ParserContext::MessageID& in_messageID, tolva_wstring& out_message,
                                     tolva_int32& out_nativeErrorCode)
    : m_messageID(in_messageID), m_message(out_message), m_nativeErrorCode(out_nativeErrorCode), m_isSet(false)
{
}

bool SingleMessageSink::Add(tolva_int32 in_packageId, const tolva_wstring& in_key, tolva_wstring in_text,
                            tolva_int32 in_nativeErrorCode)
{
    // Package and key must both match; otherwise the outputs stay untouched and the parse goes on.
    if ((in_packageId != m_messageID.PackageID) || (in_key != m_messageID.MessageKey))
    {
        return false;
    }
    m_message = std::move(in_text);
    m_nativeErrorCode = in_nativeErrorCode;
    m_isSet = true;
    return true;
}

} // namespace DSI
} // namespace Tolva
