// An output parameter's value as the source of output values; the whole
// value is there at once. The value belongs to the parameter source.
#pragma once

#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"

namespace Tolva {
namespace ODBC {

class OutputParamAdaptor : public OutputDataSourceAdaptor
{
public:
    OutputParamAdaptor(SqlData* in_data, tolva_uint16 in_parameter) : OutputDataSourceAdaptor(in_data, in_parameter) {}

    // "NoMoreDataToGet" when read twice without a reset.
    SqlData* GetData(tolva_uint64 in_offset, tolva_signed_native in_maxSize) override;
    void ResetSqlData(SqlData* in_data) override { m_data = in_data; }
};

} // namespace ODBC
} // namespace Tolva
