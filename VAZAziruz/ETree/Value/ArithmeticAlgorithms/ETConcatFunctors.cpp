// Character concatenation with +.
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETConcatFunctors.h"

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Bytes in one code unit. Encodings not listed count as single-byte, so only one trailing zero
// byte is looked for in them.
tolva_uint32 EncodingUnit(EncodingType in_encoding)
{
    switch (in_encoding)
    {
    case ENC_UTF16_LE:
    case ENC_UTF16_BE: return 2;
    case ENC_UTF32_LE:
    case ENC_UTF32_BE: return 4;
    default: return 1;
    }
}

// The left length less one terminating unit of in_unit zero bytes; a value
// cut inside a unit keeps all its bytes.
tolva_uint32 LeftLength(SqlData& in_left, tolva_uint32 in_unit)
{
    tolva_uint32 length = in_left.GetLength();
    // Keeps the subtraction below from wrapping under zero; an empty value returns 0 here.
    if ((length < in_unit) || (0 != (length % in_unit)))
    {
        return length;
    }
    const tolva_byte* last = static_cast<const tolva_byte*>(in_left.GetBuffer()) + length - in_unit;
    for (tolva_uint32 i = 0; i < in_unit; ++i)
    {
        // Every byte of the unit must be zero: in little-endian UTF-16 "A" is 41 00, and its zero
        // byte belongs to the character.
        if (0 != last[i])
        {
            return length;
        }
    }
    // With a unit of 2, six bytes ending in four zeros give 4, so the earlier NUL stays.
    return length - in_unit;
}

} // namespace

template <bool WIDE>
bool ETConcatFunctorT<WIDE>::operator()(ETDataRequest& io_result)
{
    SqlData& left = *m_leftData.GetSqlData();
    const tolva_uint32 unit = WIDE ? EncodingUnit(left.GetMetadata()->GetEncoding()) : 1;
    SqlData& right = *m_rightData.GetSqlData();
    const tolva_uint32 leftLength = LeftLength(left, unit);
    // Widened before adding, as two 32-bit lengths could wrap to a small total.
    return m_builder.BuildPiece(io_result, tolva_uint64(leftLength) + right.GetLength(), [&](const auto& in_append) {
        // The right value follows only if appending the left returned true.
        in_append(left.GetBuffer(), leftLength) && in_append(right.GetBuffer(), right.GetLength());
    });
}

// The operator's body is in this source file, so both forms are instantiated here for other files
// to link against.
template class Tolva::VAZAziruz::ETConcatFunctorT<false>;
template class Tolva::VAZAziruz::ETConcatFunctorT<true>;
