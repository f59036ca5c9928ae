// The minimum TLS version: parsing, the product default.
#include "DriverSupport/TLS/DSCommonSSLUtils.h"

#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <atomic>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Tolva {
namespace DriverSupport {

namespace {

// Converts a minimum TLS version between user text, a number, canonical text and OpenSSL option
// bits, and throws the diagnostics for failed connects. The parser writes its result only on a
// match, so callers load a fallback first and let the text override it. The numbers 0 to 3 also
// serve as indexes into the two tables below. This atomic switch is the state that can be set at
// run time; it counts only when the product settings neither allow nor forbid SSL 2 and SSL 3.
std::atomic<bool> s_isAllowSsl2AndSsl3(false);

struct TlsVersionWord
{
    const char* m_name;
    const char* m_digit;
    tolva_int32 m_value;
};

// Rows must stay in the order of their values, since CanonicalText indexes the table with the
// version number: value 2 has to land on "1.2".
const TlsVersionWord TLS_VERSION_WORDS[] = {
    {"1.0", "0", DSMinTLSVersion::TLS_1_0},
    {"1.1", "1", DSMinTLSVersion::TLS_1_1},
    {"1.2", "2", DSMinTLSVersion::TLS_1_2},
    {"1.3", "3", DSMinTLSVersion::TLS_1_3},
};

// The protocols each minimum refuses, lowest first.
const tolva_uint64 TLS_PROTOCOLS_BELOW[] = {
    SSL_OP_NO_SSLv3,
    SSL_OP_NO_SSLv3 | SSL_OP_NO_TLSv1,
    SSL_OP_NO_SSLv3 | SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1,
    SSL_OP_NO_SSLv3 | SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1 | SSL_OP_NO_TLSv1_2,
};

} // namespace

int DSCommonSSLUtils::GetSslSettingsUserDataIdx()
{
    // The function-local static reserves the index once, even with concurrent first calls; a new
    // index per call would make settings stored under an earlier one unreachable. The callbacks
    // are null, so OpenSSL does not free the attached settings with the connection object.
    static const int s_index = CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, const_cast<char*>("sslConn index"),
                                                       nullptr, nullptr, nullptr);
    return s_index;
}

bool DSCommonSSLUtils::IsAllowSsl2AndSsl3()
{
    switch (DSProductHelper::GetProductSettings().m_ssl2AndSsl3Permission)
    {
        case DSProductSettings::SSL2_AND_SSL3_ALLOWED: return true;
        case DSProductSettings::SSL2_AND_SSL3_FORBIDDEN: return false;
        default: return s_isAllowSsl2AndSsl3.load();
    }
}

void DSCommonSSLUtils::SetAllowSsl2AndSsl3(bool in_isAllowed)
{
    s_isAllowSsl2AndSsl3.store(in_isAllowed);
}

void DSCommonSSLUtils::ParseMinTlsVersion(const tolva_wstring& in_text, DSMinTLSVersion& io_version)
{
    // Works on a copy, so the caller's text keeps its case and blanks. " 1.3 " becomes "1.3",
    // matches the last row and sets 3.
    tolva_wstring text(in_text);
    text.Trim();
    text.ToLower(tolva_wstring::LOCALE_US);
    for (const TlsVersionWord& word : TLS_VERSION_WORDS)
    {
        if (text.IsEqual(tolva_wstring(word.m_name)) || text.IsEqual(tolva_wstring(word.m_digit)))
        {
            io_version.SetValue(word.m_value);
            return;
        }
    }
    if (text.IsEqual(tolva_wstring("unrestricted")))
    {
        io_version.SetValue(DSMinTLSVersion::UNRESTRICTED);
    }
}

void DSCommonSSLUtils::GetDefaultMinTls(DSMinTLSVersion& io_version)
{
    const tolva_wstring productDefault = DSProductHelper::GetProductSettings().m_defaultMinTlsVersion;
    // A product default that the parser does not recognise also leaves the caller's value in
    // place.
    if (!productDefault.IsEmpty())
    {
        ParseMinTlsVersion(productDefault, io_version);
    }
}

tolva_wstring DSCommonSSLUtils::CanonicalText(const DSMinTLSVersion& in_version)
{
    const tolva_int32 value = in_version.GetValue();
    // The range check guards the array index: the table has four rows, and UNRESTRICTED is 4.
    if ((DSMinTLSVersion::TLS_1_0 <= value) && (value <= DSMinTLSVersion::TLS_1_3))
    {
        return tolva_wstring(TLS_VERSION_WORDS[value].m_name);
    }
    return (DSMinTLSVersion::UNRESTRICTED == value) ? tolva_wstring("unrestricted") : tolva_wstring::Empty();
}

