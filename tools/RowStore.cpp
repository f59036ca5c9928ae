// A rectangular set of cells in one growing byte array, addressed by column and row.
#include "tools/RowStore.h"

#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <stdexcept>

namespace Tolva {

// Keeps cells in two arrays: _vals holds a position and a length for the cell at index col + row *
// _colCount, and _data holds the bytes. Put overwrites a cell's bytes in place or appends new ones
// at the column's alignment, so replaced bytes stay in _data. Save and Load copy both arrays to
// and from one flat form, and Load ends with Validate since Get and Map turn positions into
// pointers without a check of their own. Those pointers hold only until _data is next resized or
// replaced.
RowStore::RowStore(unsigned int colCount, const std::vector<char>& aligned) : _colCount(colCount)
{
    size_t alignCount = aligned.size();
    TASSERT(colCount > 0);
    TASSERT(alignCount <= colCount);
    // An alignment of 1 needs no padding, so trailing ones are dropped: {4, 8, 1, 1} keeps two
    // entries, and later columns skip the rounding in Put.
    while ((0 != alignCount) && (1 == aligned[alignCount - 1]))
    {
        --alignCount;
    }
    TR4CE(2, "alignCount %zu > %zu", aligned.size(), alignCount);
    for (unsigned int i = 0; i < alignCount; ++i)
    {
        const int code = aligned[i];
        // 0x116 has just bits 1, 2, 4 and 8 set; the range test comes first to keep the shift
        // defined.
        TASSERT_AS((code >= 0) && (code < 9) && (0x116 & (1 << code)), "0x116 & (1 << aligned[i])");
        TR4CE(2, "aligned[%u] = %d", i, code);
        _align.push_back(static_cast<int8_t>(code));
    }
}

uint32_t RowStore::Index(unsigned int in_col, unsigned int in_row) const
{
    // A wrapped index would land on another cell.
    const uint64_t idx = uint64_t(in_col) + uint64_t(in_row) * _colCount;
    // With 3 columns, column 1 of row 2 is index 7. UINT32_MAX itself is excluded so that the slot
    // count, index + 1, still fits 32 bits.
    TASSERT(idx < UINT32_MAX);
    return static_cast<uint32_t>(idx);
}

void RowStore::Put(const Val& val, unsigned int col, unsigned int row)
{
    TASSERT_AS((val.len <= 0) || (nullptr != val.data), "val.leng <= 0 || val.data");
    TASSERT(col < _colCount);
    const uint32_t idx = Index(col, row);
    TR4CE(2, "[%u,%u] idx %u #vals=%zu #data=%zu", row, col, idx, _vals.size(), _data.size());

    // The test uses the current length, not the space once taken: a cell shortened from 10 to 4
    // bytes appends a 6-byte value. A NULL cell has length -1, so even an empty value takes the
    // path below.
    if ((idx < _vals.size()) && (val.len <= _vals[idx].len))
    {
        _Val& slot = _vals[idx];
        TR4CE(2, "overwrite leng=%d <= %u", val.len, static_cast<unsigned>(slot.len));
        slot.len = val.len;
        if (val.len > 0)
        {
            tolva_memcpy(_data.data() + slot.pos, _data.size() - static_cast<size_t>(slot.pos), val.data,
                         static_cast<size_t>(val.len));
        }
        return;
    }
    if (idx >= _vals.size())
    {
        // Cells skipped on the way to idx become NULL.
        _vals.resize(size_t(idx) + 1, _Val{0, -1});
    }
    _Val& slot = _vals[idx];
    slot.len = val.len;
    // NULL and empty values take no bytes; the slot keeps the position it had.
    if (val.len < 1)
    {
        return;
    }

    size_t pos = _data.size();
    if ((col < _align.size()) && !_data.empty())
    {
        const int align = _align[col];
        // Rounds up to a multiple of the power of two: size 13 with alignment 4 gives (13 + 3) &
        // ~3 = 16. The resize below fills the gap with zeros.
        pos = (pos + static_cast<size_t>(align) - 1) & ~(static_cast<size_t>(align) - 1);
        TR4CE(2, "aligned pos = %d = (%u + %d - 1) & %d", static_cast<int>(pos), static_cast<unsigned>(_data.size()),
              align, -align);
    }
    // Positions and the serialised sizes are 32-bit.
    TASSERT(pos + static_cast<size_t>(val.len) <= size_t(INT32_MAX));
    TR4CE(2, "resize to %d + %u", static_cast<int>(pos), static_cast<unsigned>(val.len));
    _data.resize(pos + static_cast<size_t>(val.len), 0);
    tolva_memcpy(_data.data() + pos, _data.size() - pos, val.data, static_cast<size_t>(val.len));
    slot.pos = static_cast<int32_t>(pos);
}

uint32_t RowStore::Save(unsigned char* out) const
{
    // The caller provides Size() bytes: 2 slots and 5 data bytes take 4 + 16 + 4 + 5 = 29.
    unsigned char* at = out;
    const uint32_t slots = SlotCount();
    memcpy(at, &slots, sizeof(slots));
    at += sizeof(slots);
    for (const _Val& slot : _vals)
    {
        memcpy(at, &slot.pos, sizeof(slot.pos));
        memcpy(at + sizeof(slot.pos), &slot.len, sizeof(slot.len));
        at += sizeof(slot.pos) + sizeof(slot.len);
    }
    const uint32_t bytes = DataSize();
    memcpy(at, &bytes, sizeof(bytes));
    at += sizeof(bytes);
    if (0 != bytes)
    {
        memcpy(at, _data.data(), bytes);
        at += bytes;
    }
    return static_cast<uint32_t>(at - out);
}

uint32_t RowStore::Load(const unsigned char* inp, uint32_t len)
{
    const unsigned char* const inp_ = inp;
    const size_t len_ = len;
    // Each piece is checked before it is read, in sizes that cannot wrap.
    auto take = [&](size_t in_count) {
        TASSERT_AS(in_count <= len_ - static_cast<size_t>(inp - inp_), "inp <= inp_ + len_");
        const unsigned char* piece = inp;
        inp += in_count;
        return piece;
    };
    Clear();
    uint32_t slots = 0;
    memcpy(&slots, take(sizeof(slots)), sizeof(slots));
    // The whole table is claimed before _vals grows, so a slot count too large for the input fails
    // before memory is taken for it.
    const unsigned char* table = take(size_t(slots) * 8);
    _vals.resize(slots);
    for (uint32_t i = 0; i < slots; ++i)
    {
        memcpy(&_vals[i].pos, table + size_t(i) * 8, sizeof(int32_t));
        memcpy(&_vals[i].len, table + size_t(i) * 8 + 4, sizeof(int32_t));
    }
    uint32_t bytes = 0;
    memcpy(&bytes, take(sizeof(bytes)), sizeof(bytes));
    const unsigned char* data = take(bytes);
    _data.assign(data, data + bytes);
    // A throw from here leaves the loaded contents in place.
    Validate();
    return static_cast<uint32_t>(inp - inp_);
}

void RowStore::Map(Val* map) const
{
    // The map needs room for SlotCount() entries. NULL shows only in len, as data may be non-null
    // for such a slot.
    for (size_t i = 0; i < _vals.size(); ++i)
    {
        // An empty store has no array to point into.
        map[i].data = _data.empty() ? nullptr : _data.data() + _vals[i].pos;
        map[i].len = _vals[i].len;
    }
}

void RowStore::Validate() const
{
    for (size_t i = 0; i < _vals.size(); ++i)
    {
        const _Val& slot = _vals[i];
        if (slot.len < -1)
        {
            TTHROW(std::runtime_error(format_string("Invalid length %d for _vals[%zu]", slot.len, i)));
        }
        // The sum is made in 64 bits: position 2147483647 with length 1 would overflow 32. The
        // position of a NULL slot is not looked at.
        if ((-1 != slot.len) && ((slot.pos < 0) || (int64_t(slot.pos) + slot.len > int64_t(_data.size()))))
        {
            TTHROW(std::runtime_error(format_string("Invalid pos/len %d/%d for vals[%zu] with dataSize %zu", slot.pos,
                                                    slot.len, i, _data.size())));
        }
    }
}

int32_t RowStore::Length(unsigned int in_col, unsigned int in_row) const
{
    const uint32_t idx = Index(in_col, in_row);
    return (idx < _vals.size()) ? _vals[idx].len : -1;
}

RowStore::Val RowStore::Get(unsigned int in_col, unsigned int in_row) const
{
    const uint32_t idx = Index(in_col, in_row);
    // A cell past the last slot reads as NULL, the same as one stored so.
    if ((idx >= _vals.size()) || (_vals[idx].len < 0))
    {
        return Val{-1, nullptr};
    }
    return Val{_vals[idx].len, _data.data() + _vals[idx].pos};
}

} // namespace Tolva
