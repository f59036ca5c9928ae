/*
 * Walks the key set key by key until one key settles the answer, with one template walk for order
 * and one for equality. Both walks reach cells only through a getter, and three getters hide where
 * the rows lie: in plain row buffers, in the row buffers of uncompressed blocks, or behind
 * GetCellData. The public operators and AreEqual pick the getter. A key set must be in place
 * before a comparison, and SetData must come before rows are compared by number. Where the key set
 * allows it, NormalizedKeyOf replaces the walks by packing a row's keys into two integers.
 */
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Two row buffers of the row layout.
struct ETRowComparator::RowBufferDataGetter
{
    const RowProperties& m_properties;
    const tolva_byte* m_left;
    const tolva_byte* m_right;

    const tolva_byte* Left(tolva_uint16 in_column, tolva_uint32& out_length) const
    {
        return m_properties.RetrieveData(in_column, m_left, out_length);
    }
    const tolva_byte* Right(tolva_uint16 in_column, tolva_uint32& out_length) const
    {
        return m_properties.RetrieveData(in_column, m_right, out_length);
    }
    // Two bare buffers give no block or row number by which a resolver could reach a whole long
    // value, so the stored bytes have the last word here.
    tolva_int32 Whole(const ETColumnKey&, tolva_uint32, tolva_uint32) const { return 0; }
};

// Rows by number in row blocks or value holders.
struct ETRowComparator::RowBlockDataGetter
{
    const ETRowComparator& m_comparator;
    tolva_uint64 m_row0;
    tolva_uint64 m_row1;

    const tolva_byte* Left(tolva_uint16 in_column, tolva_uint32& out_length) const
    {
        return m_comparator.GetCellData(out_length, in_column, m_row0, true);
    }
    const tolva_byte* Right(tolva_uint16 in_column, tolva_uint32& out_length) const
    {
        return m_comparator.GetCellData(out_length, in_column, m_row1, false);
    }
    // Equal stored prefixes of two long values: the whole values decide.
    tolva_int32 Whole(const ETColumnKey& in_key, tolva_uint32 in_leftLength, tolva_uint32 in_rightLength) const
    {
        ETLongKeyResolver* resolver = m_comparator.m_longKeyResolver;
        // The resolver is asked only when both stored lengths reach the prefix length, since a
        // shorter one is not cut off. With a prefix length of 100, lengths 100 and 100 go on to
        // the whole values, while 40 and 100 return 0 and the tie on the stored bytes stands.
        if (!m_comparator.m_useRowBlocks || (nullptr == resolver) || !resolver->IsLongKey(in_key.m_column) ||
            (in_leftLength < resolver->GetPrefixLength()) || (in_rightLength < resolver->GetPrefixLength()))
        {
            return 0;
        }
        return resolver->CompareWhole(*in_key.m_cellComparator, in_key.m_column, *m_comparator.m_data0, m_row0,
                                      *m_comparator.m_data1, m_row1);
    }
};

// Rows by number in uncompressed row blocks, read from their row buffers.
struct ETRowComparator::RowBlockBufferGetter
{
    // Taken from the left block but used for both rows, so the two blocks must share one row
    // layout.
    const RowProperties& m_properties;
    const tolva_byte* m_left;
    const tolva_byte* m_right;
    // Used by Whole alone: the resolver wants blocks and row numbers, which the two buffer
    // pointers do not carry.
    RowBlockDataGetter m_rows;

    const tolva_byte* Left(tolva_uint16 in_column, tolva_uint32& out_length) const
    {
        return m_properties.LocateCell(in_column, m_left, out_length);
    }
    const tolva_byte* Right(tolva_uint16 in_column, tolva_uint32& out_length) const
    {
        return m_properties.LocateCell(in_column, m_right, out_length);
    }
    tolva_int32 Whole(const ETColumnKey& in_key, tolva_uint32 in_leftLength, tolva_uint32 in_rightLength) const
    {
        return m_rows.Whole(in_key, in_leftLength, in_rightLength);
    }
};

