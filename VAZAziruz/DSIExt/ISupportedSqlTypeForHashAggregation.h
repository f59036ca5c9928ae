// Whether the hash-aggregation operator may group by a column of an SQL type.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class ISupportedSqlTypeForHashAggregation
{
public:
    virtual ~ISupportedSqlTypeForHashAggregation() {}

    virtual bool IsSupportedForHashAggregation(tolva_int16 in_sqlType) const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
