// A data store's own scalar function, found by name and argument count; the
// engine's tree calls it through the operations that come with the scalar
// functions.
#pragma once

#include "Support/UnsafeSharedObject.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtScalarFunction : public Support::UnsafeSharedObject
{
protected:
    ~DSIExtScalarFunction() override {}
};

} // namespace VAZAziruz
} // namespace Tolva
