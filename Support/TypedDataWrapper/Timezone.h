// The fixed offsets from UTC that timestamps can be written in.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

// Numbers the offsets from west to east so that a value serves directly as an index:
// TimestampTzConverter.cpp looks up its zone ID table with it, which makes TZ_ZERO, value 15, the
// "GMT" entry. Adding, removing or moving a name needs the same change in that table.
enum Timezone : tolva_uint32
{
    TZ_MINUS_TWELVE = 0,
    TZ_MINUS_ELEVEN,
    TZ_MINUS_TEN,
    TZ_MINUS_NINE_THIRTY,
    TZ_MINUS_NINE,
    TZ_MINUS_EIGHT,
    TZ_MINUS_SEVEN,
    TZ_MINUS_SIX,
    TZ_MINUS_FIVE,
    TZ_MINUS_FOUR_THIRTY,
    TZ_MINUS_FOUR,
    TZ_MINUS_THREE_THIRTY,
    TZ_MINUS_THREE,
    TZ_MINUS_TWO,
    TZ_MINUS_ONE,
    TZ_ZERO,
    TZ_PLUS_ONE,
    TZ_PLUS_TWO,
    TZ_PLUS_THREE,
    TZ_PLUS_THREE_THIRTY,
    TZ_PLUS_FOUR,
    TZ_PLUS_FOUR_THIRTY,
    TZ_PLUS_FIVE,
    TZ_PLUS_FIVE_THIRTY,
    TZ_PLUS_FIVE_FOURTY_FIVE,
    TZ_PLUS_SIX,
    TZ_PLUS_SIX_THIRTY,
    TZ_PLUS_SEVEN,
    TZ_PLUS_EIGHT,
    TZ_PLUS_EIGHT_THIRTY,
    TZ_PLUS_EIGHT_FOURTY_FIVE,
    TZ_PLUS_NINE,
    TZ_PLUS_NINE_THIRTY,
    TZ_PLUS_TEN,
    TZ_PLUS_TEN_THIRTY,
    TZ_PLUS_ELEVEN,
    TZ_PLUS_TWELVE,
    TZ_PLUS_TWELVE_FOURTY_FIVE,
    TZ_PLUS_THIRTEEN,
    TZ_PLUS_FOURTEEN
};

} // namespace Support
} // namespace Tolva
