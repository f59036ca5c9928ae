// Pairs whose SQL value already is the C value, and the refusal of the
// multi-field C intervals by numeric and BIT sources.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

#include <cstring>

namespace Tolva {
namespace Support {

// Serves the simplest conversion families by picking a functor at compile time. The IDENTITY
// family maps to a raw byte copy whose size comes from the C type through IdentityCopySize, and
// the REFUSAL family maps to a functor that converts nothing and only posts an error.
template <tolva_size_t N>
class IdentityCopyFunctor
{
public:
    IdentityCopyFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener&) const
    {
        // Set before the null test, so a caller without a buffer still learns the size.
        io_targetLength = static_cast<tolva_signed_native>(N);
        if (nullptr != in_target)
        {
            memcpy(in_target, in_source, N);
        }
    }
};

class MultiFieldIntervalRefusalFunctor
{
public:
    MultiFieldIntervalRefusalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}

    void operator()(const void*, tolva_signed_native, void*, tolva_signed_native&,
                    IConversionListener& in_listener) const
    {
        // Target and length stay as the caller passed them; the posted overflow is the only
        // result.
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
    }
};

// The size each identity pair copies.
constexpr tolva_size_t IdentityCopySize(TDWType in_cType)
{
    // A multi-byte C type added to the IDENTITY family needs its own case here, or the default
    // copies only its first byte.
    switch (in_cType)
    {
    case TDW_C_SBIGINT:
    case TDW_C_UBIGINT:
    case TDW_C_DOUBLE:
        return 8;
    case TDW_C_SSHORT:
    case TDW_C_USHORT:
    case TDW_C_SHORT:
        return 2;
    case TDW_C_SLONG:
    case TDW_C_ULONG:
    case TDW_C_LONG:
    case TDW_C_FLOAT:
        return 4;
    case TDW_C_TYPE_DATE:
        return 6;
    default:
        return 1;
    }
}

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::IDENTITY, S, C>
{
    using Type = IdentityCopyFunctor<IdentityCopySize(C)>;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::REFUSAL, S, C>
{
    using Type = MultiFieldIntervalRefusalFunctor;
};

} // namespace Support
} // namespace Tolva
