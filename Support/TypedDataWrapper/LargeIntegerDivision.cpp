// Quotient and remainder of large integers: Knuth's Algorithm D
// (TAOCP vol. 2, 4.3.1) on 32-bit digits, word-by-word for one-word divisors.
#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/LargeIntegerErrors.h"

#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Divides and takes remainders of large integers, with both results coming from one shared
// routine. The operators reject a zero divisor, then hand their operands to DivMod, which settles
// a dividend smaller than the divisor at once, runs plain long division for a one-word divisor and
// leaves longer divisors to KnuthsDivision. Results are built in locals and copied into the object
// last, so dividing a value by itself reads intact operands.
int LeadingZeros(tolva_uint32 in_word)
{
    return (0 == in_word) ? 32 : __builtin_clz(in_word);
}

// u has m + n words, v has n >= 2 words with a non-zero top word.
// Writes m + 1 quotient words and, when asked, n remainder words.
void KnuthsDivision(tolva_uint32* out_quotient, tolva_uint32* out_remainder, const tolva_uint32* in_dividend,
                    const tolva_uint32* in_divisor, int in_dividendLen, int in_divisorLen)
{
    // The scratch arrays below have fixed sizes, so a longer input would write past their ends.
    if (in_dividendLen > static_cast<int>(WORD_ARRAY_SIZE))
    {
        TOLVA_ABORT("Invalid dividend length: %i", in_dividendLen);
    }
    if (in_divisorLen > static_cast<int>(WORD_ARRAY_SIZE))
    {
        TOLVA_ABORT("Invalid divisor length: %i", in_divisorLen);
    }
    const int n = in_divisorLen;
    const int m = in_dividendLen - n;
    TOLVA_ASSERT(n >= 2 && m >= 0 && 0 != in_divisor[n - 1]);
    const tolva_uint64 b = tolva_uint64(1) << 32;

    // Shifting both operands left by s sets the divisor's top bit and leaves the quotient
    // unchanged; a top word of 0x00010000 gives s = 15 and becomes 0x80000000. Without that bit
    // the digit estimates below could be far too large.
    const int s = LeadingZeros(in_divisor[n - 1]);
    tolva_uint32 vn[WORD_ARRAY_SIZE];
    tolva_uint32 un[WORD_ARRAY_SIZE + 1];
    for (int i = n - 1; i > 0; --i)
    {
        // The lower word is widened to 64 bits because s can be 0, and shifting a 32-bit word by
        // 32 is undefined; widened, it yields 0.
        vn[i] = (in_divisor[i] << s) | static_cast<tolva_uint32>((static_cast<tolva_uint64>(in_divisor[i - 1])) >> (32 - s));
    }
    vn[0] = in_divisor[0] << s;
    // The shift can push bits out of the top dividend word, so un has one word more than the
    // dividend.
    un[m + n] = static_cast<tolva_uint32>(static_cast<tolva_uint64>(in_dividend[m + n - 1]) >> (32 - s));
    for (int i = m + n - 1; i > 0; --i)
    {
        un[i] = (in_dividend[i] << s) | static_cast<tolva_uint32>(static_cast<tolva_uint64>(in_dividend[i - 1]) >> (32 - s));
    }
    un[0] = in_dividend[0] << s;

    for (int j = m; j >= 0; --j)
    {
        const tolva_uint64 top = (static_cast<tolva_uint64>(un[j + n]) << 32) | un[j + n - 1];
        tolva_uint64 qhat = top / vn[n - 1];
        tolva_uint64 rhat = top % vn[n - 1];
        // The divisor's second word corrects the estimate, leaving it at most one too large.
        // Testing qhat >= b first keeps the product within 64 bits.
        while (qhat >= b || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2]))
        {
            --qhat;
            rhat += vn[n - 1];
            // Once rhat reaches b, rhat << 32 would no longer fit, and the test could not succeed
            // anyway.
            if (rhat >= b)
            {
                break;
            }
        }
        tolva_int64 borrow = 0;
        tolva_int64 t = 0;
        for (int i = 0; i < n; ++i)
        {
            const tolva_uint64 p = qhat * vn[i];
            t = static_cast<tolva_int64>(un[i + j]) - borrow - static_cast<tolva_int64>(p & 0xFFFFFFFFu);
            un[i + j] = static_cast<tolva_uint32>(t);
            // A negative t makes t >> 32 negative, which raises the borrow: 0 minus a low half of
            // 1 stores 0xFFFFFFFF and adds 1 to the high half of p.
            borrow = static_cast<tolva_int64>(p >> 32) - (t >> 32);
        }
        t = static_cast<tolva_int64>(un[j + n]) - borrow;
        un[j + n] = static_cast<tolva_uint32>(t);
        // Still negative means qhat was one too large, so one divisor is added back. The final
        // carry out of the top word cancels the borrow and is dropped.
        if (t < 0)
        {
            --qhat;
            tolva_uint64 carry = 0;
            for (int i = 0; i < n; ++i)
            {
                const tolva_uint64 sum = static_cast<tolva_uint64>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<tolva_uint32>(sum);
                carry = sum >> 32;
            }
            un[j + n] = static_cast<tolva_uint32>(un[j + n] + carry);
        }
        if (nullptr != out_quotient)
        {
            out_quotient[j] = static_cast<tolva_uint32>(qhat);
        }
    }
    // What is left in un is the remainder times 2^s, so it is shifted back down.
    if (nullptr != out_remainder)
    {
        for (int i = 0; i < n - 1; ++i)
        {
            out_remainder[i] =
                (un[i] >> s) | static_cast<tolva_uint32>((static_cast<tolva_uint64>(un[i + 1]) << (32 - s)));
        }
        out_remainder[n - 1] = un[n - 1] >> s;
    }
}

