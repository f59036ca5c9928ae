// What the sources of DSConnectionUtils share.
#pragma once

#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "DriverSupport/Core/DSLog.h"

namespace Tolva {
namespace DriverSupport {
namespace ConnectionUtilsInternal {

constexpr const char* CLASS_NAME = "DSConnectionUtils";

// "1" or "true" in any case.
bool IsTrueText(const tolva_wstring& in_text);

// The record's flag, or the product setting UseDriverWideConfigurations "1".
bool IsDriverWideInUse(const DSConnectionSettingProperties& in_props);

// Reading properties without aliases and with every flag off.
inline const DSConnectionSettingProperties& PlainReadProperties()
{
    static const DSConnectionSettingProperties s_plain;
    return s_plain;
}

} // namespace ConnectionUtilsInternal

// Only the sources of DSConnectionUtils include this header.
using namespace ConnectionUtilsInternal;

} // namespace DriverSupport
} // namespace Tolva
