// A data store's negation of a value: called only for a non-NULL operand,
// it reads the operand request the engine set and writes the result into the
// caller's request.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtUnaryFunctor.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtUnaryValueFunctor : public DSIExtUnaryFunctor
{
public:
    // True while more of the value remains beyond the piece written.
    virtual bool Compute(ETDataRequest& io_result) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
