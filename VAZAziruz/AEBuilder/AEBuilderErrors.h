// The refusal of a construct the engine does not build yet: the engine's
// "FeatureNotSupported" (HYC00).
#pragma once

namespace Tolva {
namespace VAZAziruz {

[[noreturn]] void AEThrowFeatureNotSupported();

} // namespace VAZAziruz
} // namespace Tolva
