// The few keys the setup dialogs read and store without an accessor of the
// configuration (the pass-down and wide-character switches, journaled
// writes): flags read strictly, stored as "1" or "0".
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DocODBC {

class MDDSNConfiguration;

class MDDialogSettings
{
public:
    // False when absent or empty; "0", "false", "no", "off" false and "1",
    // "true", "yes", "on" true (any case); any other text throws
    // "MDInvalidBooleanSetting", so a mistyped value never reads as a
    // choice the user did not make.
    static bool ReadFlag(const MDDSNConfiguration& in_configuration, const char* in_key);
    // Stores "1" or "0", creating the key when absent; nothing else of the
    // configuration changes.
    static void StoreFlag(MDDSNConfiguration& io_configuration, const char* in_key, bool in_value);

private:
    MDDialogSettings() = delete;
};

} // namespace DocODBC
} // namespace Tolva
