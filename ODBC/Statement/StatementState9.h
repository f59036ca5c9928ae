// S9: data must be put for the parameter SQLParamData named.
#pragma once

#include "ODBC/Statement/StatementStateNeedData.h"

namespace Tolva {
namespace ODBC {

class StatementState9 : public StatementStateNeedData
{
public:
    StatementState9(Statement* in_statement, NeedDataSource in_source) : StatementStateNeedData(in_statement, in_source)
    {}

    StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd) override;
};

} // namespace ODBC
} // namespace Tolva
