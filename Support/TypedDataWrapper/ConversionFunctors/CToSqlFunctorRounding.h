// C FLOAT and C DOUBLE into NUMERIC and DECIMAL: the decimal value of the
// number brought to the column's scale, rounded or (as every cell of the
// table builds it) cut, within the column's precision.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Tolva {
namespace Support {

struct ApproxToExactConversion
{
    // The value into the exact number at in_target. NaN and the infinities
    // are out of range.
    static void Convert(tolva_double64 in_value, bool in_isSingle, tolva_int16 in_targetPrecision,
                        tolva_int16 in_targetScale, bool in_shouldRound, void* in_target,
                        IConversionListener& in_listener);
};

template <TDWType C, TDWType S>
class CToSqlFunctorRounding
{
public:
    CToSqlFunctorRounding(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, bool in_shouldRound)
        : m_targetScale(in_sqlMetadata.GetScale()),
          m_targetPrecision(in_sqlMetadata.GetPrecision()),
          m_shouldRound(in_shouldRound)
    {
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlFixedLength<S>(); }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        io_targetLength = CToSqlFixedLength<S>();
        const SqlToCValueTypeOf<C> value = ReadCToSqlSource<SqlToCValueTypeOf<C>>(in_source);
        ApproxToExactConversion::Convert(value, TDW_C_FLOAT == C, m_targetPrecision, m_targetScale, m_shouldRound,
                                         in_target, in_listener);
    }

private:
    const tolva_int16 m_targetScale;
    const tolva_int16 m_targetPrecision;
    const bool m_shouldRound;
};

// The cells cut the digits beyond the column's scale.
template <TDWType C, TDWType S>
class ApproxToExactFunctor : public CToSqlFunctorRounding<C, S>
{
public:
    ApproxToExactFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : CToSqlFunctorRounding<C, S>(in_cMetadata, in_sqlMetadata, false)
    {
    }
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::APPROX_TO_EXACT, C, S>
{
    using Type = ApproxToExactFunctor<C, S>;
};

} // namespace Support
} // namespace Tolva
