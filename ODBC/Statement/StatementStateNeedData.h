// The states that wait for data-at-execution values: S8, S9 and S10. The
// source says which function started the sequence and where it ends.
#pragma once

#include "ODBC/Statement/StatementStateRefusing.h"

namespace Tolva {
namespace ODBC {

class QueryExecutor;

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
    QueryExecutor& GetExecutor();
    // Inside a catch: the failure is posted, the execution abandoned and
    // the sequence left.
    StatementStateResult LeaveAfterFailure();
    // The execution abandoned after SQL_ERROR, whose records are posted.
    StatementStateResult LeaveAfterError();
    // The next parameter's data pointer: S9 and SQL_NEED_DATA, or null
    // when none is left.
    StatementState* NextNeedData(SQLPOINTER* out_value, bool& out_more);

private:
    NeedDataSource m_needDataSource;
};

} // namespace ODBC
} // namespace Tolva
