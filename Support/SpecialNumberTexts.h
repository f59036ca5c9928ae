// The texts of the special floating-point values, written by the number
// conversions and recognised when parsing. The character arrays are usable
// from static initialisers of any file; the strings are the shared constants.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

constexpr tolva_char NAN_TEXT[] = "NaN";
constexpr tolva_char POS_INF_TEXT[] = "INFINITY";
constexpr tolva_char NEG_INF_TEXT[] = "-INFINITY";

extern const tolva_string NAN_STR;
extern const tolva_string POS_INF_STR;
extern const tolva_string NEG_INF_STR;

} // namespace Support
} // namespace Tolva
