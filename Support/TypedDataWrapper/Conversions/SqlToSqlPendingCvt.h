// Families not written yet: their cells exist, but building one is refused
// as an unsupported conversion.
#pragma once

#include "Support/Exceptions/InvalidTypeConversionException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"

namespace Tolva {
namespace Support {

class SqlToSqlPendingCvt : public ISqlToSqlConverter
{
public:
    SqlToSqlPendingCvt()
    {
        TOLVA_THROW(InvalidTypeConversionException(SupportError(TL_ERR_DATA_CONV_ALG_NOT_SUPPORTED),
                                                   std::vector<tolva_wstring>{"SQL", "SQL"}));
    }
    ConversionResult* Convert(SqlData&, SqlData&) override { return nullptr; }
};

template <SqlToSqlFamily F, TDWType S, TDWType T>
struct SqlToSqlConverterChoice
{
    using Type = SqlToSqlPendingCvt;
};

} // namespace Support
} // namespace Tolva
