// S8: data is needed; SQLParamData names the first parameter.
#pragma once

#include "ODBC/Statement/StatementStateNeedData.h"

namespace Tolva {
namespace ODBC {

class StatementState8 : public StatementStateNeedData
{
public:
    StatementState8(Statement* in_statement, NeedDataSource in_source) : StatementStateNeedData(in_statement, in_source)
    {}

    StatementStateResult SQLParamData(SQLPOINTER* out_value) override;
};

} // namespace ODBC
} // namespace Tolva
