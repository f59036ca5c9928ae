// The bytes by which the engine's hash aggregation tells groups apart.
#include "VAZAziruz/DSIExt/DSIExtGroupKey.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Tolva {
namespace VAZAziruz {

void DSIExtGroupKey::Append(Support::ISortKeyGetter* in_getter, Support::SqlData& in_value,
                            std::vector<tolva_byte>& io_key)
{
    if (in_value.IsNull())
    {
        io_key.push_back(0);
        return;
    }
    io_key.push_back(1);
    static const tolva_byte s_empty = 0;
    const tolva_byte* bytes = static_cast<const tolva_byte*>(in_value.GetBuffer());
    tolva_uint32 length = in_value.GetLength();
    if ((0 == length) || (nullptr == bytes))
    {
        // An empty text has the key of a text of blanks, as the collation
        // compares them alike.
        bytes = &s_empty;
        length = 0;
    }
    const size_t at = io_key.size();
    if (nullptr != in_getter)
    {
        const size_t room = in_getter->GetSortKeyLength(bytes, length);
        io_key.resize(at + sizeof(tolva_uint32) + room);
        const size_t written = in_getter->GetSortKey(bytes, length, io_key.data() + at + sizeof(tolva_uint32), room);
        TOLVA_ASSERT(written <= room);
        io_key.resize(at + sizeof(tolva_uint32) + written);
        const tolva_uint32 keyLength = static_cast<tolva_uint32>(written);
        std::memcpy(io_key.data() + at, &keyLength, sizeof(keyLength));
        return;
    }
    // An approximate number: -0 is 0 and every NaN one value, as the
    // comparators have it.
    double number = 0;
    float single = 0;
    if (sizeof(double) == length)
    {
        std::memcpy(&number, bytes, sizeof(number));
        number = (0.0 == number) ? 0.0 : (std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : number);
        bytes = reinterpret_cast<const tolva_byte*>(&number);
    }
    else if (sizeof(float) == length)
    {
        std::memcpy(&single, bytes, sizeof(single));
        single = (0.0f == single) ? 0.0f : (std::isnan(single) ? std::numeric_limits<float>::quiet_NaN() : single);
        bytes = reinterpret_cast<const tolva_byte*>(&single);
    }
    io_key.resize(at + sizeof(length) + length);
    std::memcpy(io_key.data() + at, &length, sizeof(length));
    if (0 != length)
    {
        std::memcpy(io_key.data() + at + sizeof(length), bytes, length);
    }
}

} // namespace VAZAziruz
} // namespace Tolva
