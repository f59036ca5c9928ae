// The parse failures of Uri, their messages and their diagnostics.
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/Uri/Uri.h"

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DriverSupport {

namespace {

const char* const HIDDEN_USER_INFO = "*****";

// The text with the user info of its authority (everything before the last
// "@" there) hidden, so that no password reaches a message.
std::string WithoutUserInfo(const std::string& in_text)
{
    const size_t slashes = in_text.find("//");
    // Without "//" the whole text is taken as starting with the authority, so "bob:pw@h" becomes
    // "*****@h".
    const size_t start = (std::string::npos == slashes) ? 0 : slashes + 2;
    const size_t end = in_text.find_first_of("/?#", start);
    const size_t at = in_text.rfind('@', (std::string::npos == end) ? std::string::npos : end - 1);
    // The last test matters when the text starts with "/": end is then 0, end - 1 wraps to npos,
    // and the search above covers the whole text, so an "@" in the path must be turned down here.
    if ((std::string::npos == at) || (at < start) || ((std::string::npos != end) && (at >= end)))
    {
        return in_text;
    }
    return in_text.substr(0, start) + HIDDEN_USER_INFO + in_text.substr(at);
}

// A copy that never throws: the placeholder when the copy fails.
std::string CopyOr(const std::string& in_text, const char* in_placeholder)
{
    try
    {
        return in_text;
    }
    catch (...)
    {
        return in_placeholder;
    }
}

std::string CopyOr(const char* in_text, const char* in_placeholder)
{
    try
    {
        // Building a std::string from a null pointer is undefined, so null becomes the empty text.
        return std::string((nullptr == in_text) ? "" : in_text);
    }
    catch (...)
    {
        return in_placeholder;
    }
}

} // namespace

// The text is masked before it is stored, so GetText, GetErrorMessage and ThrowAsErrorException
// all work on the masked form. The reason is stored as given, so a caller must not put credentials
// into it.
Uri::ParseException::ParseException(const std::string& in_text, const std::string& in_reason)
    : m_text(WithoutUserInfo(in_text)), m_reason(in_reason)
{
}

// An exception may be copied while it is in flight, where a second exception would end the
// program, so the members are copied through CopyOr.
Uri::ParseException::ParseException(const ParseException& in_other)
    : AbstractTranslatableException<std::runtime_error>(in_other),
      m_text(CopyOr(in_other.m_text, "{Unable to copy the URI.}")),
      m_reason(CopyOr(in_other.m_reason, "{Unable to copy the error reason.}"))
{
}

Uri::ParseException::~ParseException()
{
}

const char* Uri::ParseException::what() const noexcept
{
    return AbstractTranslatableException<std::runtime_error>::what();
}

std::string Uri::ParseException::GetErrorMessage() const
{
    std::string message = "Invalid URI: " + m_text + ".";
    if (!m_reason.empty())
    {
        message += " Reason: " + m_reason + ".";
    }
    return message;
}

void Uri::ParseException::ThrowAsErrorException() const
{
    // The method is declared [[noreturn]], so ThrowKey has to leave by an exception. The second
    // call is therefore reached only with a reason, and its key takes the text first and the
    // reason second.
    if (m_reason.empty())
    {
        ThrowKey("UriParseExceptionErr", {tolva_wstring::CreateFromUTF8(m_text)});
    }
    ThrowKey("UriParseExceptionErrWithReason",
             {tolva_wstring::CreateFromUTF8(m_text), tolva_wstring::CreateFromUTF8(m_reason)});
}

Uri::UnsupportedSchemeError::UnsupportedSchemeError(const char* in_scheme)
    : m_scheme(CopyOr(in_scheme, "{Unable to copy scheme.}"))
{
}

Uri::UnsupportedSchemeError::UnsupportedSchemeError(const UnsupportedSchemeError& in_other)
    : AbstractTranslatableException<std::runtime_error>(in_other),
      m_scheme(CopyOr(in_other.m_scheme, "{Unable to copy scheme.}"))
{
}

Uri::UnsupportedSchemeError::~UnsupportedSchemeError()
{
}

const char* Uri::UnsupportedSchemeError::what() const noexcept
{
    return AbstractTranslatableException<std::runtime_error>::what();
}

std::string Uri::UnsupportedSchemeError::GetErrorMessage() const
{
    return "Unsupported scheme: " + m_scheme;
}

void Uri::UnsupportedSchemeError::ThrowAsErrorException() const
{
    ThrowKey("UnsupportedUriSchemeErr", {tolva_wstring::CreateFromUTF8(m_scheme)});
}

} // namespace DriverSupport
} // namespace Tolva
