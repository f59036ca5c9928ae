// The block coder on arbitrary bytes. The first byte picks the mode and the
// column count, the next bytes the column types.
// - Decoding (top bit clear): the rest is a chunk. A rejected chunk leaves the
//   decoder empty; a loaded one reads the same through deslick_get and
//   deslick_map, within the widths it gives, and its cells encode into a chunk
//   that decodes to the same cells and is rejected once cut by a byte.
// - Encoding (top bit set): the rest is cut into cells (a length byte, then the
//   bytes; 0xFF is NULL), put row by row and round-tripped the same way.
#include "Support/Slick/slick.h"
#include "testing/fuzz/FuzzCheck.h"

#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Decoded data a load may build: a damaged count must not claim gigabytes.
constexpr uint64_t s_limit = 32u << 20;
// Rows of NULLs or of no columns cost the decoder nothing; reading them one
// by one would, so only chunks of fewer rows are read back.
constexpr unsigned int s_mostRowsRead = 1u << 16;

struct FuzzCell
{
    bool null;
    std::string bytes;

    bool operator==(const FuzzCell& in_other) const
    {
        return (null == in_other.null) && (null || (bytes == in_other.bytes));
    }
};

typedef std::vector<std::vector<FuzzCell>> FuzzColumns; // [col][row]

FuzzColumns FuzzMapped(deslick_s* io_decoder)
{
    const unsigned int rows = deslick_rows(io_decoder);
    std::vector<val_s> cells(size_t(io_decoder->ncols) * rows);
    deslick_map(io_decoder, cells.data());
    FuzzColumns columns(io_decoder->ncols);
    for (unsigned int col = 0; col < io_decoder->ncols; ++col)
    {
        for (unsigned int row = 0; row < rows; ++row)
        {
            const val_s& cell = cells[size_t(col) * rows + row];
            DocodbcFuzz::Check((cell.leng < 0) || (nullptr != cell.data), "a mapped cell has bytes");
            columns[col].push_back((cell.leng < 0) ? FuzzCell{true, std::string()}
                                                   : FuzzCell{false, std::string(reinterpret_cast<char*>(cell.data),
                                                                                 static_cast<size_t>(cell.leng))});
        }
    }
    return columns;
}

FuzzColumns FuzzCopied(deslick_s* io_decoder)
{
    const unsigned int rows = deslick_rows(io_decoder);
    const unsigned int ncols = io_decoder->ncols;
    // Exactly the promised widths, so that the sanitizer sees an overrun.
    std::vector<std::vector<unsigned char>> buffers(ncols);
    for (unsigned int col = 0; col < ncols; ++col)
    {
        buffers[col].resize(deslick_width(io_decoder, col) + 1);
    }
    FuzzColumns columns(ncols);
    std::vector<val_s> row(ncols);
    for (unsigned int r = 0; r < rows; ++r)
    {
        for (unsigned int col = 0; col < ncols; ++col)
        {
            row[col] = val_s{buffers[col].data(), 0};
        }
        deslick_get(io_decoder, r, row.data());
        for (unsigned int col = 0; col < ncols; ++col)
        {
            DocodbcFuzz::Check(row[col].leng <= static_cast<ssize_t>(deslick_width(io_decoder, col)),
                               "a copied cell fits the column's width");
            columns[col].push_back((row[col].leng < 0)
                                       ? FuzzCell{true, std::string()}
                                       : FuzzCell{false, std::string(reinterpret_cast<char*>(buffers[col].data()),
                                                                     static_cast<size_t>(row[col].leng))});
        }
    }
    return columns;
}

std::vector<unsigned char> FuzzEncode(const std::vector<COLTYPE>& in_types, const FuzzColumns& in_columns,
                                      size_t in_rows)
{
    EnslickPtr encoder(enslick_create(static_cast<unsigned int>(in_types.size()), in_types.data(), slick_version));
    DocodbcFuzz::Check(nullptr != encoder, "an encoder of valid types");
    for (size_t row = 0; row < in_rows; ++row)
    {
        for (size_t col = 0; col < in_types.size(); ++col)
        {
            const FuzzCell& cell = in_columns[col][row];
            enslick_putval(encoder.get(), static_cast<unsigned int>(col), cell.null ? nullptr : cell.bytes.data(),
                           cell.null ? -1 : static_cast<int>(cell.bytes.size()));
        }
    }
    std::vector<unsigned char> chunk(enslick_size(encoder.get()));
    const int length = enslick_save(encoder.get(), chunk.data());
    DocodbcFuzz::Check((length > 0) && (static_cast<size_t>(length) <= chunk.size()), "the chunk fits its size");
    chunk.resize(static_cast<size_t>(length));
    return chunk;
}

