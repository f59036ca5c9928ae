// A message to localise later: component id, message key and parameters.
#include "Support/LocalizableDiagnostic.h"

#include "Support/IMessageSource.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Gives GetMessageParameters something to return by reference that outlives the call.
const std::vector<LocalizableString>& NoParameters()
{
    static const std::vector<LocalizableString> s_none;
    return s_none;
}

} // namespace

// Keeps only key, parameters and component id and asks the message source at each call, so one
// diagnostic can be rendered in several locales.
class LocalizableDiagnostic::UnlocalizedDiagnostic : public LocalizableDiagnostic::Impl
{
public:
    UnlocalizedDiagnostic(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                          std::vector<LocalizableString> in_messageParameters)
        : m_messageKey(std::move(in_messageKey)),
          m_messageParameters(std::move(in_messageParameters)),
          m_componentID(in_componentID)
    {
    }

    tolva_wstring GetLocalizedString(IMessageSource& in_messageSource, const tolva_string& in_locale) const override
    {
        tolva_int32 unused = 0;
        // Shares the lookup with the other overload and drops the native error code.
        return GetLocalizedString(in_messageSource, in_locale, unused);
    }

    tolva_wstring GetLocalizedString(IMessageSource& in_messageSource, const tolva_string& in_locale,
                                     tolva_int32& out_nativeErrorCode) const override
    {
        tolva_wstring message;
        // Without parameters the shorter LoadMessage does, and no vector is built.
        if (m_messageParameters.empty())
        {
            in_messageSource.LoadMessage(in_locale, m_messageKey, m_componentID, message, out_nativeErrorCode);
            return message;
        }
        std::vector<tolva_wstring> texts;
        texts.reserve(m_messageParameters.size());
        for (const LocalizableString& parameter : m_messageParameters)
        {
            // Parameters may need localising themselves, so they are resolved in the same locale
            // before the message is. Their order is kept, since it decides the markers: the first
            // of two parameters fills marker 1, the second marker 2. Only the outer message
            // supplies a native error code.
            texts.push_back(parameter.GetLocalizedString(in_messageSource, in_locale));
        }
        in_messageSource.LoadMessage(in_locale, m_messageKey, m_componentID, texts, message, out_nativeErrorCode);
        return message;
    }

    // Needs no message source, so a diagnostic can be logged without loading any message. With
    // component 3 and two parameters whose logging texts are a and b, the result ends in "
    // ComponentID=3 Params=[a, b])"; without parameters the Params part is left out.
    tolva_wstring GetStringForLogging() const override
    {
        tolva_wstring text("LocalizableDiagnostic(MessageKey=");
        text += QuoteForLogging(m_messageKey);
        text += " ComponentID=" + std::to_string(m_componentID);
        if (!m_messageParameters.empty())
        {
            text += " Params=[";
            for (size_t i = 0; i < m_messageParameters.size(); ++i)
            {
                if (0 != i)
                {
                    text += ", ";
                }
                text += m_messageParameters[i].GetStringForLogging();
            }
            text += "]";
        }
        text += ")";
        return text;
    }

    tolva_int32 GetComponentID() const override { return m_componentID; }
    const tolva_wstring& GetMessageKey() const override { return m_messageKey; }
    const std::vector<LocalizableString>& GetMessageParameters() const override { return m_messageParameters; }
    // Declaring this overload hides the one without arguments, hence the using-declaration below.
    // That inherited form aborts for this class, because the code can only come from a message
    // source.
    tolva_int32 GetNativeErrorCode(IMessageSource& in_messageSource) const override
    {
        return in_messageSource.GetNativeErrorCode(m_messageKey, m_componentID);
    }
    using Impl::GetNativeErrorCode;
    bool IsPreFormatted() const override { return false; }

private:
    // The members are const because the object is held through a SharedPtr to const and may have
    // several holders.
    const tolva_wstring m_messageKey;
    const std::vector<LocalizableString> m_messageParameters;
    const tolva_int32 m_componentID;
};

// Holds text that is already final: message source and locale are ignored, and the native error
// code is the one given at construction.
class LocalizableDiagnostic::PreFormattedDiagnostic : public LocalizableDiagnostic::Impl
{
public:
    PreFormattedDiagnostic(tolva_wstring in_message, tolva_int32 in_nativeErrorCode)
        : m_preFormattedMessage(std::move(in_message)), m_nativeErrorCode(in_nativeErrorCode)
    {
    }

