// Typed join keys: their hashers, seeds and comparators.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinKeys.h"

#include "DSI/Client/DSIBinaryHasher.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtRNG.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <sqlext.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const JOIN_KEYS_UNIT = "ETree/Relational/JoinAlgorithms/JoinKeys";

// The byte width of a floating type's values, 0 for any other type.
tolva_int16 FloatingWidth(const SqlTypeMetadata& in_type)
{
    switch (in_type.GetSqlType())
    {
    case SQL_REAL: return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE: return 8;
    default: return 0;
    }
}

// Whether values of the type are equal exactly when their bytes are, under
// the engine's own comparator (the provider's may see it otherwise).
bool IsByteComparable(const SqlTypeMetadata& in_type, const ETColumnKey& in_key)
{
    // Without an encoding even an integer key goes through the comparator when its bytes differ,
    // and cannot be direct.
    if (0 == in_key.m_encoding)
    {
        return false;
    }
    switch (in_type.GetSqlType())
    {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return true;
    default: return false;
    }
}

// Seeds of later generations: every key's seed moves by the same odd step.
tolva_uint32 SeedOf(tolva_uint32 in_seed, tolva_uint32 in_generation)
{
    // Generation 0 leaves the seed as it is. The sum wraps at 32 bits, and as the step is odd, no
    // two generations share a seed for the same key.
    return in_seed + in_generation * 0x9E3779B9u;
}

} // namespace

JoinKeys::JoinKeys(AutoVector<SqlTypeMetadata>& io_types, AutoVector<DSIColumnMetadata>& io_columnMetadata,
                   DSIExtCustomBehaviorProvider* in_provider)
    : m_combiner(new DSIBinaryHasher())
{
    // Checked before anything is released, so a mismatch throws with both vectors still whole.
    if (io_types.empty() || (io_types.size() != io_columnMetadata.size()))
    {
        SETHROW_INVALID_ARG(JOIN_KEYS_UNIT);
    }
    std::mt19937 generator = DSIExtRNG::GetRandomlySeededGenerator();
    std::vector<ETColumnKeyInfo> keyInfos;
    for (size_t i = 0; i < io_types.size(); ++i)
    {
        SqlTypeMetadata* type = io_types.Release(i);
        DSIColumnMetadata* columnMetadata = io_columnMetadata.Release(i);
        // The column takes over both objects; type stays usable below because m_columns keeps the
        // column.
        m_columns.push_back(new DSIResultSetColumn(type, columnMetadata));
        IColumn& column = *m_columns.back();
        if (!IsHashable(column))
        {
            SETHROW_INVALID_ARG(JOIN_KEYS_UNIT);
        }
        m_seeds.push_back(static_cast<tolva_uint32>(generator()));
        m_floatingWidth.push_back(FloatingWidth(*type));
        // A floating key gets a null hasher, and HashOne must test the width before it touches
        // this entry.
        m_hashers.emplace_back((0 == m_floatingWidth.back()) ? column.CreateHasher(m_seeds.back()).Detach() : nullptr);
        TOLVA_ASSERT((0 != m_floatingWidth.back()) || m_hashers.back());
        keyInfos.emplace_back(static_cast<tolva_uint16>(i), type, column.GetCollation(), true);
    }
    m_values.resize(m_columns.size());
    // Key i of the set is column i, which the loop below and CompareEqual rely on. The equality
    // modes wait for this set because they depend on the encoding it gives each key.
    m_keySet.reset(new ETKeySet(keyInfos, in_provider, 0));
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        const SqlTypeMetadata& type = *m_columns[i]->GetMetadata();
        m_equality.push_back(IsByteComparable(type, m_keySet->GetKeys()[i])
                                 ? Equality::BYTES
                                 : ((0 == m_floatingWidth[i]) ? Equality::BYTES_FIRST : Equality::COMPARATOR));
    }
    // Two integer keys are not direct: a tag holds one value, and both would have to agree.
    m_direct = (1 == m_equality.size()) && (Equality::BYTES == m_equality[0]);
}

