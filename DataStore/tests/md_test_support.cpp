#include "md_test_support.h"

namespace MDTest {

Tolva::DriverSupport::DSSettingsMap Settings(const Pairs& in_pairs)
{
    Tolva::DriverSupport::DSSettingsMap settings;
    for (const auto& pair : in_pairs)
    {
        settings[Tolva::Support::tolva_wstring::CreateFromUTF8(pair.first)] =
            Tolva::Support::Variant(Tolva::Support::tolva_wstring::CreateFromUTF8(pair.second));
    }
    return settings;
}

} // namespace MDTest
