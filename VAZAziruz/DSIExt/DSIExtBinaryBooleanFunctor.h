// A data store's comparison of two values: it reads the current values of
// the two operand requests the engine set and answers in three values. It
// decides itself what a NULL operand gives.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtBinaryFunctor.h"
#include "VAZAziruz/ETree/ETBoolean.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtBinaryBooleanFunctor : public DSIExtBinaryFunctor
{
public:
    virtual ETBoolean Evaluate() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
