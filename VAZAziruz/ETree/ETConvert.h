// A conversion node of the execution tree: its operand's value converted to
// the node's type, through an intermediate value when the types differ.
#pragma once

#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace Support {
class ISqlToSqlConverter;
class IWarningListener;
class SqlData;
} // namespace Support

namespace VAZAziruz {

class ETConvert : public ETValueExpr
{
public:
    ETConvert* GetAsConversion() override { return this; }

    // Borrowed.
    virtual ETValueExpr* GetOperand() = 0;
    virtual Support::ISqlToSqlConverter* GetInputConverter() = 0;
    // Null when no conversion runs between operand and node.
    virtual Support::SqlData* GetIntermediateValue() = 0;
    virtual Support::IWarningListener* GetWarningListener() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
