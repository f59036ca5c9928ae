// A message parameter: literal text, or (through LocalizableDiagnostic) a
// diagnostic localised in the same locale as the message around it. Copies
// share the immutable implementation.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SharedPtr.h"
#include "Support/ThreadSafeSharedObject.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IMessageSource;

class LocalizableString
{
public:
    class IImpl : public ThreadSafeSharedObject
    {
    public:
        virtual tolva_wstring GetLocalizedString(IMessageSource& in_messageSource,
                                                 const tolva_string& in_locale) const = 0;
        virtual tolva_wstring GetStringForLogging() const = 0;
        virtual bool IsLocalizedDiagnostic() const = 0;
    };

    // Literal text.
    class Impl : public IImpl
    {
    public:
        explicit Impl(tolva_wstring in_string) : m_string(std::move(in_string)) {}
        tolva_wstring GetLocalizedString(IMessageSource& in_messageSource, const tolva_string& in_locale) const override;
        tolva_wstring GetStringForLogging() const override;
        bool IsLocalizedDiagnostic() const override { return false; }

    private:
        const tolva_wstring m_string;
    };

    LocalizableString(tolva_wstring in_localizationUnneeded);
    LocalizableString(const LocalizableString& in_other);
    LocalizableString(LocalizableString&& io_other) noexcept;
    virtual ~LocalizableString();

    // A holder that is a LocalizableDiagnostic refuses a literal.
    LocalizableString& operator=(const LocalizableString& in_other);
    LocalizableString& operator=(LocalizableString&& io_other);
    void Swap(LocalizableString& io_other);

    virtual bool IsLocalizedDiagnostic() const { return false; }

    tolva_wstring GetLocalizedString(IMessageSource& in_messageSource, const tolva_string& in_locale) const;
    tolva_wstring GetStringForLogging() const;

    // The text in double quotes, inner quotes escaped with a backslash: how
    // the logged forms of diagnostics and exceptions write a text.
    static tolva_wstring QuoteForLogging(const tolva_wstring& in_text);

protected:
    explicit LocalizableString(SharedPtr<const IImpl> in_impl);

    const IImpl& GetIImpl() const { return *m_impl; }

private:
    // Throws when a literal would end up in a diagnostic holder.
    void CheckAssignable(const LocalizableString& in_source) const;
    [[noreturn]] static void ThrowInvalidAssignmentException();

    SharedPtr<const IImpl> m_impl;
};

} // namespace Support
} // namespace Tolva
