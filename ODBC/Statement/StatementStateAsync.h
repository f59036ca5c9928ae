// The asynchronous states. Asynchronous calls run in the task layer while
// the statement keeps its state, so nothing enters these; they complete the
// state table.
#pragma once

#include "ODBC/Statement/StatementStateRefusing.h"

namespace Tolva {
namespace ODBC {

class StatementStateAsync : public StatementStateRefusing
{
public:
    explicit StatementStateAsync(Statement* in_statement) : StatementStateRefusing(in_statement) {}

    void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
};

} // namespace ODBC
} // namespace Tolva
