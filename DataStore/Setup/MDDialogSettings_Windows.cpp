// Keys of the setup dialogs that the configuration has no accessor for.
#include "DataStore/Setup/MDDialogSettings.h"

#include "DataStore/Core/MDSettingsReader.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "Support/Variant.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

bool MDDialogSettings::ReadFlag(const MDDSNConfiguration& in_configuration, const char* in_key)
{
    return MDSettingsReader::ParseStrictBool(in_key, in_configuration.GetSetting(tolva_wstring(in_key)));
}

void MDDialogSettings::StoreFlag(MDDSNConfiguration& io_configuration, const char* in_key, bool in_value)
{
    // The configuration's settings given back whole with the one change: a
    // settings load keeps every present key (the logging ones included)
    // and the prompt's read-only logging.
    DriverSupport::DSSettingsMap settings;
    for (const auto& entry : io_configuration.GetSettings())
    {
        settings[entry.first] = Support::Variant(entry.second);
    }
    settings[tolva_wstring(in_key)] = Support::Variant(tolva_wstring(in_value ? "1" : "0"));
    io_configuration.Load(settings, !io_configuration.CanSaveLoggingProperties());
}

} // namespace DocODBC
} // namespace Tolva
