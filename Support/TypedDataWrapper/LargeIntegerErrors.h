// The failures of the large-integer arithmetic, shared by its sources.
#pragma once

namespace Tolva {
namespace Support {
namespace LargeIntegerErrors {

// SupportException TL_ERR_TDW_NUMERIC_ARITHMETIC naming the operation.
[[noreturn]] void ThrowArithmetic(const char* in_operation);
// InvalidArgumentException TL_ERR_INVALID_ARG_PARAM naming the operation, the source and the line.
[[noreturn]] void ThrowInvalidArgument(const char* in_operation, int in_line);

} // namespace LargeIntegerErrors
} // namespace Support
} // namespace Tolva
