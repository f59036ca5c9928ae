// The driver's source of localised message texts: the message manager's
// lookup, then the numbered markers "%1%", "%2%", ... filled from the
// parameters. It throws away everything loaded when ERRORMESSAGESPATH
// changes.
#pragma once

#include "DSI/DSIMessageManager.h"
#include "Support/AutoPtr.h"
#include "Support/IMessageSource.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIMessageSource : public IMessageSource, public TolvaSettingReader::Listener
{
public:
    // Vendor prefixing on or off; the vendor starts as "Tolva".
    explicit DSIMessageSource(bool in_isConcatVendorString);

    // in_fileName: the base name of a message file, without locale or extension.
    void RegisterMessages(const tolva_string& in_fileName, const std::vector<tolva_int32>& in_componentIds);
    void RegisterMessages(const tolva_string& in_fileName, tolva_int32 in_componentId);
    void SetComponentName(tolva_int32 in_componentId, const tolva_wstring& in_name);
    void SetVendorName(const tolva_wstring& in_name);
    void SetVendorStringPrefixed(bool in_isPrefixed);
    // No more ERRORMESSAGESPATH changes; done by the owning driver before the
    // settings are forgotten, as the source may outlive it.
    void StopListening();

    // Always from "en-US"; -1 when the message cannot be found.
    tolva_int32 GetNativeErrorCode(const tolva_wstring& in_messageKey, tolva_int32 in_componentId) override;
    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     tolva_wstring& out_message) override;
    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     tolva_wstring& out_message, tolva_int32& out_nativeErrorCode) override;
    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     const std::vector<tolva_wstring>& in_parameters, tolva_wstring& out_message) override;
    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     const std::vector<tolva_wstring>& in_parameters, tolva_wstring& out_message,
                     tolva_int32& out_nativeErrorCode) override;

    void OnSettingChanged(const std::string& in_setting, const std::string& in_oldValue,
                          const std::string& in_newValue) override;

    // The text with each "%n%" replaced by parameter n; misuse is only logged.
    static tolva_wstring GetParameterizedMessage(const tolva_wstring& in_message,
                                                 const std::vector<tolva_wstring>& in_parameters);

protected:
    ~DSIMessageSource() override;

private:
    DSIMessageSource(const DSIMessageSource&) = delete;
    DSIMessageSource& operator=(const DSIMessageSource&) = delete;

    static tolva_signed_native GetParameterIndex(const tolva_wstring& in_marker);

    AutoPtr<DSIMessageManager> m_messageManager;
    bool m_isListening;
};

} // namespace DSI
} // namespace Tolva
