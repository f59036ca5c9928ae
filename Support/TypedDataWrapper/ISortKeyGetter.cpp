// A sort-key getter for one column type.
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace Support {

namespace {

void ByteToBit(tolva_byte in_byte, char (&out_bits)[9])
{
    for (int i = 0; i < 8; ++i)
    {
        out_bits[i] = (in_byte & (0x80 >> i)) ? '1' : '0';
    }
    out_bits[8] = '\0';
}

} // namespace

bool ISortKeyGetter::GetSortKeyProperty(SortKeyProperties)
{
    return false;
}

bool ISortKeyGetter::RetrieveData(const void*, size_t, SqlData&, tolva_signed_native, tolva_signed_native)
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "NotImplYet", std::vector<tolva_wstring>()));
}

// Null-free keys spread every 7 bits of the key over one byte with the top
// bit set: no byte of the result is 00, so a 00 can end a key, and since the
// bits keep their order, memcmp orders the encoded keys as it ordered the
// raw ones. 7 key bytes take 8 encoded bytes; the last holds the bits left
// over, zero-filled.
size_t ISortKeyGetter::GetEncodeNullsBufferLength(const void* in_variableSortKeyBuffer, size_t in_length)
{
    // An empty value may come without a buffer.
    TOLVA_ASSERT(nullptr != in_variableSortKeyBuffer || 0 == in_length);
    return in_length * 8 / 7 + ((0 != in_length % 7) ? 1 : 0);
}

size_t ISortKeyGetter::EncodeNulls(const void* in_variableSortKeyBuffer, size_t in_length,
                                   void* out_nonNullSortKeyBuffer, size_t in_nonNullSortKeyBufferLength)
{
    // An empty key is just the terminator the caller appends.
    if (0 == in_length)
    {
        return 0;
    }
    TOLVA_ASSERT(in_variableSortKeyBuffer);
    TOLVA_ASSERT(out_nonNullSortKeyBuffer);
    TOLVA_ASSERT(in_nonNullSortKeyBufferLength >=
                 ISortKeyGetter::GetEncodeNullsBufferLength(in_variableSortKeyBuffer, in_length));
    const tolva_byte* curr = static_cast<const tolva_byte*>(in_variableSortKeyBuffer);
    const tolva_byte* end = curr + in_length;
    tolva_byte* currNonNullBuff = static_cast<tolva_byte*>(out_nonNullSortKeyBuffer);
    tolva_byte* endNonNullBuff = currNonNullBuff + in_nonNullSortKeyBufferLength;
    tolva_byte* start = currNonNullBuff;
    tolva_byte residue = 0;
    int residueSize = 0;
    while (curr < end || residueSize > 0)
    {
        TOLVA_ASSERT(residueSize >= 0 && residueSize <= 7);
        TOLVA_ASSERT(currNonNullBuff < endNonNullBuff);
        // residue holds the residueSize bits of earlier bytes not yet written,
        // at its top; each output byte takes them and the first 7 - residueSize
        // bits of the next input byte.
        tolva_byte out;
        tolva_byte in = 0;
        if (7 == residueSize || curr == end)
        {
            out = static_cast<tolva_byte>(0x80 | (residue >> 1));
            residue = 0;
            residueSize = 0;
        }
        else
        {
            in = *curr++;
            out = static_cast<tolva_byte>(0x80 | (residue >> 1) | (in >> (residueSize + 1)));
            residue = static_cast<tolva_byte>(in << (7 - residueSize));
            ++residueSize;
        }
        if (tolva_trace_enabled(4))
        {
            char b1[9], b2[9], b3[9];
            ByteToBit(in, b1);
            ByteToBit(residue, b2);
            ByteToBit(out, b3);
            tolva_trace(4, __func__, __FILE__, __LINE__, "Curr Byte [%s], Residue [%s], ResidueLength[%d], NonNullByte[%s]",
                        b1, b2, residueSize, b3);
        }
        *currNonNullBuff++ = out;
    }
    return static_cast<size_t>(currNonNullBuff - start);
}

size_t ISortKeyGetter::GetDecodeNullsBufferLength(const void* in_nonNullSortKeyBuffer, size_t in_length)
{
    TOLVA_ASSERT(nullptr != in_nonNullSortKeyBuffer || 0 == in_length);
    return in_length * 7 / 8;
}

size_t ISortKeyGetter::DecodeNulls(const void* in_nonNullSortKeyBuffer, size_t in_nonNullSortKeyBufferLength,
                                   void* out_variableSortKeyBuffer, size_t in_length)
{
    if (0 == in_nonNullSortKeyBufferLength)
    {
        return 0;
    }
    TOLVA_ASSERT(in_nonNullSortKeyBuffer);
    TOLVA_ASSERT(out_variableSortKeyBuffer);
    TOLVA_ASSERT(in_length >=
                 ISortKeyGetter::GetDecodeNullsBufferLength(in_nonNullSortKeyBuffer, in_nonNullSortKeyBufferLength));
    const tolva_byte* currNonNullBuff = static_cast<const tolva_byte*>(in_nonNullSortKeyBuffer);
    const tolva_byte* endNonNullBuff = currNonNullBuff + in_nonNullSortKeyBufferLength;
    tolva_byte* currBuff = static_cast<tolva_byte*>(out_variableSortKeyBuffer);
    tolva_byte* start = currBuff;
    tolva_byte* endBuff = currBuff + in_length;
    tolva_byte residue = 0;
    int residueSize = 0;
    while (true)
    {
        if (currNonNullBuff == endNonNullBuff)
        {
            if (0 == residueSize || 0 == residue)
            {
                break;
            }
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidArgument",
                                       std::vector<tolva_wstring>()));
        }
        TOLVA_ASSERT(currBuff <= endBuff);
        tolva_byte out;
        if (0 == residueSize)
        {
            const tolva_byte c1 = *currNonNullBuff++;
            TOLVA_ASSERT(currNonNullBuff != endNonNullBuff);
            const tolva_byte c2 = *currNonNullBuff++;
            out = static_cast<tolva_byte>(((c1 << 1) & 0xFF) | ((c2 >> 6) & 1));
            residue = static_cast<tolva_byte>(c2 << 2);
            residueSize = 6;
        }
        else
        {
            const tolva_byte c = *currNonNullBuff++;
            out = static_cast<tolva_byte>((((c << 1) & 0xFF) >> residueSize) | residue);
            residue = static_cast<tolva_byte>(c << (9 - residueSize));
            --residueSize;
        }
        TOLVA_ASSERT(currBuff < endBuff);
        *currBuff++ = out;
    }
    return static_cast<size_t>(currBuff - start);
}

} // namespace Support
} // namespace Tolva
