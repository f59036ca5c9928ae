// Turns the data engine's 1-based parameter-set numbers into the
// application's row numbers while an execution over parameter arrays runs.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace ODBC {

class IParameterSetMapper
{
public:
    virtual ~IParameterSetMapper() {}

    // Below 1: unchanged; unknown: -2 (SQL_ROW_NUMBER_UNKNOWN).
    virtual tolva_signed_native MapDSIIParameterSetToApplicationParameterSet(tolva_signed_native in_set) const = 0;
};

} // namespace ODBC
} // namespace Tolva
