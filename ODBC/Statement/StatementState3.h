// S3: prepared, with result columns.
#pragma once

#include "ODBC/Statement/StatementStatePrepared.h"

namespace Tolva {
namespace ODBC {

class StatementState3 : public StatementStatePrepared
{
public:
    explicit StatementState3(Statement* in_statement) : StatementStatePrepared(in_statement) {}

    StatementStateResult SQLExecute() override;
};

} // namespace ODBC
} // namespace Tolva
