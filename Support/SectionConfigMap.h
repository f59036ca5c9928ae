// Settings by key, matched without regard to case; a key keeps the letter
// case of its first insertion.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/Variant.h"

#include <map>

namespace Tolva {
namespace Support {

typedef std::map<tolva_wstring, Variant, tolva_wstring::CaseInsensitiveComparator> SectionConfigMap;

} // namespace Support
} // namespace Tolva
