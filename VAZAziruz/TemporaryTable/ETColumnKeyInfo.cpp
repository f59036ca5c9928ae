/*
 * Builds the description of a key column, sharing the collation and only borrowing the type, which
 * must outlive its use.
 */
#include "VAZAziruz/TemporaryTable/ETColumnKeyInfo.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETColumnKeyInfo::ETColumnKeyInfo(tolva_uint16 in_column, SqlTypeMetadata* in_metadata,
                                 SharedPtr<ICollation> in_collation, bool in_isAscending)
    : m_column(in_column), m_metadata(in_metadata), m_collation(in_collation), m_isAscending(in_isAscending)
{
    // A default-made description skips this check and holds a null type.
    if (nullptr == in_metadata)
    {
        SETHROW_INVALID_ARG("TemporaryTable/ETColumnKeyInfo");
    }
}
