// The output face of a conversion node: a procedure's output value for a
// parameter under a conversion is written into GetSqlData (the node's type),
// converted back with GetInputConverter into the parameter's own type, and
// the outcome reported to GetWarningListener.
#pragma once

namespace Tolva {
namespace Support {
class ISqlToSqlConverter;
class IWarningListener;
class SqlData;
} // namespace Support

namespace VAZAziruz {

class ETConvertBase
{
public:
    virtual ~ETConvertBase() {}

    // Borrowed, made on first use.
    virtual Support::SqlData* GetSqlData() = 0;
    virtual Support::ISqlToSqlConverter* GetInputConverter() = 0;
    virtual Support::IWarningListener* GetWarningListener() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