ETRowComparator::ETRowComparator()
    : m_data0(nullptr), m_data1(nullptr), m_sqlData0(nullptr), m_sqlData1(nullptr), m_keySet(nullptr),
      m_rowProperties(nullptr), m_longKeyResolver(nullptr), m_useRowBlocks(false), m_checkedLayout(nullptr)
{
}

// Leaves the key set null. SetKeySet has to follow before the first comparison, which asserts it.
ETRowComparator::ETRowComparator(const RowProperties& in_rowProperties) : ETRowComparator()
{
    m_rowProperties = &in_rowProperties;
}

ETRowComparator::ETRowComparator(const ETKeySet& in_keySet) : ETRowComparator()
{
    SetKeySet(in_keySet);
}

void ETRowComparator::SetKeySet(const ETKeySet& in_keySet)
{
    // Only the address is kept, so the key set must outlive this comparator and its copies.
    m_keySet = &in_keySet.GetKeySet();
    TOLVA_ASSERT_AS(m_keySet, "m_keySet");
}

void ETRowComparator::SetData(RowBlock* in_left, RowBlock* in_right)
{
    m_data0 = in_left;
    m_data1 = in_right;
    // The other kind of source is cleared so that just one is active; m_useRowBlocks then tells
    // the readers which pair of pointers to follow.
    m_sqlData0 = nullptr;
    m_sqlData1 = nullptr;
    m_useRowBlocks = true;
}

void ETRowComparator::SetData(RowBlock* in_block)
{
    SetData(in_block, in_block);
}

void ETRowComparator::SetData(std::vector<SqlData*>* in_left, std::vector<SqlData*>* in_right)
{
    m_sqlData0 = in_left;
    m_sqlData1 = in_right;
    m_data0 = nullptr;
    m_data1 = nullptr;
    m_useRowBlocks = false;
}

const tolva_byte* ETRowComparator::GetCellData(tolva_uint32& out_length, tolva_uint16 in_column, tolva_uint64 in_row,
                                               bool in_left) const
{
    if (m_useRowBlocks)
    {
        RowBlock* block = in_left ? m_data0 : m_data1;
        TOLVA_ASSERT(block);
        if (in_left)
        {
            TOLVA_ASSERT_AS(m_data0->HasRow(in_row), "m_data0->HasRow(in_rowNum)");
        }
        else
        {
            TOLVA_ASSERT_AS(m_data1->HasRow(in_row), "m_data1->HasRow(in_rowNum)");
        }
        return block->GetCellData(in_row, in_column, out_length);
    }
    if (in_left)
    {
        // Value holders carry one row a side, so row 0 on the left and row 1 on the right is the
        // one valid pairing, as in operator()(0, 1). The number selects nothing here and only
        // catches a wrong call.
        TOLVA_ASSERT_AS(0 == in_row, "0 == in_rowNum");
    }
    else
    {
        TOLVA_ASSERT_AS(1 == in_row, "1 == in_rowNum");
    }
    std::vector<SqlData*>* row = in_left ? m_sqlData0 : m_sqlData1;
    TOLVA_ASSERT(row && (in_column < row->size()));
    SqlData* value = (*row)[in_column];
    TOLVA_ASSERT(value);
    if (value->IsNull())
    {
        out_length = 0;
        return nullptr;
    }
    // An empty value's holder may have no buffer: a null pointer is a NULL.
    out_length = value->GetLength();
    return static_cast<const tolva_byte*>(RowBlock::ValueBytes(*value));
}

