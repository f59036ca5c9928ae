// Which column types the hash-aggregation operator may group by: not a data store's own types.
#include "VAZAziruz/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"

#include "DSI/IConnection.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

namespace Tolva {
namespace VAZAziruz {

DSIExtSupportedSqlTypeForHashAggregation::DSIExtSupportedSqlTypeForHashAggregation(DSI::IConnection* in_connection)
    : m_connection(in_connection)
{
}

bool DSIExtSupportedSqlTypeForHashAggregation::IsSupportedForHashAggregation(tolva_int16 in_sqlType) const
{
    Support::SqlDataTypeUtilities& utilities =
        (nullptr != m_connection) ? m_connection->GetSqlDataTypeUtilities()
                                  : *Support::SingletonWrapperT<Support::SqlDataTypeUtilities>::GetInstance();
    if (utilities.IsSupportedCustomType(in_sqlType))
    {
        return false;
    }
    // REAL passes here; hash aggregation still needs sort keys, which no
    // approximate number has.
    return (SQL_FLOAT != in_sqlType) && (SQL_DOUBLE != in_sqlType);
}

} // namespace VAZAziruz
} // namespace Tolva
