// The minimum TLS version: parsing, the product default, its canonical
// text and the OpenSSL option bits that enforce it; and the standard
// diagnostics of TLS connect failures.
#pragma once

#include "DriverSupport/TLS/DSMinTLSVersion.h"
#include "DriverSupport/TLS/DSSSLSettings.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DriverSupport {

class DSCommonSSLUtils
{
public:
    // The OpenSSL ex-data index under which a TLS connection object carries
    // its DSSSLSettings.
    static int GetSslSettingsUserDataIdx();
    // The product's permission when it sets one, else the switch below.
    static bool IsAllowSsl2AndSsl3();
    static void SetAllowSsl2AndSsl3(bool in_isAllowed);

    // "1.0"/"0" to "1.3"/"3" and "unrestricted", trimmed, any case; other
    // text leaves io_version alone.
    static void ParseMinTlsVersion(const Support::tolva_wstring& in_text, DSMinTLSVersion& io_version);
    // The product default when it has one; io_version alone otherwise.
    static void GetDefaultMinTls(DSMinTLSVersion& io_version);
    static Support::tolva_wstring GetDefaultMinTlsStr();
    // A user's text in canonical form; "unrestricted" only where allowed.
    static void RectifyMinTlsString(Support::tolva_wstring& io_text);
    // SSL_OP_NO_* bits that refuse every protocol below the minimum.
    static tolva_uint64 GetSSslProtocolVersionRestrictionFlag(const DSMinTLSVersion& in_version);

    // "DSSslErrorMessage" with OpenSSL's text of m_certVerifyResult, when
    // it names an error.
    static void CheckAndThrowDetailedSSLErrorException(const DSSSLSettings& in_settings);
    [[noreturn]] static void ThrowStandardizedSslConnectError(const DSMinTLSVersion& in_version,
                                                              tolva_int32 in_componentId);
    [[noreturn]] static void ThrowStandardizedSslConnectError(const DSSSLSettings& in_settings);

    // "1.0" to "1.3" or "unrestricted"; empty for any other value.
    static Support::tolva_wstring CanonicalText(const DSMinTLSVersion& in_version);

private:
    DSCommonSSLUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
