// A message to localise later: component id, message key and parameters;
// or, for texts from outside the error model, final text with a native
// error code (component 0).
#pragma once

#include "Support/LocalizableString.h"

#include <vector>

// Component ids of the layers' message files.
#define ODBC_ERROR 1
#define DSI_ERROR 2
#define SUPPORT_ERROR 3
#define SQL_ENGINE_ERROR 4

namespace Tolva {
namespace Support {

class LocalizableDiagnostic : public LocalizableString
{
public:
    class Impl : public LocalizableString::IImpl
    {
    public:
        bool IsLocalizedDiagnostic() const override { return true; }
        using IImpl::GetLocalizedString;
        virtual tolva_wstring GetLocalizedString(IMessageSource& in_messageSource, const tolva_string& in_locale,
                                                 tolva_int32& out_nativeErrorCode) const = 0;
        virtual tolva_int32 GetComponentID() const = 0;
        virtual const tolva_wstring& GetMessageKey() const = 0;
        virtual const std::vector<LocalizableString>& GetMessageParameters() const = 0;
        virtual tolva_int32 GetNativeErrorCode(IMessageSource& in_messageSource) const = 0;
        // Only for a pre-formatted diagnostic.
        virtual tolva_int32 GetNativeErrorCode() const;
        virtual bool IsPreFormatted() const = 0;
    };

    class UnlocalizedDiagnostic;
    class PreFormattedDiagnostic;

    LocalizableDiagnostic(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                          std::vector<LocalizableString> in_messageParameters);
    LocalizableDiagnostic(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                          const std::vector<tolva_wstring>& in_messageParameters);
    // Pre-formatted: in_messageKey is the final text.
    LocalizableDiagnostic(tolva_wstring in_messageKey, tolva_int32 in_nativeErrorCode);
    LocalizableDiagnostic(const LocalizableDiagnostic& in_other);
    LocalizableDiagnostic(LocalizableDiagnostic&& io_other) noexcept;

    LocalizableDiagnostic& operator=(const LocalizableDiagnostic& in_other);
    LocalizableDiagnostic& operator=(LocalizableDiagnostic&& io_other);
    // Refuses a literal at run time.
    using LocalizableString::operator=;

    bool IsLocalizedDiagnostic() const override { return true; }
    virtual bool IsPreFormatted() const { return GetImpl().IsPreFormatted(); }

    using LocalizableString::GetLocalizedString;
    tolva_wstring GetLocalizedString(IMessageSource& in_messageSource, const tolva_string& in_locale,
                                     tolva_int32& out_nativeErrorCode) const;
    tolva_int32 GetComponentID() const { return GetImpl().GetComponentID(); }
    // The key, or the text when pre-formatted.
    const tolva_wstring& GetMessageKeyOrMessage() const { return GetImpl().GetMessageKey(); }
    tolva_int32 GetNativeErrorCode(IMessageSource& in_messageSource) const
    {
        return GetImpl().GetNativeErrorCode(in_messageSource);
    }
    tolva_int32 GetNativeErrorCode() const { return GetImpl().GetNativeErrorCode(); }
    const std::vector<LocalizableString>& GetMessageParameters() const { return GetImpl().GetMessageParameters(); }
    const Impl& GetImpl() const { return static_cast<const Impl&>(GetIImpl()); }
};

} // namespace Support
} // namespace Tolva
