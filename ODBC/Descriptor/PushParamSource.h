// A data-at-execution value on its way to the engine piece by piece; the
// same source goes with every piece of the parameter.
#pragma once

#include "ODBC/Descriptor/DataParamSource.h"

namespace Tolva {
namespace ODBC {

class PushParamSource : public DataParamSource
{
public:
    explicit PushParamSource(ImplParamDescriptorRecord* in_record);

    SqlData* GetSqlDataForOutput() override;
    bool IsPushedValue() const override;
    const void* GetInputData(tolva_uint32& out_length) override;
    SqlData* GetInputSqlData() override;
};

} // namespace ODBC
} // namespace Tolva