// Defined here, where ETKeySet is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
JoinKeys::~JoinKeys()
{
}

bool JoinKeys::IsHashable(IColumn& in_column)
{
    SqlTypeMetadata* type = in_column.GetMetadata();
    if ((nullptr == type) || type->IsLOBType())
    {
        return false;
    }
    if ((0 != FloatingWidth(*type)) && (0 == type->GetUserDataType()))
    {
        return true;
    }
    // The hasher is made only to see whether the type has one, and is dropped at once.
    return !in_column.CreateHasher(0).IsNull();
}

void JoinKeys::SetSeeds(const std::vector<tolva_uint32>& in_seeds)
{
    if (in_seeds.size() != m_seeds.size())
    {
        SETHROW_INVALID_ARG(JOIN_KEYS_UNIT);
    }
    // Hash reads the seeds on each call, so rows hashed before this no longer match rows hashed
    // after it. Set them before the first row.
    m_seeds = in_seeds;
}

SqlTypeMetadata* JoinKeys::GetType(size_t in_key) const
{
    return m_columns[in_key]->GetMetadata();
}

tolva_uint64 JoinKeys::HashOne(size_t in_key, const tolva_byte* in_value, tolva_uint32 in_length,
                               tolva_uint32 in_seed)
{
    const tolva_int16 width = m_floatingWidth[in_key];
    if (0 == width)
    {
        IHasher& hasher = *m_hashers[in_key];
        // One hasher serves all generations, so it is seeded anew for each value.
        hasher.Seed(in_seed);
        return hasher.Hash(in_value, in_length);
    }
    // Equal numbers hash alike: -0 as 0, one NaN.
    double number = 0;
    // A REAL is widened to a double, so both widths hash the same 8 bytes. memcpy is used because
    // the value may not be aligned. A value shorter than its width leaves the number at 0.
    if ((4 == width) && (in_length >= sizeof(float)))
    {
        float single = 0;
        std::memcpy(&single, in_value, sizeof(single));
        number = single;
    }
    else if (in_length >= sizeof(double))
    {
        std::memcpy(&number, in_value, sizeof(number));
    }
    // The test is true for -0 as well, and the assignment then clears its sign bit. NaN equals
    // nothing, itself included, so it needs isnan.
    if (0.0 == number)
    {
        number = 0.0;
    }
    else if (std::isnan(number))
    {
        number = std::numeric_limits<double>::quiet_NaN();
    }
    m_combiner->Seed(in_seed);
    return m_combiner->Hash(reinterpret_cast<const tolva_byte*>(&number), sizeof(number));
}

tolva_uint64 JoinKeys::Hash(const tolva_byte* const* in_values, const tolva_uint32* in_lengths,
                            tolva_uint32 in_generation)
{
    const size_t count = m_columns.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The value hashes go to a member buffer, and the hashers hold their seeds, so calls on
        // one object must not overlap.
        m_values[i] = HashOne(i, in_values[i], in_lengths[i], SeedOf(m_seeds[i], in_generation));
    }
    if (1 == count)
    {
        return m_values[0];
    }
    // Seeded only after the loop, because HashOne uses the same combiner for floating keys. Three
    // keys are combined as 24 bytes, in key order.
    m_combiner->Seed(SeedOf(0, in_generation));
    return m_combiner->Hash(reinterpret_cast<const tolva_byte*>(m_values.data()),
                            static_cast<tolva_uint32>(count * sizeof(tolva_uint64)));
}

bool JoinKeys::CompareEqual(size_t in_key, const tolva_byte* in_left, tolva_uint32 in_leftLength,
                            const tolva_byte* in_right, tolva_uint32 in_rightLength) const
{
    const ICellComparator* comparator = m_keySet->GetKeys()[in_key].m_cellComparator;
    return 0 == comparator->Compare(in_left, in_leftLength, in_right, in_rightLength);
}
