// Applies a key set to two rows: whether the first sorts before the second
// (a strict weak ordering, for standard sorts and heaps) or whether the two
// are equal on every key (NULLs equal; direction and NULL placement play no
// part). The rows come from two row buffers of one row layout, from row
// blocks (rows by table-wide number) or from two vectors of value holders
// (rows 0 and 1). Cells are read where they lie; nothing is allocated.
// Small and copyable: sorting routines take it by value.
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/TemporaryTable/ETNormalizedKey.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support
namespace DSI {
class RowBlock;
class RowProperties;
} // namespace DSI

namespace VAZAziruz {

class ETKeySet;
class ICellComparator;
struct ETColumnKey;

// Where a table keeps only the first bytes of long values in its rows, it
// compares two rows' whole values once their kept prefixes are equal and
// both as long as the prefix can be; rows by number in row blocks.
class ETLongKeyResolver
{
public:
    virtual ~ETLongKeyResolver() {}

    virtual bool IsLongKey(tolva_uint16 in_column) const = 0;
    virtual tolva_uint32 GetPrefixLength() const = 0;
    // The comparator's answer over the two whole values.
    virtual tolva_int32 CompareWhole(const ICellComparator& in_comparator, tolva_uint16 in_column,
                                     DSI::RowBlock& in_leftBlock, tolva_uint64 in_leftRow, DSI::RowBlock& in_rightBlock,
                                     tolva_uint64 in_rightRow) = 0;
};

class ETRowComparator
{
public:
    ETRowComparator();
    // Row buffers laid out by in_rowProperties (borrowed).
    explicit ETRowComparator(const DSI::RowProperties& in_rowProperties);
    explicit ETRowComparator(const ETKeySet& in_keySet);

    void SetKeySet(const ETKeySet& in_keySet);
    // Row-block comparisons of long keys go on to the whole values through
    // it (borrowed; null: the stored bytes decide).
    void SetLongKeyResolver(ETLongKeyResolver* in_resolver) { m_longKeyResolver = in_resolver; }
    bool IsKeySetSet() const { return nullptr != m_keySet; }
    const ETKeySet* GetKeySet() const { return m_keySet; }

    // Rows by number: the left row in in_left, the right one in in_right.
    void SetData(DSI::RowBlock* in_left, DSI::RowBlock* in_right);
    // Both rows in one block.
    void SetData(DSI::RowBlock* in_block);
    // Rows 0 and 1 as value holders, one per column.
    void SetData(std::vector<Support::SqlData*>* in_left, std::vector<Support::SqlData*>* in_right);

    // Row buffers.
    bool operator()(const tolva_byte* in_rowBuffer1, const tolva_byte* in_rowBuffer2) const;
    bool AreEqual(const tolva_byte* in_rowBuffer1, const tolva_byte* in_rowBuffer2) const;
    // Row in_row0 of the left source against row in_row1 of the right one.
    bool operator()(tolva_uint64 in_row0, tolva_uint64 in_row1) const;
    bool AreEqual(tolva_uint64 in_row0, tolva_uint64 in_row1) const;

    // Whether the key set has a normalized-key form (then equal normalized
    // keys mean rows equal on the keys, and their order is the key order).
    bool IsNormalizable() const;
    // The normalized key of a row of a block.
    ETNormalizedKey NormalizedKeyOf(DSI::RowBlock& in_block, tolva_uint64 in_row) const;

    // The cell's bytes and length, null for NULL.
    const tolva_byte* GetCellData(tolva_uint32& out_length, tolva_uint16 in_column, tolva_uint64 in_row,
                                  bool in_left) const;

private:
    struct RowBufferDataGetter;
    struct RowBlockDataGetter;
    struct RowBlockBufferGetter;

    // Whether both rows lie in uncompressed blocks, whose cells are read
    // straight from the row buffers; checks the keys against the layout once.
    bool InRowBuffers(tolva_uint64 in_row0, tolva_uint64 in_row1, const tolva_byte*& out_left,
                      const tolva_byte*& out_right) const;
    // The keys must lie in the layout ("SwapInvalidColumnNum"); checked once per layout.
    void CheckLayout(const DSI::RowProperties& in_layout) const;

    template <typename Getter>
    bool Compare(const Getter& in_getter) const;
    template <typename Getter>
    bool CompareForEquality(const Getter& in_getter) const;

    DSI::RowBlock* m_data0;
    DSI::RowBlock* m_data1;
    std::vector<Support::SqlData*>* m_sqlData0;
    std::vector<Support::SqlData*>* m_sqlData1;
    const ETKeySet* m_keySet;
    const DSI::RowProperties* m_rowProperties;
    ETLongKeyResolver* m_longKeyResolver;
    bool m_useRowBlocks;
    // The layout whose column count the keys were checked against.
    mutable const DSI::RowProperties* m_checkedLayout;
};

} // namespace VAZAziruz
} // namespace Tolva
