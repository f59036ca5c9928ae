// Converted lengths as the bulk fetch path codes them: a length of 0 or
// more, a truncated length stored negated, or one of the six reserved codes
// at the very bottom of the range.
#pragma once

#include "Support/TolvaTypes.h"

#include <cstdint>

namespace Tolva {
namespace Support {

struct CvtLength
{
    static constexpr tolva_signed_native ISNULL = INTPTR_MIN;
    static constexpr tolva_signed_native ISRETRIEVALERROR = INTPTR_MIN + 1;
    static constexpr tolva_signed_native ISATEXEC = INTPTR_MIN + 2;
    static constexpr tolva_signed_native ISDEFAULT = INTPTR_MIN + 3;
    static constexpr tolva_signed_native ISIGNORE = INTPTR_MIN + 4;
    static constexpr tolva_signed_native NOTOTAL = INTPTR_MIN + 5;
    static constexpr tolva_signed_native MINTRUNCATED = INTPTR_MIN + 6;

    // The length a coded value stands for: a reserved code counts as 0.
    static constexpr tolva_signed_native GetLength(tolva_signed_native in_length)
    {
        if (0 <= in_length)
        {
            return in_length;
        }
        return (MINTRUNCATED <= in_length) ? -in_length : 0;
    }

    static constexpr bool IsReserved(tolva_signed_native in_length) { return in_length < MINTRUNCATED; }
};

} // namespace Support
} // namespace Tolva