// Quotient and remainder of a by d (d non-zero); either output may be null.
void DivMod(const LargeInteger& in_a, const LargeInteger& in_d, LargeInteger* out_q, LargeInteger* out_r)
{
    if (in_a.Compare(in_d) < 0)
    {
        if (out_q) out_q->Clear();
        if (out_r) *out_r = in_a;
        return;
    }
    if (1 == in_d.GetWordCount())
    {
        LargeInteger q(in_a);
        const tolva_uint32 divisor = in_d.GetWords()[0];
        tolva_uint64 rem = 0;
        tolva_uint32 words[WORD_ARRAY_SIZE] = {};
        for (int i = in_a.GetWordCount() - 1; i >= 0; --i)
        {
            // rem stays below the divisor, so each quotient digit fits in 32 bits. For 2^32 + 5
            // divided by 10, the top word gives digit 0 and rem 1, the next gives 429496730 and
            // rem 1.
            const tolva_uint64 cur = (rem << 32) | in_a.GetWords()[i];
            words[i] = static_cast<tolva_uint32>(cur / divisor);
            rem = cur % divisor;
        }
        if (out_q) *out_q = LargeInteger(words, in_a.GetWordCount());
        if (out_r) *out_r = LargeInteger(static_cast<tolva_uint32>(rem));
        return;
    }
    tolva_uint32 q[WORD_ARRAY_SIZE] = {};
    tolva_uint32 r[WORD_ARRAY_SIZE] = {};
    KnuthsDivision(q, r, in_a.GetWords(), in_d.GetWords(), in_a.GetWordCount(), in_d.GetWordCount());
    // The quotient has m + 1 words, and the top one may be zero.
    if (out_q) *out_q = LargeInteger(q, static_cast<tolva_uint16>(in_a.GetWordCount() - in_d.GetWordCount() + 1));
    if (out_r) *out_r = LargeInteger(r, in_d.GetWordCount());
}

} // namespace

LargeInteger& LargeInteger::operator/=(const LargeInteger& in_rhs)
{
    // DivMod does not test for zero itself, so this must come first; the value is still unchanged
    // when it throws.
    if (in_rhs.IsZero())
    {
        LargeIntegerErrors::ThrowInvalidArgument("Divide", __LINE__);
    }
    LargeInteger quotient;
    DivMod(*this, in_rhs, &quotient, nullptr);
    return Copy(quotient);
}

LargeInteger& LargeInteger::operator/=(tolva_uint32 in_rhs)
{
    return *this /= LargeInteger(in_rhs);
}

LargeInteger& LargeInteger::operator/=(tolva_uint64 in_rhs)
{
    return *this /= LargeInteger(in_rhs);
}

LargeInteger& LargeInteger::operator%=(const LargeInteger& in_rhs)
{
    if (in_rhs.IsZero())
    {
        LargeIntegerErrors::ThrowInvalidArgument("Modulus", __LINE__);
    }
    LargeInteger remainder;
    DivMod(*this, in_rhs, nullptr, &remainder);
    return Copy(remainder);
}

// Widening the operand leaves the zero check to the LargeInteger overload.
LargeInteger& LargeInteger::operator%=(tolva_uint32 in_rhs)
{
    return *this %= LargeInteger(in_rhs);
}

LargeInteger& LargeInteger::operator%=(tolva_uint64 in_rhs)
{
    return *this %= LargeInteger(in_rhs);
}

} // namespace Support
} // namespace Tolva
