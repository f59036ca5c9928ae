// A message parameter: literal text.
#include "Support/LocalizableString.h"

#include "Support/Exceptions/ErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;

// Implements a holder that forwards requests for text to a shared, constant implementation; the
// literal one returns its text whatever the locale. Copies, moves and assignments share that
// implementation instead of duplicating it. Assignment and Swap first go through CheckAssignable,
// so a LocalizableDiagnostic cannot end up with a literal, which its static cast in GetImpl relies
// on.
tolva_wstring LocalizableString::Impl::GetLocalizedString(IMessageSource&, const tolva_string&) const
{
    return m_string;
}

tolva_wstring LocalizableString::Impl::GetStringForLogging() const
{
    return m_string;
}

LocalizableString::LocalizableString(tolva_wstring in_localizationUnneeded)
    : m_impl(new Impl(std::move(in_localizationUnneeded)))
{
}

LocalizableString::LocalizableString(SharedPtr<const IImpl> in_impl) : m_impl(std::move(in_impl))
{
}

LocalizableString::LocalizableString(const LocalizableString& in_other) : m_impl(in_other.m_impl)
{
}

// Moves share like copies: a holder never loses its implementation.
LocalizableString::LocalizableString(LocalizableString&& io_other) noexcept : m_impl(io_other.m_impl)
{
}

LocalizableString::~LocalizableString()
{
}

LocalizableString& LocalizableString::operator=(const LocalizableString& in_other)
{
    // Checked before the pointer changes, so a refused assignment leaves this holder as it was.
    CheckAssignable(in_other);
    m_impl = in_other.m_impl;
    return *this;
}

// Unlike the move constructor this is not noexcept, because the check can throw.
LocalizableString& LocalizableString::operator=(LocalizableString&& io_other)
{
    CheckAssignable(io_other);
    m_impl = io_other.m_impl;
    return *this;
}

void LocalizableString::Swap(LocalizableString& io_other)
{
    // Both directions are checked before anything is exchanged. When a literal holder swaps with a
    // LocalizableDiagnostic, the first check passes and the second throws, with both still intact.
    CheckAssignable(io_other);
    io_other.CheckAssignable(*this);
    m_impl.Swap(io_other.m_impl);
}

tolva_wstring LocalizableString::GetLocalizedString(IMessageSource& in_messageSource,
                                                    const tolva_string& in_locale) const
{
    return m_impl->GetLocalizedString(in_messageSource, in_locale);
}

tolva_wstring LocalizableString::GetStringForLogging() const
{
    return m_impl->GetStringForLogging();
}

void LocalizableString::CheckAssignable(const LocalizableString& in_source) const
{
    // The source's implementation decides: a plain holder may carry a diagnostic.
    if (IsLocalizedDiagnostic() && !in_source.m_impl->IsLocalizedDiagnostic())
    {
        ThrowInvalidAssignmentException();
    }
}

void LocalizableString::ThrowInvalidAssignmentException()
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR,
                               "CannotAssignLocalizableStringToLocalizableDiagnostic", -1, -1));
}

tolva_wstring LocalizableString::QuoteForLogging(const tolva_wstring& in_text)
{
    // The replacement works on a copy, as the caller's text is const. For example, a"b comes out
    // as "a\"b".
    tolva_wstring quoted(in_text);
    quoted.Replace("\"", "\\\"");
    return "\"" + quoted + "\"";
}
