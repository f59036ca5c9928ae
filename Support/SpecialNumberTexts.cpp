// The texts of the special floating-point values, written by the number conversions and recognised when parsing.
#include "Support/SpecialNumberTexts.h"

namespace Tolva {
namespace Support {

const tolva_string NAN_STR(NAN_TEXT);
const tolva_string POS_INF_STR(POS_INF_TEXT);
const tolva_string NEG_INF_STR(NEG_INF_TEXT);

} // namespace Support
} // namespace Tolva
