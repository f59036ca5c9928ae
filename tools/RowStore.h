// A rectangular set of cells in one growing byte array, addressed by column
// and row, with a flat serialised form: the slot count, the slots (position
// and length, 4 bytes each), the data size and the data bytes, all in
// machine byte order. Values are appended and never moved or compacted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tolva {

class RowStore
{
public:
    // A cell's value: len -1 is NULL.
    struct Val
    {
        int32_t len;
        const unsigned char* data;
    };

    // colCount columns; aligned holds the alignment (1, 2, 4 or 8) of the
    // leading columns, the others have none.
    RowStore(unsigned int colCount, const std::vector<char>& aligned);

    // Stores the value in cell (col, row); a value no longer than the
    // cell's current one overwrites it in place.
    void Put(const Val& val, unsigned int col, unsigned int row);
    void Put(const unsigned char* in_data, int32_t in_len, unsigned int in_col, unsigned int in_row)
    {
        Put(Val{in_len, in_data}, in_col, in_row);
    }
    // Appends the next cell in index order.
    void Put(const Val& in_val) { Put(in_val, SlotCount() % _colCount, SlotCount() / _colCount); }

    // Writes the serialised form (Size() bytes) and returns its length.
    uint32_t Save(unsigned char* out) const;
    // Replaces the contents by the serialised form at inp, validates it and
    // returns the bytes consumed. A form longer than len is fatal.
    uint32_t Load(const unsigned char* inp, uint32_t len);
    // Entry i of map describes slot i.
    void Map(Val* map) const;
    // Throws std::runtime_error for a slot outside the data.
    void Validate() const;

    unsigned int ColumnCount() const { return _colCount; }
    uint32_t SlotCount() const { return static_cast<uint32_t>(_vals.size()); }
    uint32_t RowCount() const { return (SlotCount() + _colCount - 1) / _colCount; }
    uint32_t DataSize() const { return static_cast<uint32_t>(_data.size()); }
    // Bytes Save writes.
    uint32_t Size() const { return static_cast<uint32_t>(8 + 8 * _vals.size() + _data.size()); }
    size_t MemoryUse() const { return _vals.capacity() * sizeof(_Val) + _data.capacity(); }
    // The cell's length (-1 for NULL or never written) and value.
    int32_t Length(unsigned int in_col, unsigned int in_row) const;
    Val Get(unsigned int in_col, unsigned int in_row) const;
    void Clear()
    {
        _vals.clear();
        _data.clear();
    }
    void Reserve(uint32_t in_slots, uint32_t in_bytes)
    {
        _vals.reserve(in_slots);
        _data.reserve(in_bytes);
    }

private:
    struct _Val
    {
        int32_t pos;
        int32_t len;
    };

    uint32_t Index(unsigned int in_col, unsigned int in_row) const;

    uint32_t _colCount;
    std::vector<int8_t> _align;
    std::vector<_Val> _vals;
    std::vector<unsigned char> _data;
};

} // namespace Tolva
