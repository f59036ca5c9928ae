// S1: allocated.
#pragma once

#include "ODBC/Statement/StatementStateAllocated.h"

namespace Tolva {
namespace ODBC {

class StatementState1 : public StatementStateAllocated
{
public:
    explicit StatementState1(Statement* in_statement) : StatementStateAllocated(in_statement) {}
};

} // namespace ODBC
} // namespace Tolva
