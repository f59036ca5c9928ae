// The reader of 'hh:mm:ss[.f]' (1 to 9 fraction digits) that times and the
// time part of timestamps share. Fields are stored as read, ranges unchecked.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
namespace TDWTimeText {

enum Result
{
    TIME_OK,
    TIME_BAD_FORMAT, // wrong length, ':' missing
    TIME_BAD_VALUE   // a non-digit in a field, no '.' before the fraction, a '.' without digits
};

// Fields read before a failing character keep their new values.
Result Read(const tolva_char* in_text, tolva_size_t in_length, tolva_uint16& io_hour, tolva_uint16& io_minute,
            tolva_uint16& io_second, tolva_uint32& io_fraction);

} // namespace TDWTimeText
} // namespace Support
} // namespace Tolva
