// S11: still executing.
#pragma once

#include "ODBC/Statement/StatementStateAsync.h"

namespace Tolva {
namespace ODBC {

class StatementState11 : public StatementStateAsync
{
public:
    explicit StatementState11(Statement* in_statement) : StatementStateAsync(in_statement) {}
};

} // namespace ODBC
} // namespace Tolva
