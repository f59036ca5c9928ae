// Secrets the Windows data-source setup stores protected ("ENCRYPTED_PWD",
// "ENCRYPTED_sslPEMKeyPwd"): their clear text at connect time.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DocODBC {

// The clear text of a stored protected value; empty when it cannot be
// unprotected by this user on this machine, and always empty where the
// platform has no such protection.
Support::tolva_wstring UnprotectStoredSecret(const Support::tolva_wstring& in_stored);

} // namespace DocODBC
} // namespace Tolva