// The first key that differs decides; later keys count only on a tie. With keys a ascending and b
// descending, rows (1, 5) and (1, 3) tie on a, then b gives an order above 0, which for a
// descending key returns true: (1, 5) sorts first.
template <typename Getter>
bool ETRowComparator::Compare(const Getter& in_getter) const
{
    TOLVA_ASSERT_AS(IsKeySetSet(), "IsKeySetSet()");
    for (const ETColumnKey& key : m_keySet->GetKeys())
    {
        TOLVA_ASSERT_AS(key.m_cellComparator, "currKey.m_cellComparator");
        tolva_uint32 leftLength = 0;
        tolva_uint32 rightLength = 0;
        const tolva_byte* left = in_getter.Left(key.m_column, leftLength);
        const tolva_byte* right = in_getter.Right(key.m_column, rightLength);
        if ((nullptr == left) || (nullptr == right))
        {
            if ((nullptr == left) && (nullptr == right))
            {
                continue;
            }
            // Exactly one side is NULL here. The placement is used as the key states it and is not
            // reversed for a descending key: with m_nullsFirst set, NULL against 7 returns true
            // and 7 against NULL returns false.
            return (nullptr == left) ? key.m_nullsFirst : !key.m_nullsFirst;
        }
        tolva_int32 order = key.m_cellComparator->Compare(left, leftLength, right, rightLength);
        if (0 == order)
        {
            // Equal stored bytes do not settle a long value cut to its prefix. Asking only on a
            // tie spares reading whole values when the prefixes already differ.
            order = in_getter.Whole(key, leftLength, rightLength);
        }
        if (0 != order)
        {
            return key.m_isAscending ? (order < 0) : (order > 0);
        }
    }
    // Rows equal on every key give false in both directions. Standard sorts and heaps need this
    // strictness; returning true for equal rows would break their ordering contract.
    return false;
}

// Gives in one walk what would otherwise take two calls of Compare, one in each direction, both
// returning false.
template <typename Getter>
bool ETRowComparator::CompareForEquality(const Getter& in_getter) const
{
    TOLVA_ASSERT_AS(IsKeySetSet(), "IsKeySetSet()");
    for (const ETColumnKey& key : m_keySet->GetKeys())
    {
        TOLVA_ASSERT_AS(key.m_cellComparator, "currKey.m_cellComparator");
        tolva_uint32 leftLength = 0;
        tolva_uint32 rightLength = 0;
        const tolva_byte* left = in_getter.Left(key.m_column, leftLength);
        const tolva_byte* right = in_getter.Right(key.m_column, rightLength);
        if ((nullptr == left) || (nullptr == right))
        {
            if ((nullptr == left) && (nullptr == right))
            {
                continue;
            }
            return false;
        }
        // The order of the two tests matters: Whole presumes that the stored bytes are equal, so
        // it may run only after the cell comparator has returned 0.
        if ((0 != key.m_cellComparator->Compare(left, leftLength, right, rightLength)) ||
            (0 != in_getter.Whole(key, leftLength, rightLength)))
        {
            return false;
        }
    }
    return true;
}

// The sources given to SetData play no part here; the key set and the row properties must both be
// set.
bool ETRowComparator::operator()(const tolva_byte* in_rowBuffer1, const tolva_byte* in_rowBuffer2) const
{
    TOLVA_ASSERT_AS(in_rowBuffer1, "in_rowBuffer1");
    TOLVA_ASSERT_AS(in_rowBuffer2, "in_rowBuffer2");
    TOLVA_ASSERT_AS(m_rowProperties, "m_rowProperties");
    return Compare(RowBufferDataGetter{*m_rowProperties, in_rowBuffer1, in_rowBuffer2});
}

bool ETRowComparator::AreEqual(const tolva_byte* in_rowBuffer1, const tolva_byte* in_rowBuffer2) const
{
    TOLVA_ASSERT_AS(in_rowBuffer1, "in_rowBuffer1");
    TOLVA_ASSERT_AS(in_rowBuffer2, "in_rowBuffer2");
    TOLVA_ASSERT_AS(m_rowProperties, "m_rowProperties");
    return CompareForEquality(RowBufferDataGetter{*m_rowProperties, in_rowBuffer1, in_rowBuffer2});
}

bool ETRowComparator::InRowBuffers(tolva_uint64 in_row0, tolva_uint64 in_row1, const tolva_byte*& out_left,
                                   const tolva_byte*& out_right) const
{
    if (!m_useRowBlocks)
    {
        return false;
    }
    TOLVA_ASSERT_AS(m_data0 && m_data0->HasRow(in_row0), "m_data0->HasRow(in_rowNum)");
    TOLVA_ASSERT_AS(m_data1 && m_data1->HasRow(in_row1), "m_data1->HasRow(in_rowNum)");
    out_left = m_data0->GetRowBuffer(in_row0);
    out_right = m_data1->GetRowBuffer(in_row1);
    // One block without a row buffer sends both rows through GetCellData, because a single getter
    // serves both sides. The out pointers are meant for use only when the result is true.
    if ((nullptr == out_left) || (nullptr == out_right))
    {
        return false;
    }
    // Runs before any cell is located in the buffers, so a key column outside the layout throws
    // instead of being looked up.
    CheckLayout(m_data0->GetProperties());
    return true;
}

