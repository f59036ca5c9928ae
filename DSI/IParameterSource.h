// One parameter as the engine meets it: its description, which the engine
// may fill when it describes the statement's parameters, and during an
// execution its input value or the value an output goes to.
#pragma once

#include "DSI/IParameterMetadata.h"

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

class IParameterSource : public IParameterMetadata
{
public:
    virtual tolva_int32 GetOctetLength() const = 0;
    // The application's C type of the bound value.
    virtual tolva_int16 GetDataSourceType() const = 0;
    // The binding differs from the previous execution's.
    virtual bool HasBindingChanged() const = 0;
    virtual void SetUnsigned(bool in_isUnsigned) = 0;
    // Where an output value goes.
    virtual SqlData* GetSqlDataForOutput() = 0;
    // The value arrives later as data at execution.
    virtual bool IsPushedValue() const = 0;
    virtual bool IsNull() const = 0;
    virtual bool IsInputDefaultValue() const = 0;
    // The input value's bytes, or null (length 0) for none.
    virtual const void* GetInputData(tolva_uint32& out_length) = 0;
    virtual SqlData* GetInputSqlData() = 0;
};

} // namespace DSI
} // namespace Tolva
