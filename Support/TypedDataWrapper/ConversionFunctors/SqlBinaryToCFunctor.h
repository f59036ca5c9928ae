// Binary data as upper-case hexadecimal digits, two per byte; a byte is
// never shown by one digit only.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"

#include <type_traits>

namespace Tolva {
namespace Support {

class BinaryToCharFunctor
{
public:
    BinaryToCharFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata);

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const;

private:
    const tolva_signed_native m_targetLength;
};

// Wide digits take the driver manager's encoding as it is when built.
class BinaryToWCharFunctor
{
public:
    BinaryToWCharFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata);

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const;

private:
    const EncodingType m_encodingType;
    const tolva_signed_native m_targetLength;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::BINARY_TO_TEXT, S, C>
{
    using Type = std::conditional_t<TDW_C_CHAR == C, BinaryToCharFunctor, BinaryToWCharFunctor>;
};

} // namespace Support
} // namespace Tolva
