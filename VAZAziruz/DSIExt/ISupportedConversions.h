// Whether the engine may convert a value of one SQL type to another: asked
// for the operands of IFNULL, inserted values against their columns and the
// select lists of set operations.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class ISupportedConversions
{
public:
    virtual ~ISupportedConversions() {}

    // ODBC SQL type codes.
    virtual bool IsSupportedConversion(tolva_int16 in_sourceType, tolva_int16 in_targetType) const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
