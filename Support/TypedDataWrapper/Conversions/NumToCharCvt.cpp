// Numbers as decimal text in narrow and wide values: integers in full.
#include "Support/TypedDataWrapper/Conversions/NumToCharCvt.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>

namespace Tolva {
namespace Support {

// Turns exact and floating numbers into narrow or wide text by way of the shared formatters. Both
// conversions take the same path: they stop with no result if Begin returns false, size the target
// for the longest text, let the formatter write and report a length, then cut the target to it.
// Lengths count bytes, so a wide target multiplies its characters by the code unit. The listener
// collects the formatter's outcome and hands it to the caller.
template <bool WIDE>
ExactNumToTextCvt<WIDE>::ExactNumToTextCvt(IConversionFlagsSource* in_flags)
    : m_shouldNumericToStringKeepLeadingZero(in_flags->ShouldNumericToStringKeepLeadingZero()),
      m_shouldNumericToStringTruncateZero(in_flags->ShouldNumericToStringTruncateZero())
{
}

template <bool WIDE>
ConversionResult* ExactNumToTextCvt<WIDE>::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->IsExactNumericType());
    SqlToSqlCvt::AssertTextTarget<std::conditional_t<WIDE, wchar_t*, char*>>(io_target);
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    TOLVA_ASSERT(in_source.GetBuffer());
    const TDWExactNumericType& value = *static_cast<const TDWExactNumericType*>(in_source.GetBuffer());
    // Room for every digit, a sign, a point and a leading zero, in the target's code units.
    const tolva_uint32 unit = WIDE ? SqlToSqlCvt::CodeUnit(io_target) : 1;
    // The room follows the value's own precision, not the target's metadata: a precision of 5
    // gives 8 characters, which is 8 bytes in a narrow target and 16 with a two-byte code unit.
    const tolva_signed_native capacity = (static_cast<tolva_signed_native>(value.GetPrecision()) + 3) * unit;
    TOLVA_ASSERT(tolva_signed_native(0) <= capacity);
    io_target.SetLength(static_cast<tolva_uint32>(capacity));
    // Goes in as the room available and comes back as the length the formatter reports. The buffer
    // is fetched only after SetLength, since a pointer taken earlier could be stale once the
    // target has grown.
    tolva_signed_native written = io_target.GetLength();
    SingleRowConversionListener listener;
    if constexpr (WIDE)
    {
        NumericTypesConversion::ConvertExactNumericToWChar(&value, in_source.GetLength(), io_target.GetBuffer(), written,
                                                           io_target.GetMetadata()->GetEncoding(), listener,
                                                           m_shouldNumericToStringKeepLeadingZero,
                                                           m_shouldNumericToStringTruncateZero, false, true);
    }
    else
    {
        NumericTypesConversion::ConvertExactNumericToChar(&value, in_source.GetLength(), io_target.GetBuffer(), written,
                                                          listener, m_shouldNumericToStringKeepLeadingZero,
                                                          m_shouldNumericToStringTruncateZero, false, true);
    }
    // The reported length is held between 0 and the capacity before the unsigned cast; a negative
    // one would otherwise turn into a huge length. With a capacity of 16, a report of -1 gives 0
    // and one of 40 gives 16.
    io_target.SetLength(static_cast<tolva_uint32>(
        std::min<tolva_signed_native>(std::max<tolva_signed_native>(written, 0), capacity)));
    return listener.Detach();
}

// The header declares these instances extern, so other units link against the ones built here.
template class ExactNumToTextCvt<false>;
template class ExactNumToTextCvt<true>;

template <typename F, bool WIDE>
ConversionResult* ApproxNumToTextCvt<F, WIDE>::Convert(SqlData& in_source, SqlData& io_target)
{
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    // The formatter writes at most 24 characters.
    constexpr tolva_uint32 DISPLAY_SIZE = 24;
    // A REAL is widened to double before formatting, and more than 7 digits would show the noise
    // of that step: 0.1 would read 0.100000001490116.
    constexpr tolva_uint16 SIGNIFICANT_DIGITS = std::is_same<F, tolva_double32>::value ? 7 : 15;
    const tolva_double64 value = SqlToSqlCvt::Read<F>(in_source);
    const tolva_uint32 unit = WIDE ? SqlToSqlCvt::CodeUnit(io_target) : 1;
    io_target.SetLength(DISPLAY_SIZE * unit);
    tolva_signed_native length = io_target.GetLength();
    SingleRowConversionListener listener;
    if constexpr (WIDE)
    {
        ApproxNumTypesConversion::ConvertToSqlWChar(value, SIGNIFICANT_DIGITS, io_target.GetBuffer(), length,
                                                    io_target.GetMetadata()->GetEncoding(), listener);
    }
    else
    {
        ApproxNumTypesConversion::ConvertToSqlChar(value, SIGNIFICANT_DIGITS, io_target.GetBuffer(), length, listener);
    }
    // The converted length keeps what the formatter reported, while the length set next is capped
    // at the room given, 24 characters.
    io_target.SetConvertedLength(length);
    io_target.SetLength(static_cast<tolva_uint32>(std::min<tolva_signed_native>(length, DISPLAY_SIZE * unit)));
    return listener.Detach();
}

// A new combination of F and WIDE needs a line here and its extern twin in the header.
template class ApproxNumToTextCvt<tolva_double32, false>;
template class ApproxNumToTextCvt<tolva_double64, false>;
template class ApproxNumToTextCvt<tolva_double32, true>;
template class ApproxNumToTextCvt<tolva_double64, true>;

} // namespace Support
} // namespace Tolva
