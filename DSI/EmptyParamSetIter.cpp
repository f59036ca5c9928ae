// The one empty parameter set a batch text runs with, and its iterator.
#include "DSI/EmptyParamSetIter.h"

namespace Tolva {
namespace DSI {

bool EmptyParamSetIter::Next()
{
    if (m_isOnFirstParamSet)
    {
        return false;
    }
    m_isOnFirstParamSet = true;
    return true;
}

} // namespace DSI
} // namespace Tolva