// Encodes the cells, decodes them again, and cuts the chunk by a byte.
void FuzzRoundTrip(const std::vector<COLTYPE>& in_types, const FuzzColumns& in_columns, size_t in_rows)
{
    if (in_types.empty())
    {
        return;
    }
    const std::vector<unsigned char> chunk = FuzzEncode(in_types, in_columns, in_rows);
    DeslickPtr decoder(deslick_create(static_cast<unsigned int>(in_types.size()), in_types.data(), slick_version));
    DocodbcFuzz::Check(0 == deslick_load(decoder.get(), chunk.data(), static_cast<unsigned int>(chunk.size())),
                       "an encoded chunk loads");
    DocodbcFuzz::Check(in_rows == deslick_rows(decoder.get()), "the rows come back");
    if (0 != in_rows)
    {
        DocodbcFuzz::Check(FuzzCopied(decoder.get()) == in_columns, "copied cells round-trip");
        DocodbcFuzz::Check(FuzzMapped(decoder.get()) == in_columns, "mapped cells round-trip");
    }
    DocodbcFuzz::Check(1 == deslick_load(decoder.get(), chunk.data(), static_cast<unsigned int>(chunk.size() - 1)),
                       "a chunk cut by a byte is rejected");
}

void FuzzDecode(const std::vector<COLTYPE>& in_types, const uint8_t* in_chunk, size_t in_size)
{
    DeslickPtr decoder(deslick_create(static_cast<unsigned int>(in_types.size()), in_types.data(), slick_version));
    DocodbcFuzz::Check(nullptr != decoder, "a decoder of valid types");
    deslick_set_limit(decoder.get(), s_limit);
    static const unsigned char s_none = 0;
    const unsigned char* chunk = (0 == in_size) ? &s_none : in_chunk;
    if (0 != deslick_load(decoder.get(), chunk, static_cast<unsigned int>(in_size)))
    {
        DocodbcFuzz::Check(0 == deslick_rows(decoder.get()), "a rejected chunk leaves no rows");
        return;
    }
    const unsigned int rows = deslick_rows(decoder.get());
    DocodbcFuzz::Check(rows == deslick_preload_row_count_from_chunk(chunk, static_cast<unsigned int>(in_size)),
                       "the row count read ahead agrees");
    if (rows > s_mostRowsRead)
    {
        return;
    }
    const FuzzColumns copied = FuzzCopied(decoder.get());
    const FuzzColumns mapped = FuzzMapped(decoder.get());
    DocodbcFuzz::Check(copied == mapped, "copied and mapped cells agree");
    DocodbcFuzz::Check(copied == FuzzCopied(decoder.get()), "copying after mapping agrees");
    FuzzRoundTrip(in_types, copied, rows);
}

void FuzzEncodeInput(const std::vector<COLTYPE>& in_types, DocodbcFuzz::Input& io_input)
{
    if (in_types.empty())
    {
        return;
    }
    FuzzColumns columns(in_types.size());
    size_t rows = 0;
    while (io_input.Left() > 0)
    {
        for (size_t col = 0; col < in_types.size(); ++col)
        {
            const unsigned int length = io_input.Byte();
            if (0xFF == length)
            {
                columns[col].push_back(FuzzCell{true, std::string()});
                continue;
            }
            const size_t width = (ETC == in_types[col]) ? length : slick_type_width[in_types[col]];
            std::string bytes;
            for (size_t i = 0; i < width; ++i)
            {
                bytes += static_cast<char>(io_input.Byte());
            }
            columns[col].push_back(FuzzCell{false, bytes});
        }
        ++rows;
    }
    FuzzRoundTrip(in_types, columns, rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    const unsigned int head = input.Byte();
    const unsigned int ncols = head % 8;
    std::vector<COLTYPE> types;
    for (unsigned int i = 0; i < ncols; ++i)
    {
        types.push_back(static_cast<COLTYPE>(input.Byte() % SLICK_TYPE_COUNT));
    }
    if (0 != (head & 0x80))
    {
        FuzzEncodeInput(types, input);
        return 0;
    }
    const size_t used = in_size - input.Left();
    FuzzDecode(types, in_data + used, in_size - used);
    return 0;
}
