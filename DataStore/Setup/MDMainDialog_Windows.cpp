// The main setup dialog's entry while the dialogs are not part of the
// build: a clear setup error instead of a window.
#include "DataStore/Setup/MDMainDialog.h"

#include "DriverSupport/Setup/DSSetupException.h"

namespace Tolva {
namespace DocODBC {

bool MDMainDialog::Show(HWND, MDDSNConfiguration*)
{
    throw DriverSupport::DSSetupException(DriverSupport::DS_SETUP_DIALOG_UNAVAILABLE);
}

} // namespace DocODBC
} // namespace Tolva
