// What the block coder's tests share: bytes written as hex text, encoders
// and decoders that free themselves, and cells kept as the bytes put.
#pragma once

#include "Support/Slick/slick.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SlickTest {

using Tolva::val_s;
using namespace Tolva::Support;

typedef std::vector<unsigned char> Bytes;

// "01 E3 02" as bytes.
inline Bytes Hex(const std::string& in_text)
{
    Bytes bytes;
    // Each step skips one blank or reads one pair of digits, so blanks between pairs are optional.
    // std::stoul throws on text such as GG.
    for (size_t at = 0; at < in_text.size();)
    {
        if (' ' == in_text[at])
        {
            ++at;
            continue;
        }
        bytes.push_back(static_cast<unsigned char>(std::stoul(in_text.substr(at, 2), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

inline std::string ToHex(const unsigned char* in_data, size_t in_length)
{
    std::string text;
    // Room for just one blank, two digits and the terminating zero.
    char byte[4];
    for (size_t i = 0; i < in_length; ++i)
    {
        snprintf(byte, sizeof(byte), "%s%02X", (0 == i) ? "" : " ", in_data[i]);
        text += byte;
    }
    return text;
}

inline std::string ToHex(const Bytes& in_bytes)
{
    return ToHex(in_bytes.data(), in_bytes.size());
}

// A failed creation is reported and the null pointer still returned: gtest's ASSERT macros cannot
// be used in a function that returns a value.
inline EnslickPtr Encoder(const std::vector<COLTYPE>& in_types)
{
    EnslickPtr encoder(enslick_create(static_cast<unsigned int>(in_types.size()), in_types.data(), slick_version));
    EXPECT_NE(nullptr, encoder.get());
    return encoder;
}

inline DeslickPtr Decoder(const std::vector<COLTYPE>& in_types)
{
    DeslickPtr decoder(deslick_create(static_cast<unsigned int>(in_types.size()), in_types.data(), slick_version));
    EXPECT_NE(nullptr, decoder.get());
    return decoder;
}

// Saves into a buffer of exactly enslick_size bytes, so that the sanitizer
// sees any write past the bound.
inline Bytes Save(enslick_s* io_encoder)
{
    // The size has to be asked before the save, which empties the encoder.
    Bytes out(enslick_size(io_encoder));
    const int length = enslick_save(io_encoder, out.data());
    EXPECT_GT(length, 0);
    EXPECT_LE(static_cast<size_t>(length), out.size());
    // A refused save returns -1, which becomes an empty result here instead of a huge size.
    out.resize((length > 0) ? static_cast<size_t>(length) : 0);
    return out;
}

// One cell as put: NULL, or its bytes (a fixed type's width in host order).
struct Cell
{
    // Kept apart from the bytes because an empty string is a value, not a NULL.
    bool null;
    std::string bytes;

    bool operator==(const Cell& in_other) const
    {
        // Two NULLs are equal whatever their bytes. Values compare bit for bit, so a NaN equals
        // itself and -0.0 differs from 0.0.
        return (null == in_other.null) && (null || (bytes == in_other.bytes));
    }
};

inline Cell Null()
{
    return Cell{true, std::string()};
}

inline Cell Text(const std::string& in_text)
{
    return Cell{false, in_text};
}

// The type of the argument sets the width of the cell, which has to match the column: an I08
// column needs Value<int8_t>(1), as a plain Value(1) would hold an int.
template <typename T> Cell Value(T in_value)
{
    return Cell{false, std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value))};
}

inline std::ostream& operator<<(std::ostream& io_out, const Cell& in_cell)
{
    if (in_cell.null)
    {
        return io_out << "NULL";
    }
    return io_out << "[" << ToHex(reinterpret_cast<const unsigned char*>(in_cell.bytes.data()), in_cell.bytes.size())
                  << "]";
}

inline void PutCell(enslick_s* io_encoder, unsigned int in_col, const Cell& in_cell)
{
    if (in_cell.null)
    {
        enslick_putval(io_encoder, in_col, nullptr, -1);
    }
    else
    {
        enslick_putval(io_encoder, in_col, in_cell.bytes.data(), static_cast<int>(in_cell.bytes.size()));
    }
}

// Copies the bytes, so the cell does not depend on the decoder's memory or on the row buffers that
// Copied uses again. An empty string still needs a non-null pointer; a negative length is what
// means NULL.
inline Cell CellOf(const val_s& in_val)
{
    if (in_val.leng < 0)
    {
        return Null();
    }
    EXPECT_NE(nullptr, in_val.data);
    return Cell{false, std::string(reinterpret_cast<const char*>(in_val.data), static_cast<size_t>(in_val.leng))};
}

// columns[c][r]: one column's cells, all of equal length.
typedef std::vector<std::vector<Cell>> Columns;

inline Bytes Encode(enslick_s* io_encoder, const Columns& in_columns)
{
    // The first column sets the row count, so a shorter one after it would be read past its end.
    // The same encoder can be passed again to see how one chunk affects the next.
    for (size_t row = 0; !in_columns.empty() && (row < in_columns[0].size()); ++row)
    {
        for (size_t col = 0; col < in_columns.size(); ++col)
        {
            PutCell(io_encoder, static_cast<unsigned int>(col), in_columns[col][row]);
        }
    }
    return Save(io_encoder);
}

inline Bytes Encode(const std::vector<COLTYPE>& in_types, const Columns& in_columns)
{
    EnslickPtr encoder = Encoder(in_types);
    return Encode(encoder.get(), in_columns);
}

// The cells of a loaded chunk through deslick_map.
inline Columns Mapped(deslick_s* io_decoder)
{
    const unsigned int rows = deslick_rows(io_decoder);
    // deslick_map fills one column after another: with three rows, row 2 of column 1 is at 1 * 3 +
    // 2 = 5. The cast keeps the product from wrapping at unsigned int where size_t is wider.
    std::vector<val_s> cells(size_t(io_decoder->ncols) * rows);
    deslick_map(io_decoder, cells.data());
    Columns columns(io_decoder->ncols);
    for (unsigned int col = 0; col < io_decoder->ncols; ++col)
    {
        for (unsigned int row = 0; row < rows; ++row)
        {
            columns[col].push_back(CellOf(cells[size_t(col) * rows + row]));
        }
    }
    return columns;
}

// The cells of a loaded chunk through deslick_get, row by row.
inline Columns Copied(deslick_s* io_decoder)
{
    const unsigned int rows = deslick_rows(io_decoder);
    const unsigned int ncols = io_decoder->ncols;
    // One buffer per column serves every row. Each has at least one byte, so that a column of
    // width 0 still gets a non-null address, which CellOf checks.
    std::vector<std::vector<unsigned char>> buffers(ncols);
    std::vector<val_s> row(ncols);
    for (unsigned int col = 0; col < ncols; ++col)
    {
        // Exactly the width the decoder promises, so that an overrun shows.
        buffers[col].resize(std::max(1u, deslick_width(io_decoder, col)));
    }
    Columns columns(ncols);
    for (unsigned int r = 0; r < rows; ++r)
    {
        for (unsigned int col = 0; col < ncols; ++col)
        {
            // Pointer and length are set anew before each deslick_get, so that nothing of the
            // previous row reaches it.
            row[col].data = buffers[col].data();
            row[col].leng = 0;
        }
        deslick_get(io_decoder, r, row.data());
        for (unsigned int col = 0; col < ncols; ++col)
        {
            columns[col].push_back(CellOf(row[col]));
        }
    }
    return columns;
}

} // namespace SlickTest