void ETRowComparator::CheckLayout(const RowProperties& in_layout) const
{
    // A sort compares rows many times over, so the layout's address is remembered and the loop
    // over the keys is skipped while the layout stays the same.
    if (m_checkedLayout == &in_layout)
    {
        return;
    }
    TOLVA_ASSERT_AS(IsKeySetSet(), "IsKeySetSet()");
    for (const ETColumnKey& key : m_keySet->GetKeys())
    {
        // Column numbers start at 0: in a layout of 5 columns, column 4 passes and column 5
        // throws.
        if (key.m_column >= in_layout.GetColumnCount())
        {
            DSIClientErrors::ThrowSwapInvalidColumnNum();
        }
    }
    // Set only once all keys have passed, so a layout that threw is checked again on the next
    // call.
    m_checkedLayout = &in_layout;
}

bool ETRowComparator::IsNormalizable() const
{
    TOLVA_ASSERT_AS(IsKeySetSet(), "IsKeySetSet()");
    return m_keySet->IsNormalizable();
}

// Meant for key sets that IsNormalizable accepts. The long-key resolver is not consulted, so the
// cell's stored bytes are all that enters the key.
ETNormalizedKey ETRowComparator::NormalizedKeyOf(RowBlock& in_block, tolva_uint64 in_row) const
{
    TOLVA_ASSERT(in_block.HasRow(in_row));
    // The zero fill makes the bytes behind the last key the same for each row, so they cannot
    // influence the order.
    tolva_byte bytes[ETNormalizedKey::CAPACITY] = {};
    tolva_uint32 position = 0;
    const tolva_byte* rowBuffer = in_block.GetRowBuffer(in_row);
    const RowProperties& layout = in_block.GetProperties();
    if (nullptr != rowBuffer)
    {
        CheckLayout(layout);
    }
    for (const ETColumnKey& key : m_keySet->GetKeys())
    {
        tolva_uint32 length = 0;
        const tolva_byte* cell = (nullptr != rowBuffer) ? layout.LocateCell(key.m_column, rowBuffer, length)
                                                         : in_block.GetCellData(in_row, key.m_column, length);
        ETKeySet::EncodeKey(key, cell, bytes, position);
    }
    ETNormalizedKey key;
    // Bytes 0 to 7 go into m_high and 8 to 15 into m_low, the first byte ending up most
    // significant, so comparing the integers orders rows as comparing the bytes would, whatever
    // the machine's byte order. Bytes 01 80 00 00 05 followed by zeros give m_high
    // 0x0180000005000000 and m_low 0.
    for (int i = 0; i < 8; ++i)
    {
        key.m_high = (key.m_high << 8) | bytes[i];
        key.m_low = (key.m_low << 8) | bytes[8 + i];
    }
    return key;
}

// Both paths share the same walk and the same resolver; they differ only in how a cell is found.
bool ETRowComparator::operator()(tolva_uint64 in_row0, tolva_uint64 in_row1) const
{
    const tolva_byte* left = nullptr;
    const tolva_byte* right = nullptr;
    if (InRowBuffers(in_row0, in_row1, left, right))
    {
        return Compare(RowBlockBufferGetter{m_data0->GetProperties(), left, right, RowBlockDataGetter{*this, in_row0, in_row1}});
    }
    return Compare(RowBlockDataGetter{*this, in_row0, in_row1});
}

bool ETRowComparator::AreEqual(tolva_uint64 in_row0, tolva_uint64 in_row1) const
{
    const tolva_byte* left = nullptr;
    const tolva_byte* right = nullptr;
    if (InRowBuffers(in_row0, in_row1, left, right))
    {
        return CompareForEquality(
            RowBlockBufferGetter{m_data0->GetProperties(), left, right, RowBlockDataGetter{*this, in_row0, in_row1}});
    }
    return CompareForEquality(RowBlockDataGetter{*this, in_row0, in_row1});
}
