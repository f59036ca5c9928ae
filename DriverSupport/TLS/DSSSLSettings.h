// The TLS configuration of one connection, as the settings reader fills
// it; a field whose key is absent keeps the caller's starting value.
#pragma once

#include "DriverSupport/TLS/DSMinTLSVersion.h"
#include "Support/ILogger.h"

#include <memory>
#include <string>

namespace Tolva {
namespace DriverSupport {

class Proxy;

struct DSSSLSettings
{
    std::string m_trustedCerts;
    std::string m_clientCert;
    std::string m_clientPrivateKey;
    std::string m_clientPrivateKeyPwd;
    DSMinTLSVersion m_minTlsVersion;
    std::shared_ptr<Proxy> m_proxy;
    // Where TLS code logs; not owned.
    Support::ILogger* m_logger = nullptr;
    bool m_isSslEnabled = false;
    bool m_isTwoWaySsl = false;
    bool m_allowInvalidCACert = false;
    bool m_allowSelfSignedServerCert = false;
    bool m_isSystemTrustStoreAlwaysAllowSelfSigned = false;
    bool m_allowHostNameCNMismatch = false;
    bool m_useSystemTrustStore = false;
    bool m_useWincrypt = true;
    bool m_checkCertRevocation = false;
    bool m_acceptUndeterminedRevocation = false;
    bool m_allowMissingCRLDistributionPoints = false;
    bool m_enableErrorMessageStandardization = false;
    bool m_allowDetailedSslErrorMessages = false;
    // The certificate verification result of the last handshake; 0 none.
    tolva_int64 m_certVerifyResult = 0;
    bool m_allowSslNewErrorMessage = false;
};

} // namespace DriverSupport
} // namespace Tolva
