// The values a product fixes for itself: name overrides, feature flags and
// the TLS defaults. An empty text counts as not set. The defaults below are
// this driver's; a product built on the library hands its own to
// DSProductHelper::SetProductSettings at bootstrap.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

namespace Tolva {
namespace DriverSupport {

struct DSProductSettings
{
    enum Ssl2AndSsl3Permission
    {
        SSL2_AND_SSL3_UNSET = 0,
        SSL2_AND_SSL3_ALLOWED = 1,
        SSL2_AND_SSL3_FORBIDDEN = 2
    };

    Support::tolva_wstring m_vendorNameOverride;
    Support::tolva_wstring m_driverNameOverride;
    std::string m_productNameOverride;
    Support::tolva_wstring m_versionOverride;
    Support::tolva_wstring m_driverLogPrefixOverride;
    Support::tolva_wstring m_connectionLogPrefixOverride;

    // The driver inserts, updates and deletes documents.
    bool m_isDriverReadOnly = false;
    bool m_useFileNameForSqlDriverName = false;
    bool m_isMaxPreparedStmtDisabled = false;
    bool m_isAllowUndeterminedRevocationDisabled = false;
    bool m_isCallingAppNameDisabled = false;

    // In the vocabulary of DSCommonSSLUtils::ParseMinTlsVersion.
    Support::tolva_wstring m_defaultMinTlsVersion = Support::tolva_wstring("1.2");
    Ssl2AndSsl3Permission m_ssl2AndSsl3Permission = SSL2_AND_SSL3_FORBIDDEN;

    // "1": every setting reader also consults the driver-wide configuration.
    std::string m_useDriverWideConfigurations;
};

} // namespace DriverSupport
} // namespace Tolva
