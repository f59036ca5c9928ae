// The reader of 'hh:mm:ss[.f]' (1 to 9 fraction digits) that times and the time part of timestamps share.
#include "Support/TypedDataWrapper/TDWTimeText.h"

#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace Support {
namespace TDWTimeText {

using namespace TDWValueSupport;

// Reads a time at fixed positions, checking length and colons before any digit so that the later
// indexing stays inside the text. Each field is stored as soon as it is read, which leaves range
// checks and clean-up after a failure to the caller.
Result Read(const tolva_char* in_text, tolva_size_t in_length, tolva_uint16& io_hour, tolva_uint16& io_minute,
            tolva_uint16& io_second, tolva_uint32& io_fraction)
{
    if ((nullptr == in_text) || (in_length < 8) || (in_length > 18) || (':' != in_text[2]) || (':' != in_text[5]))
    {
        return TIME_BAD_FORMAT;
    }
    tolva_uint32 field = 0;
    if (!ReadDigits(in_text, 2, field))
    {
        return TIME_BAD_VALUE;
    }
    io_hour = static_cast<tolva_uint16>(field);
    if (!ReadDigits(in_text + 3, 2, field))
    {
        return TIME_BAD_VALUE;
    }
    io_minute = static_cast<tolva_uint16>(field);
    if (!ReadDigits(in_text + 6, 2, field))
    {
        return TIME_BAD_VALUE;
    }
    io_second = static_cast<tolva_uint16>(field);
    if (8 == in_length)
    {
        io_fraction = 0;
        return TIME_OK;
    }
    const tolva_size_t digits = in_length - 9;
    if (('.' != in_text[8]) || (0 == digits) || !ReadDigits(in_text + 9, digits, field))
    {
        return TIME_BAD_VALUE;
    }
    // Scales the digits to nanoseconds by their number: '.5' is one digit, so 5 is multiplied by
    // 10 to the power 8, giving 500000000.
    io_fraction = static_cast<tolva_uint32>(field * PowerOfTen(static_cast<tolva_uint32>(9 - digits)));
    return TIME_OK;
}

} // namespace TDWTimeText
} // namespace Support
} // namespace Tolva
