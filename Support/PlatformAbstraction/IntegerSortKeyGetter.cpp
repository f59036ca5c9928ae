// Byte-comparable keys of integers: big-endian, the sign bit inverted for signed values.
#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"

#include <type_traits>

namespace Tolva {
namespace Support {

namespace {

// Fills the key from its last byte to its first, taking the low byte of the value each time, so
// out_key[0] ends up the most significant: the 16-bit value 0x1234 gives 12 34. The size argument
// has no name and is not read, so out_key must have room for sizeof(T) bytes.
template <typename T>
void GetUIntByteBuffer(T in_value, tolva_byte* out_key, tolva_uint16)
{
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
    {
        out_key[i] = static_cast<tolva_byte>(in_value);
        // Two shifts by 4 bring the next higher byte down; a one-byte value becomes 0 here and the
        // loop ends.
        in_value = static_cast<T>(in_value >> 4 >> 4);
    }
}

// The inverse of GetUIntByteBuffer: reads exactly sizeof(T) bytes, the first one as the most
// significant, so 12 34 gives 0x1234 again.
template <typename T>
void LoadUIntByteBuffer(T& out_value, const tolva_byte* in_key, tolva_int16)
{
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
    {
        value = static_cast<T>((value << 4 << 4) | in_key[i]);
    }
    out_value = value;
}

// The signed value plus 2^(width-1), modulo 2^width.
template <typename S>
typename std::make_unsigned<S>::type Biased(S in_value)
{
    typedef typename std::make_unsigned<S>::type U;
    // Flipping the top bit moves the negative values below the others in unsigned order. For
    // tolva_int8, -128 becomes 0x00, -1 becomes 0x7F, 0 becomes 0x80 and 127 becomes 0xFF.
    return static_cast<U>(static_cast<U>(in_value) ^ (U(1) << (8 * sizeof(S) - 1)));
}

// Undoes Biased, since flipping the same bit twice restores it: the one-byte key 0x7F becomes
// 0xFF, which is -1 as tolva_int8.
template <typename S>
S Unbiased(typename std::make_unsigned<S>::type in_key)
{
    typedef typename std::make_unsigned<S>::type U;
    return static_cast<S>(static_cast<U>(in_key ^ (U(1) << (8 * sizeof(S) - 1))));
}

} // namespace

// Defines the writer and the reader of one signed type. The two must stay a pair: bias then store,
// load then unbias.
#define TOLVA_SIGNED_KEY(Name, S)                                                                               \
    void IntegerSortKeyGetter::GetSortKeyFromTolva##Name(S in_value, tolva_byte* out_key, tolva_uint16 in_size)   \
    {                                                                                                           \
        GetUIntByteBuffer(Biased(in_value), out_key, in_size);                                                  \
    }                                                                                                           \
    void IntegerSortKeyGetter::GetTolva##Name##FromSortKey(S& out_value, const tolva_byte* in_key,               \
                                                           tolva_uint16 in_size)                                 \
    {                                                                                                           \
        std::make_unsigned<S>::type key;                                                                        \
        LoadUIntByteBuffer(key, in_key, static_cast<tolva_int16>(in_size));                                     \
        out_value = Unbiased<S>(key);                                                                           \
    }

// Unsigned values already order by their bytes once these are big-endian, so neither direction has
// a bias step.
#define TOLVA_UNSIGNED_KEY(Name, U)                                                                             \
    void IntegerSortKeyGetter::GetSortKeyFromTolva##Name(U in_value, tolva_byte* out_key, tolva_uint16 in_size)   \
    {                                                                                                           \
        GetUIntByteBuffer(in_value, out_key, in_size);                                                          \
    }                                                                                                           \
    void IntegerSortKeyGetter::GetTolva##Name##FromSortKey(U& out_value, const tolva_byte* in_key,               \
                                                           tolva_uint16 in_size)                                 \
    {                                                                                                           \
        LoadUIntByteBuffer(out_value, in_key, static_cast<tolva_int16>(in_size));                               \
    }

// One line for each pair declared in the header. Bit takes the unsigned one-byte path, so its
// value is stored as given and not reduced to 0 or 1.
TOLVA_SIGNED_KEY(Int8, tolva_int8)
TOLVA_SIGNED_KEY(Int16, tolva_int16)
TOLVA_SIGNED_KEY(Int32, tolva_int32)
TOLVA_SIGNED_KEY(Int64, tolva_int64)
TOLVA_UNSIGNED_KEY(UInt8, tolva_uint8)
TOLVA_UNSIGNED_KEY(UInt16, tolva_uint16)
TOLVA_UNSIGNED_KEY(UInt32, tolva_uint32)
TOLVA_UNSIGNED_KEY(UInt64, tolva_uint64)
TOLVA_UNSIGNED_KEY(Bit, tolva_uint8)

#undef TOLVA_SIGNED_KEY
#undef TOLVA_UNSIGNED_KEY

} // namespace Support
} // namespace Tolva
