// Protected stored secrets: this platform has no data protection to
// unprotect them with, so they read as absent.
#include "DataStore/Core/MDStoredSecret.h"

namespace Tolva {
namespace DocODBC {

Support::tolva_wstring UnprotectStoredSecret(const Support::tolva_wstring&) { return Support::tolva_wstring::Empty(); }

} // namespace DocODBC
} // namespace Tolva
