// Which column types the hash-aggregation operator may group by: not a data
// store's own types, and not FLOAT or DOUBLE.
#pragma once

#include "VAZAziruz/DSIExt/ISupportedSqlTypeForHashAggregation.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace VAZAziruz {

class DSIExtSupportedSqlTypeForHashAggregation : public ISupportedSqlTypeForHashAggregation
{
public:
    // Borrowed; without one the process-wide type utilities say which types
    // are a data store's own.
    explicit DSIExtSupportedSqlTypeForHashAggregation(DSI::IConnection* in_connection);

    bool IsSupportedForHashAggregation(tolva_int16 in_sqlType) const override;

private:
    DSI::IConnection* m_connection;
};

} // namespace VAZAziruz
} // namespace Tolva
