// S12: asynchronous execution cancelled.
#pragma once

#include "ODBC/Statement/StatementStateAsync.h"

namespace Tolva {
namespace ODBC {

class StatementState12 : public StatementStateAsync
{
public:
    explicit StatementState12(Statement* in_statement) : StatementStateAsync(in_statement) {}
};

} // namespace ODBC
} // namespace Tolva
