// The status of the one empty parameter set of a batch text (index 1).
#include "DSI/EmptyParamSetStatusSet.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

DSIParamSetStatus EmptyParamSetStatusSet::GetStatus(tolva_unsigned_native in_statusIndex)
{
    TOLVA_ASSERT(in_statusIndex == 1);
    return m_status;
}

void EmptyParamSetStatusSet::SetStatus(tolva_unsigned_native in_statusIndex, DSIParamSetStatus in_status)
{
    TOLVA_ASSERT(in_statusIndex == 1);
    m_status = in_status;
}

} // namespace DSI
} // namespace Tolva
