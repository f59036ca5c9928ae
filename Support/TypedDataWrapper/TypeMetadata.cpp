#include "Support/TypedDataWrapper/TypeMetadata.h"

namespace Tolva {
namespace Support {

void TypeMetadata::ClearTypeFlags()
{
    m_isApproximateNumericType = false;
    m_isBinaryType = false;
    m_isCharacterType = false;
    m_isDateTimeType = false;
    m_isExactNumericType = false;
    m_isIntegerType = false;
    m_isIntervalType = false;
    m_isLOBType = false;
    m_isTimeType = false;
    m_isWideCharacterType = false;
}

} // namespace Support
} // namespace Tolva
