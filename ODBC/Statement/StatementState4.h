// S4: executed, no open cursor.
#pragma once

#include "ODBC/Statement/StatementStateExecuted.h"

namespace Tolva {
namespace ODBC {

class StatementState4 : public StatementStateExecuted
{
public:
    explicit StatementState4(Statement* in_statement) : StatementStateExecuted(in_statement) {}
};

} // namespace ODBC
} // namespace Tolva
