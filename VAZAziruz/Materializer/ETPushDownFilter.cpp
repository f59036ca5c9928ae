/*
 * Rejects a null conjunct at construction, so GetFilter never returns null, and starts it as not
 * pushed down.
 */
#include "VAZAziruz/Materializer/ETPushDownFilter.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

ETPushDownFilter::ETPushDownFilter(AEBooleanExpr* in_filter) : m_filter(in_filter), m_isPushedDown(false)
{
    if (nullptr == m_filter)
    {
        SETHROW_INVALID_ARG("Materializer/ETPushDownFilter");
    }
}
