// C FLOAT and C DOUBLE into text, BIT, integers, REAL, FLOAT, DOUBLE and the
// single-field intervals. FLOAT shows 7 significant digits, DOUBLE 15. A NaN
// is no number of any target but the floating ones, which keep it.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"

#include <type_traits>

namespace Tolva {
namespace Support {

// Turns one C FLOAT or C DOUBLE into the SQL type S. The branch is chosen at compile time, so each
// pair of C and S holds just one conversion. The constructor takes the encoding, room and
// precisions from the column's metadata, and they stay fixed from then on. For each value the call
// operator reads the source, sets the target length and passes the value to
// ApproxNumTypesConversion, or writes it itself for FLOAT and DOUBLE.
template <TDWType C, TDWType S>
class ApproxToSqlFunctor
{
public:
    // RoomOf gets 14 for C FLOAT and 24 for C DOUBLE, so the room for text depends on the source
    // type, as the number of digits shown does.
    ApproxToSqlFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata)
        : m_targetEncoding(in_sqlMetadata.GetEncoding()),
          m_maxTargetSize(CToSqlText::RoomOf<S>(in_sqlMetadata, (TDW_C_FLOAT == C) ? 14 : 24)),
          m_lengthOrIntervalPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision()),
          m_precision(in_sqlMetadata.GetPrecision())
    {
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlMaxLength<S>(m_maxTargetSize); }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        // T is declared in the private part below; a member's body may use it before that point.
        const T value = ReadCToSqlSource<T>(in_source);
        constexpr tolva_uint16 significantDigits = (TDW_C_FLOAT == C) ? 7 : 15;
        if constexpr (IsSqlWideTextType<S>())
        {
            // Whatever length the caller left here is replaced by the room worked out in the
            // constructor, so in_target must have that many bytes.
            io_targetLength = m_maxTargetSize;
            ApproxNumTypesConversion::ConvertToSqlWChar(value, significantDigits, in_target, io_targetLength,
                                                        m_targetEncoding, in_listener);
        }
        else if constexpr (IsSqlTextType<S>())
        {
            // Wide types also count as text types, so they have to be tested first; only narrow
            // text gets here, and it needs no encoding.
            io_targetLength = m_maxTargetSize;
            ApproxNumTypesConversion::ConvertToSqlChar(value, significantDigits, in_target, io_targetLength,
                                                       in_listener);
        }
        else if constexpr (IsSqlIntervalType<S>())
        {
            io_targetLength = CToSqlFixedLength<S>();
            ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval(
                value, significantDigits, TDW_SQL_INTERVAL_SECOND == S, m_lengthOrIntervalPrecision, m_precision,
                in_target, in_listener);
        }
        else if constexpr (TDW_SQL_BIT == S)
        {
            io_targetLength = 1;
            ApproxNumTypesConversion::ConvertToBit(value, in_target, in_listener);
        }
        else if constexpr (TDW_SQL_REAL == S)
        {
            // C FLOAT into REAL is a copy, C DOUBLE is rounded.
            io_targetLength = sizeof(tolva_double32);
            ApproxNumTypesConversion::ConvertDoubleToSingle(value, in_target, in_listener);
        }
        else if constexpr ((TDW_SQL_FLOAT == S) || (TDW_SQL_DOUBLE == S))
        {
            io_targetLength = sizeof(tolva_double64);
            // Widening a float to a double is exact, so nothing can be lost and the listener is
            // not needed.
            WriteCToSqlTarget(in_target, static_cast<tolva_double64>(value));
        }
        else
        {
            // A target that no branch above handles stops the build here instead of being
            // converted as an integer.
            static_assert(IsSqlIntegerType<S>(), "an integer target");
            io_targetLength = CToSqlFixedLength<S>();
            ApproxNumTypesConversion::ConvertToInt<T, CToSqlValueTypeOf<S>>(value, in_target, in_listener, false);
        }
    }

private:
    using T = SqlToCValueTypeOf<C>;

    // Read by the wide text branch only.
    const EncodingType m_targetEncoding;
    const tolva_signed_native m_maxTargetSize;
    // Read by the interval branch only.
    const tolva_unsigned_native m_lengthOrIntervalPrecision;
    // The seconds precision of an INTERVAL SECOND target.
    const tolva_int16 m_precision;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::APPROX_TO_VALUE, C, S>
{
    using Type = ApproxToSqlFunctor<C, S>;
};

} // namespace Support
} // namespace Tolva
