// A predicate of the execution tree, owned by exactly one parent. Evaluate
// answers for the current rows of the relations it reads.
#pragma once

#include "VAZAziruz/ETree/ETBoolean.h"
#include "VAZAziruz/ETree/ETExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETBooleanExpr : public ETExpr
{
public:
    void Reset() override {}
    virtual void Open() = 0;
    virtual ETBoolean Evaluate() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
