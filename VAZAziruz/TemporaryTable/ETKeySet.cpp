/*
 * Turns a list of key column descriptions into comparators and, where the types allow it, into a
 * byte form in which a composite key can be compared as a whole. The constructor fills m_keys in
 * order of significance, and PrepareCellComparators settles m_isNormalizable once all keys are
 * known. EncodeKey is meant to be called for one key after another with the same buffer and
 * position, so that the bytes line up in key order. Keys made from column descriptions own their
 * comparators while a bookmark key borrows its own; Clear tells them apart by m_ownsComparator.
 */
#include "VAZAziruz/TemporaryTable/ETKeySet.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/TemporaryTable/ETCellComparatorRule.h"
#include "VAZAziruz/TemporaryTable/ETNormalizedKey.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_KEY_SET_UNIT = "TemporaryTable/ETKeySet";

} // namespace

ETKeySet::ETKeySet(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                   tolva_uint32 in_nullCollation)
{
    try
    {
        PrepareCellComparators(in_keys, in_provider, in_nullCollation);
    }
    catch (...)
    {
        // The destructor doesn't run for an object whose constructor throws, so the comparators
        // already stored are deleted here.
        Clear();
        throw;
    }
}

ETKeySet::ETKeySet(const IBookmarkComparator* in_comparator, tolva_uint16 in_bookmarkColumn)
{
    if (nullptr == in_comparator)
    {
        SETHROW_INVALID_ARG(ET_KEY_SET_UNIT);
    }
    // The first flag leaves the comparator with its owner. m_isNormalizable keeps its default, so
    // IsNormalizable reports false for a bookmark key.
    m_keys.push_back(ETColumnKey(in_bookmarkColumn, in_comparator, false, true, true));
}

ETKeySet::~ETKeySet()
{
    Clear();
}

void ETKeySet::Clear()
{
    for (ETColumnKey& key : m_keys)
    {
        if (key.m_ownsComparator)
        {
            delete key.m_cellComparator;
        }
    }
    m_keys.clear();
}

void ETKeySet::EncodeKey(const ETColumnKey& in_key, const tolva_byte* in_data, tolva_byte* io_bytes,
                         tolva_uint32& io_position)
{
    const tolva_uint32 width = in_key.m_encodedWidth;
    // NULL before or after every value: the placement byte decides alone.
    if (nullptr == in_data)
    {
        // A value has placement byte 1, so 0 sorts before it and 2 after it. The zeroed value
        // bytes make all NULLs of a key encode alike.
        io_bytes[io_position] = in_key.m_nullsFirst ? 0 : 2;
        std::memset(io_bytes + io_position + 1, 0, width);
        io_position += 1 + width;
        return;
    }
    io_bytes[io_position] = 1;
    tolva_uint64 value = 0;
    const tolva_uint64 topBit = tolva_uint64(1) << (8 * width - 1);
    // Shifting a 64-bit value by 64 is undefined, so width 8 gets its mask separately. Width 4
    // gives 0xFFFFFFFF.
    const tolva_uint64 mask = (8 == width) ? ~tolva_uint64(0) : ((tolva_uint64(1) << (8 * width)) - 1);
    switch (in_key.m_encoding)
    {
    case ETCellComparatorRule::UNSIGNED_INTEGER:
    case ETCellComparatorRule::SIGNED_INTEGER:
        std::memcpy(&value, in_data, width);
        if (ETCellComparatorRule::SIGNED_INTEGER == in_key.m_encoding)
        {
            // Flipping the sign bit puts negatives below the rest in unsigned order: in 4 bytes,
            // -1 turns from 0xFFFFFFFF into 0x7FFFFFFF and 0 into 0x80000000.
            value ^= topBit;
        }
        break;
    case ETCellComparatorRule::FLOATING:
        if (4 == width)
        {
            float number;
            std::memcpy(&number, in_data, 4);
            // One NaN after +infinity, one zero for both signs.
            number = std::isnan(number) ? std::numeric_limits<float>::quiet_NaN() : ((0 == number) ? 0.0f : number);
            tolva_uint32 bits;
            std::memcpy(&bits, &number, 4);
            value = bits;
        }
        else
        {
            double number;
            std::memcpy(&number, in_data, 8);
            number = std::isnan(number) ? std::numeric_limits<double>::quiet_NaN() : ((0 == number) ? 0.0 : number);
            std::memcpy(&value, &number, 8);
        }
        // Negatives are inverted because a larger magnitude must sort lower; the others only get
        // the top bit. So -1.0f (0xBF800000) becomes 0x407FFFFF and 1.0f (0x3F800000) becomes
        // 0xBF800000.
        value = (0 != (value & topBit)) ? (~value & mask) : (value | topBit);
        break;
    default: TOLVA_ASSERT(false);
    }
    if (!in_key.m_isAscending)
    {
        // Reverses the order of the values only. The placement byte stays, since m_nullsFirst
        // already takes the direction into account.
        value = ~value & mask;
    }
    for (tolva_uint32 i = 0; i < width; ++i)
    {
        // The most significant byte goes first, so comparing bytes from the left ranks keys like
        // their values.
        io_bytes[io_position + 1 + i] = static_cast<tolva_byte>(value >> (8 * (width - 1 - i)));
    }
    io_position += 1 + width;
}

