// The statement's operation was cancelled (HY008).
#pragma once

#include "DSI/Exceptions/FixedStateException.h"

namespace Tolva {
namespace DSI {

class OperationCanceledException : public FixedStateException<DIAG_OPER_CANCELED>
{
public:
    using FixedStateException::FixedStateException;
};

} // namespace DSI
} // namespace Tolva
