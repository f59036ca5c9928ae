// What every bulk converter does the same way whatever its functor: the
// refusals of segment kinds it cannot read, and the rewriting of coded
// lengths into the ODBC conventions. Out of line, so that the many
// converter classes share one copy.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

struct SqlToCBulkConverterErrors
{
    // A kind below the custom range that is neither built-in layout:
    // InvalidArgumentException (TL_ERR_INVALID_ARG).
    [[noreturn]] static void ThrowUnknownStrategy();
    // A custom kind that the converter has no conversion of:
    // InvalidOperationException (TL_ERR_INVALID_OPR).
    [[noreturn]] static void ThrowCustomStrategy();
    // ISNULL becomes SQL_NULL_DATA and a truncated length SQL_NO_TOTAL in the
    // first in_count cells; other lengths stay.
    static void ToODBCLengths(tolva_signed_native* io_lengths, tolva_signed_native in_stride,
                              tolva_unsigned_native in_count);
};

} // namespace DSI
} // namespace Tolva