    tolva_wstring GetLocalizedString(IMessageSource&, const tolva_string&) const override
    {
        return m_preFormattedMessage;
    }
    tolva_wstring GetLocalizedString(IMessageSource&, const tolva_string&,
                                     tolva_int32& out_nativeErrorCode) const override
    {
        out_nativeErrorCode = m_nativeErrorCode;
        return m_preFormattedMessage;
    }
    tolva_wstring GetStringForLogging() const override { return m_preFormattedMessage; }
    // There is no component behind finished text, so 0 is returned.
    tolva_int32 GetComponentID() const override { return 0; }
    // Returns the whole text, as there is no key; check IsPreFormatted before using the result for
    // a lookup.
    const tolva_wstring& GetMessageKey() const override { return m_preFormattedMessage; }
    const std::vector<LocalizableString>& GetMessageParameters() const override { return NoParameters(); }
    tolva_int32 GetNativeErrorCode(IMessageSource&) const override { return m_nativeErrorCode; }
    // Replaces the aborting default, since the code is known here without a message source.
    tolva_int32 GetNativeErrorCode() const override { return m_nativeErrorCode; }
    bool IsPreFormatted() const override { return true; }

private:
    const tolva_wstring m_preFormattedMessage;
    const tolva_int32 m_nativeErrorCode;
};

// The default for implementations that need a message source to find their code. Call the form
// without arguments only when IsPreFormatted is true.
tolva_int32 LocalizableDiagnostic::Impl::GetNativeErrorCode() const
{
    TOLVA_ABORT("Should never be called, is not preformatted!");
}

namespace {

// Wraps plain texts so that both keyed constructors store one parameter type. Count and order stay
// the same, as position decides which marker a text fills.
std::vector<LocalizableString> ToLiterals(const std::vector<tolva_wstring>& in_texts)
{
    std::vector<LocalizableString> literals;
    literals.reserve(in_texts.size());
    for (const tolva_wstring& text : in_texts)
    {
        literals.emplace_back(text);
    }
    return literals;
}

} // namespace

// The new implementation object is handed straight to the SharedPtr, which owns it from then on.
LocalizableDiagnostic::LocalizableDiagnostic(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                                             std::vector<LocalizableString> in_messageParameters)
    : LocalizableString(SharedPtr<const IImpl>(
          new UnlocalizedDiagnostic(in_componentID, std::move(in_messageKey), std::move(in_messageParameters))))
{
}

LocalizableDiagnostic::LocalizableDiagnostic(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                                             const std::vector<tolva_wstring>& in_messageParameters)
    : LocalizableDiagnostic(in_componentID, std::move(in_messageKey), ToLiterals(in_messageParameters))
{
}

// Despite its name, in_messageKey is the finished text here. The argument order tells the
// constructors apart: id before key means a lookup, text before code means none. The text "Disk
// full" with code 5 gives "Disk full" in every locale, and native error code 5.
LocalizableDiagnostic::LocalizableDiagnostic(tolva_wstring in_messageKey, tolva_int32 in_nativeErrorCode)
    : LocalizableString(SharedPtr<const IImpl>(new PreFormattedDiagnostic(std::move(in_messageKey), in_nativeErrorCode)))
{
}

LocalizableDiagnostic::LocalizableDiagnostic(const LocalizableDiagnostic& in_other) : LocalizableString(in_other)
{
}

// The cast makes the base copy rather than move, so io_other keeps its message and stays usable.
// Being noexcept, this would end the program if the base's copy threw.
LocalizableDiagnostic::LocalizableDiagnostic(LocalizableDiagnostic&& io_other) noexcept
    : LocalizableString(static_cast<const LocalizableString&>(io_other))
{
}

LocalizableDiagnostic& LocalizableDiagnostic::operator=(const LocalizableDiagnostic& in_other)
{
    LocalizableString::operator=(in_other);
    return *this;
}

LocalizableDiagnostic& LocalizableDiagnostic::operator=(LocalizableDiagnostic&& io_other)
{
    // Copies the base as the move constructor does, so the source is not emptied; this one is not
    // noexcept.
    LocalizableString::operator=(static_cast<const LocalizableString&>(io_other));
    return *this;
}

tolva_wstring LocalizableDiagnostic::GetLocalizedString(IMessageSource& in_messageSource,
                                                        const tolva_string& in_locale,
                                                        tolva_int32& out_nativeErrorCode) const
{
    // The implementation decides where the code comes from: the message source for a keyed
    // diagnostic, the stored value for a preformatted one.
    return GetImpl().GetLocalizedString(in_messageSource, in_locale, out_nativeErrorCode);
}
