// The answer of a predicate in SQL's three-valued logic.
#include "VAZAziruz/ETree/ETBoolean.h"

#include "Support/TolvaAbort.h"

using namespace Tolva::VAZAziruz;

ETBoolean ETBoolean::operator!() const
{
    switch (m_value)
    {
    case ET_TRUE:
        return ETBoolean(ET_FALSE);
    case ET_FALSE:
        return ETBoolean(ET_TRUE);
    case ET_UNKNOWN:
        return ETBoolean(ET_UNKNOWN);
    default:
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(m_value));
    }
}
