// The restrictions of one catalog call, by output-column tag: the argument
// text, the decimal text of a number, or a null string for "null or empty".
// An absent tag restricts nothing.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"

#include <map>

namespace Tolva {
namespace DSI {

typedef std::map<DSIOutputMetadataColumnTag, tolva_wstring> DSIMetadataRestrictions;

} // namespace DSI
} // namespace Tolva
