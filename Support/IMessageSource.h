// The source of localised message texts, by component id and message key.
// Implemented by the data store interface.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/ThreadSafeSharedObject.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace Support {

class IMessageSource : public ThreadSafeSharedObject
{
public:
    // The native error code the message files give the message.
    virtual tolva_int32 GetNativeErrorCode(const tolva_wstring& in_messageKey, tolva_int32 in_componentId) = 0;

    // The final text of the message in in_locale, its numbered markers filled
    // from in_parameters in order (marker 1 is the first); failures throw.
    virtual void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                             tolva_int32 in_componentId, tolva_wstring& out_message) = 0;

    virtual void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                             tolva_int32 in_componentId, tolva_wstring& out_message,
                             tolva_int32& out_nativeErrorCode) = 0;

    virtual void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                             tolva_int32 in_componentId, const std::vector<tolva_wstring>& in_parameters,
                             tolva_wstring& out_message) = 0;

    virtual void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey,
                             tolva_int32 in_componentId, const std::vector<tolva_wstring>& in_parameters,
                             tolva_wstring& out_message, tolva_int32& out_nativeErrorCode) = 0;

protected:
    virtual ~IMessageSource() {}
};

} // namespace Support
} // namespace Tolva
