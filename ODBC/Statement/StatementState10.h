// S10: data can be put, or SQLParamData moves on.
#pragma once

#include "ODBC/Statement/StatementStateNeedData.h"

namespace Tolva {
namespace ODBC {

class StatementState10 : public StatementStateNeedData
{
public:
    StatementState10(Statement* in_statement, NeedDataSource in_source)
        : StatementStateNeedData(in_statement, in_source)
    {}

    StatementStateResult SQLParamData(SQLPOINTER* out_value) override;
    StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd) override;
};

} // namespace ODBC
} // namespace Tolva