tolva_wstring DSCommonSSLUtils::GetDefaultMinTlsStr()
{
    DSMinTLSVersion version(DSMinTLSVersion::TLS_1_2);
    GetDefaultMinTls(version);
    return CanonicalText(version);
}

void DSCommonSSLUtils::RectifyMinTlsString(tolva_wstring& io_text)
{
    // TLS 1.2 holds when the product names no usable default. With no product default, "1" becomes
    // "1.1", and unknown text becomes "1.2".
    DSMinTLSVersion productDefault(DSMinTLSVersion::TLS_1_2);
    GetDefaultMinTls(productDefault);
    DSMinTLSVersion version = productDefault;
    ParseMinTlsVersion(io_text, version);
    if (DSMinTLSVersion::UNRESTRICTED == version.GetValue())
    {
        if (IsAllowSsl2AndSsl3())
        {
            io_text = tolva_wstring("unrestricted");
            return;
        }
        // Without the permission, a request for "unrestricted" falls back to the product default.
        version = productDefault;
    }
    // The product default can itself be unrestricted while the permission is missing; the text is
    // then emptied.
    io_text = (DSMinTLSVersion::UNRESTRICTED == version.GetValue()) ? tolva_wstring::Empty() : CanonicalText(version);
}

tolva_uint64 DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(const DSMinTLSVersion& in_version)
{
    const tolva_int32 value = in_version.GetValue();
    // Zero option bits refuse nothing. Without the permission, UNRESTRICTED goes on to the last
    // return, which still refuses SSL 3.
    if ((DSMinTLSVersion::UNRESTRICTED == value) && IsAllowSsl2AndSsl3())
    {
        return 0;
    }
    // A minimum refuses every version below it; anything else is TLS 1.0.
    if ((DSMinTLSVersion::TLS_1_0 <= value) && (value <= DSMinTLSVersion::TLS_1_3))
    {
        // Value 2 selects the third row, which refuses SSL 3, TLS 1.0 and TLS 1.1.
        return TLS_PROTOCOLS_BELOW[value];
    }
    return TLS_PROTOCOLS_BELOW[DSMinTLSVersion::TLS_1_0];
}

// Returns normally when no verification error is recorded or OpenSSL has no text for it, so a
// caller must be ready to report the failure itself afterwards.
void DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(const DSSSLSettings& in_settings)
{
    if (0 == in_settings.m_certVerifyResult)
    {
        return;
    }
    const char* text = X509_verify_cert_error_string(static_cast<long>(in_settings.m_certVerifyResult));
    if ((nullptr != text) && ('\0' != text[0]))
    {
        ThrowKey("DSSslErrorMessage", {tolva_wstring::CreateFromUTF8(text)});
    }
}

void DSCommonSSLUtils::ThrowStandardizedSslConnectError(const DSMinTLSVersion& in_version, tolva_int32 in_componentId)
{
    static const tolva_wstring s_nonSslServerKey("DSSslConnectionToNonSslServerError");
    static const tolva_wstring s_ssl2AndSsl3Key("DSSslConnectErrorSsl2AndSsl3NotAllowed");
    static const tolva_wstring s_lowerThanMinTlsKey("DSSslConnectErrorLowerThanMinTls");
    const tolva_int32 value = in_version.GetValue();
    if (DSMinTLSVersion::UNRESTRICTED == value)
    {
        // With no minimum in force and the old protocols allowed, the message says the server does
        // not speak SSL; otherwise it names the missing permission.
        TOLVA_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, in_componentId,
                                            IsAllowSsl2AndSsl3() ? s_nonSslServerKey : s_ssl2AndSsl3Key));
    }
    // The version becomes the message parameter: 2 gives "TLS 1.2", while an out-of-range 7 gives
    // "Internal TLS version 7".
    const tolva_wstring version =
        ((DSMinTLSVersion::TLS_1_0 <= value) && (value <= DSMinTLSVersion::TLS_1_3))
            ? tolva_wstring("TLS ") + CanonicalText(in_version)
            : tolva_wstring("Internal TLS version ") + Support::NumberConverter::ConvertInt32ToWString(value);
    TOLVA_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, in_componentId, s_lowerThanMinTlsKey,
                                        std::vector<tolva_wstring>{version}));
}

void DSCommonSSLUtils::ThrowStandardizedSslConnectError(const DSSSLSettings& in_settings)
{
    ThrowStandardizedSslConnectError(in_settings.m_minTlsVersion, DS_ERROR);
}

} // namespace DriverSupport
} // namespace Tolva
