// The equality keys of a hash join: for each key the type both sides are
// read and compared in (the comparison's own type, so that an INTEGER meets
// a BIGINT as a BIGINT and never through a double) with its collation, the
// hasher the column of that type gives (character keys hash by their
// collation, so that keys the collation finds equal hash alike) and the
// comparator of the engine's key sets. Floating keys, which have no column
// hasher, hash their value with -0 as 0 and every NaN alike. The seeds are
// drawn at random once per join; generation g reseeds every hasher, for
// rows whose 64 hash bits have all been used to split them.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/TypedDataWrapper/IHasher.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {
class IColumn;
} // namespace DSI
namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class ETKeySet;

class JoinKeys
{
public:
    // One type and one column metadata record per key, taken out of the
    // vectors. A long-data key, a type with neither a hasher nor a
    // floating representation, or vectors of different lengths throw
    // SEInvalidArgumentException. The provider (may be null) gives the data
    // store's comparators.
    JoinKeys(Support::AutoVector<Support::SqlTypeMetadata>& io_types,
             Support::AutoVector<DSI::DSIColumnMetadata>& io_columnMetadata, DSIExtCustomBehaviorProvider* in_provider);
    ~JoinKeys();
    JoinKeys(const JoinKeys&) = delete;
    JoinKeys& operator=(const JoinKeys&) = delete;

    // Whether a value of the type can be a hash key.
    static bool IsHashable(DSI::IColumn& in_column);

    size_t GetCount() const { return m_columns.size(); }
    Support::SqlTypeMetadata* GetType(size_t in_key) const;

    // The hash of a row's key values (bytes and length of each, none NULL)
    // with the seeds of generation in_generation.
    tolva_uint64 Hash(const tolva_byte* const* in_values, const tolva_uint32* in_lengths, tolva_uint32 in_generation);
    // Whether two values of key in_key are equal in its type and collation.
    bool AreEqual(size_t in_key, const tolva_byte* in_left, tolva_uint32 in_leftLength, const tolva_byte* in_right,
                  tolva_uint32 in_rightLength) const
    {
        const bool sameBytes = (in_leftLength == in_rightLength) && (0 == std::memcmp(in_left, in_right, in_leftLength));
        switch (m_equality[in_key])
        {
        case Equality::BYTES: return sameBytes;
        case Equality::BYTES_FIRST: return sameBytes || CompareEqual(in_key, in_left, in_leftLength, in_right, in_rightLength);
        default: return CompareEqual(in_key, in_left, in_leftLength, in_right, in_rightLength);
        }
    }
    // One integer key under the engine's comparator: its value itself
    // tells rows apart (DirectTag), with no look at the rows' records.
    bool IsDirect() const { return m_direct; }
    static tolva_uint64 DirectTag(const tolva_byte* in_value, tolva_uint32 in_length)
    {
        tolva_uint64 tag = 0;
        std::memcpy(&tag, in_value, (in_length < sizeof(tag)) ? in_length : sizeof(tag));
        return tag;
    }

    // The seeds of generation 0, one per key; a test that must know where
    // rows go sets those of another set of keys.
    const std::vector<tolva_uint32>& GetSeeds() const { return m_seeds; }
    void SetSeeds(const std::vector<tolva_uint32>& in_seeds);

private:
    // How a key's values are found equal: by their bytes alone (integers
    // under the engine's comparator), by equal bytes first and else the
    // comparator (equal bytes are equal under any collation), or by the
    // comparator only (floating values: -0 and 0).
    enum class Equality
    {
        BYTES,
        BYTES_FIRST,
        COMPARATOR
    };

    bool CompareEqual(size_t in_key, const tolva_byte* in_left, tolva_uint32 in_leftLength, const tolva_byte* in_right,
                      tolva_uint32 in_rightLength) const;
    tolva_uint64 HashOne(size_t in_key, const tolva_byte* in_value, tolva_uint32 in_length, tolva_uint32 in_seed);

    Support::AutoVector<DSI::IColumn> m_columns;
    // Null for a floating key.
    std::vector<std::unique_ptr<Support::IHasher>> m_hashers;
    std::vector<tolva_int16> m_floatingWidth;
    std::vector<Equality> m_equality;
    bool m_direct = false;
    std::vector<tolva_uint32> m_seeds;
    std::unique_ptr<Support::IHasher> m_combiner;
    std::vector<tolva_uint64> m_values;
    std::unique_ptr<ETKeySet> m_keySet;
};

} // namespace VAZAziruz
} // namespace Tolva
