// A dynamic parameter of the execution tree: output values are written into
// its output holder.
#pragma once

#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace VAZAziruz {

class ETParameter : public ETValueExpr
{
public:
    ETParameter* GetAsParameter() override { return this; }
    // Null when the parameter takes no output.
    virtual Support::SqlData* GetOutputValue() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
