// The hash of an exact numeric value by its character key, so equal values of different scales hash alike.
#include "DSI/Client/ExactNumericHasher.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Tolva {
namespace DSI {

tolva_uint64 ExactNumericHasher::Hash(const tolva_byte* in_value, tolva_uint32 in_length)
{
    if (nullptr == in_value)
    {
        return m_seed;
    }
    TOLVA_ASSERT_AS(sizeof(TDWExactNumericType) == in_length, "Invalid length for ExactNumericHasher");
    return reinterpret_cast<const TDWExactNumericType*>(in_value)->Hash(m_seed);
}

} // namespace DSI
} // namespace Tolva
