// A data store's arithmetic of two values: it reads the current values of
// the two operand requests the engine set and writes the result (or NULL)
// into the caller's request. It decides itself what a NULL operand gives.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtBinaryFunctor.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtBinaryValueFunctor : public DSIExtBinaryFunctor
{
public:
    // True while more of the value remains beyond the piece written.
    virtual bool Compute(ETDataRequest& io_result) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
