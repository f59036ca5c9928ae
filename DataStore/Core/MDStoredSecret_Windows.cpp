// Protected stored secrets on Windows: Windows Data Protection blobs in
// Base64.
#include "DataStore/Core/MDStoredSecret.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

namespace Tolva {
namespace DocODBC {

Support::tolva_wstring UnprotectStoredSecret(const Support::tolva_wstring& in_stored)
{
    return in_stored.IsEmpty() ? Support::tolva_wstring::Empty()
                               : DriverSupport::DSEncryptionUtils::UnprotectPassword(in_stored);
}

} // namespace DocODBC
} // namespace Tolva
