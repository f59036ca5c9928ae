// Small helpers of the conversions.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IWarningListener;
struct ConversionResult;

class ConversionUtilities
{
public:
    // Check(listener, column, row, throwOnError = true); both pointers must be set.
    static bool CheckConversionResultUnsafe(IWarningListener* in_warningListener,
                                            const ConversionResult* in_conversionResult, tolva_int16 in_column,
                                            tolva_signed_native in_row);

    // Takes the result of one conversion of a single value and reports it;
    // null says the conversion had nothing to report.
    static void CheckOwnedConversionResult(IWarningListener* in_warningListener, ConversionResult* in_conversionResult);

    // The leading field of an interval as text at the end of io_buffer (its
    // last byte the NUL); with padding, zeros up to in_leadingPrecision digits.
    // Returns the first character.
    static tolva_char* GetLeadingIntervalField(tolva_uint32 in_value, bool in_isNegative,
                                               tolva_unsigned_native in_leadingPrecision, tolva_char* io_buffer,
                                               tolva_uint16 in_bufferLength, bool in_isPaddingIntervalLeadingField);

    // Skips blanks (0x20 only) and one sign; false when the sign was '-'.
    static bool LTrimAndGetSign(const tolva_char*& io_text, tolva_size_t& io_length);

    // Drops the blanks (0x20 only) on both sides.
    static void TrimBlanks(const tolva_char*& io_text, tolva_size_t& io_length);
};

} // namespace Support
} // namespace Tolva
