/*
 * Builds one prepared key; the encoding fields keep their defaults of 0, so a new key has no
 * normalized form until its holder sets one.
 */
#include "VAZAziruz/TemporaryTable/ETColumnKey.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

ETColumnKey::ETColumnKey(tolva_uint16 in_column, const ICellComparator* in_comparator, bool in_ownsComparator,
                         bool in_isAscending, bool in_nullsFirst)
    : m_column(in_column), m_cellComparator(in_comparator), m_ownsComparator(in_ownsComparator),
      m_isAscending(in_isAscending), m_nullsFirst(in_nullsFirst)
{
    if (nullptr == in_comparator)
    {
        SETHROW_INVALID_ARG("TemporaryTable/ETColumnKey");
    }
}