bool ETKeySet::IsValidNullCollation(tolva_uint32 in_nullCollation)
{
    switch (in_nullCollation)
    {
    case SQL_NC_HIGH:
    case SQL_NC_LOW:
    case SQL_NC_START:
    case SQL_NC_END: return true;
    default: return false;
    }
}

bool ETKeySet::NullsFirst(tolva_uint32 in_nullCollation, bool in_isAscending)
{
    // High NULLs count as larger than every value, so they come last ascending and first
    // descending; low is the mirror image. Start and end ignore the direction.
    return (SQL_NC_START == in_nullCollation) || (in_isAscending && (SQL_NC_LOW == in_nullCollation)) ||
           (!in_isAscending && (SQL_NC_HIGH == in_nullCollation));
}

void ETKeySet::PrepareCellComparators(const std::vector<ETColumnKeyInfo>& in_keys,
                                      DSIExtCustomBehaviorProvider* in_provider, tolva_uint32 in_nullCollation)
{
    if (!IsValidNullCollation(in_nullCollation) || in_keys.empty())
    {
        SETHROW_INVALID_ARG(ET_KEY_SET_UNIT);
    }
    m_keys.reserve(in_keys.size());
    for (const ETColumnKeyInfo& info : in_keys)
    {
        if (nullptr == info.m_metadata)
        {
            SETHROW_INVALID_ARG(ET_KEY_SET_UNIT);
        }
        bool isCustom = false;
        AutoPtr<ICellComparator> comparator = ETCellComparatorRule::Create(
            *info.m_metadata, info.m_collation, in_provider, ETCellComparatorRule::FOR_KEY_SET, &isCustom);
        ETColumnKey key(info.m_column, comparator.Get(), true, info.m_isAscending,
                        NullsFirst(in_nullCollation, info.m_isAscending));
        if (!isCustom)
        {
            // A custom comparator may order cells in its own way, which the byte form couldn't
            // reproduce, so such a key gets no encoding here.
            key.m_encoding = ETCellComparatorRule::EncodingOf(*info.m_metadata, key.m_encodedWidth);
        }
        m_keys.push_back(key);
        // The AutoPtr lets go only once m_keys holds the key, so a throwing push_back still frees
        // the comparator.
        comparator.Detach();
    }
    tolva_uint32 width = 0;
    m_isNormalizable = true;
    for (const ETColumnKey& key : m_keys)
    {
        m_isNormalizable = m_isNormalizable && (ETCellComparatorRule::NOT_ENCODABLE != key.m_encoding);
        // Each key takes its placement byte plus its value: a 4-byte and an 8-byte key need 5 + 9
        // = 14 bytes.
        width += 1 + key.m_encodedWidth;
    }
    m_isNormalizable = m_isNormalizable && (width <= ETNormalizedKey::CAPACITY);
}
