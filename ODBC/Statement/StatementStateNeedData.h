// The states that wait for data-at-execution values: S8, S9 and S10. The
// source says which function started the sequence and where it ends.
#pragma once

#include "ODBC/Statement/StatementStateRefusing.h"

namespace Tolva {
namespace ODBC {

class StatementStateNeedData : public StatementStateRefusing
{
public:
    StatementStateNeedData(Statement* in_statement, NeedDataSource in_source);

    bool IsNeedDataState() const override;
    StatementState* SQLCancel() override;
    void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;

    NeedDataSource GetNeedDataSource() const { return m_needDataSource; }

protected:
    // The state the sequence returns to.
    StatementState* MakeNewLeaveNeedDataState();

private:
    NeedDataSource m_needDataSource;
};

} // namespace ODBC
} // namespace Tolva
