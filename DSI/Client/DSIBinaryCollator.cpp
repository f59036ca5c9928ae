// Orders values by their bytes once trailing blanks and tabs of the encoding are dropped.
#include "DSI/Client/DSIBinaryCollator.h"

#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace DSI {

DSIBinaryCollator::DSIBinaryCollator(EncodingType in_encoding)
    : m_encoding(in_encoding), m_string1rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding)),
      m_string2rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding))
{
}

tolva_int32 DSIBinaryCollator::Compare(const tolva_byte* in_string1, tolva_uint32 in_length1,
                                       const tolva_byte* in_string2, tolva_uint32 in_length2) const
{
    // An empty value may come without a buffer; it is still a value.
    TOLVA_ASSERT_AS((nullptr != in_string1) || (0 == in_length1), "in_string1");
    TOLVA_ASSERT_AS((nullptr != in_string2) || (0 == in_length2), "in_string2");
    const RightTrimmer::Result first = m_string1rightTrimmer->RightTrim(in_string1, in_length1);
    const RightTrimmer::Result second = m_string2rightTrimmer->RightTrim(in_string2, in_length2);
    return DoCompare(first.first, first.second, second.first, second.second);
}

tolva_int32 DSIBinaryCollator::DoCompare(const tolva_byte* in_string1, tolva_uint32 in_length1,
                                         const tolva_byte* in_string2, tolva_uint32 in_length2)
{
    const tolva_uint32 common = std::min(in_length1, in_length2);
    const int prefix = (0 == common) ? 0 : memcmp(in_string1, in_string2, common);
    if ((0 != prefix) || (in_length1 == in_length2))
    {
        return prefix;
    }
    return (in_length1 > in_length2) ? 1 : -1;
}

} // namespace DSI
} // namespace Tolva
