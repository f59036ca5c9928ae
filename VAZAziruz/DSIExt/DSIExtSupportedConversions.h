// The engine's conversions between SQL types: the masks of allowed targets
// that the connection also reports through SQLGetInfo by default (one table,
// DSIConversionDefaults, serves both).
#pragma once

#include "VAZAziruz/DSIExt/ISupportedConversions.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtSupportedConversions : public ISupportedConversions
{
public:
    // A type that has no bit, or a source outside the table (a data store's
    // own type) converted to another type, throws SESqlErrorException
    // SE_ERR_INVALID_SQL_TYPE; such a source converts to itself.
    bool IsSupportedConversion(tolva_int16 in_sourceType, tolva_int16 in_targetType) const override;

    // ODBC's SQL_CVT_ bit of a type; 0 when it has none.
    static tolva_uint32 SqlTypeToBitMask(tolva_int16 in_sqlType);
};

} // namespace VAZAziruz
} // namespace Tolva
