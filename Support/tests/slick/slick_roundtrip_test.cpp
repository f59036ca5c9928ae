// Random typed row blocks with NULLs and duplicates, chunk after chunk
// through one encoder and one decoder, read back exactly.
#include "slick_helpers.h"
#include "tools/cityhash.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace SlickTest;

namespace {

// Draws test cells from one seeded generator, so the seed and the order of calls fix every cell;
// an added or moved draw changes what comes after it. Ranges are cut with a remainder rather than
// a standard distribution, whose results may differ between libraries. The block with a fixed
// digest at the end relies on that.
class CellMaker
{
public:
    explicit CellMaker(unsigned int in_seed) : m_random(in_seed) {}

    uint64_t Next() { return m_random(); }
    unsigned int Below(unsigned int in_limit) { return static_cast<unsigned int>(m_random() % in_limit); }

    // One column's cells: a kind of value per column, as a table would hold.
    std::vector<Cell> Column(COLTYPE in_type, size_t in_rows)
    {
        // Chosen once per column: two of the six entries are 0, so about a third of the columns
        // have no NULLs, and 100 makes a column of NULLs alone.
        const unsigned int nullPercent = std::vector<unsigned int>{0, 0, 5, 30, 90, 100}[Below(6)];
        const unsigned int mode = Below(4);
        std::vector<Cell> cells;
        for (size_t row = 0; row < in_rows; ++row)
        {
            // Below(100) is at most 99, so 0 percent gives no NULL and 100 percent gives nothing
            // else.
            if (Below(100) < nullPercent)
            {
                cells.push_back(Null());
            }
            else if (!cells.empty() && (0 == Below(5)))
            {
                // A duplicate of an earlier cell.
                cells.push_back(cells[Below(static_cast<unsigned int>(cells.size()))]);
            }
            else
            {
                cells.push_back(Make(in_type, mode, row));
            }
        }
        return cells;
    }

private:
    template <typename T> Cell Integer(unsigned int in_mode, size_t in_row)
    {
        // Mode 0 gives small values from -100 to 99, which wrap in unsigned types: -1 becomes 255
        // in a U08. Mode 1 counts rows and wraps in narrow types, row 300 being 44 in eight bits.
        // The last mode fills the full width.
        switch (in_mode)
        {
        case 0: return Value(static_cast<T>(static_cast<int64_t>(Below(200)) - 100));
        case 1: return Value(static_cast<T>(in_row));
        case 2:
        {
            const T extremes[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1), T(-1)};
            return Value(extremes[Below(5)]);
        }
        default: return Value(static_cast<T>(Next()));
        }
    }

    Cell Double(unsigned int in_mode)
    {
        switch (in_mode)
        {
        // Hundredths from -10000.00 to 9999.99; mode 2 gives tenths from 0.0 to 9.9.
        case 0: return Value(static_cast<double>(static_cast<int64_t>(Below(2000000)) - 1000000) / 100.0);
        case 1:
        {
            // Given as bits, so that no floating-point register touches the NaNs. The list holds
            // two NaNs, -0.0, 0.0, infinity, a denormal and 0.1.
            const uint64_t specials[] = {0x7FF8000000000001ull, 0xFFF00000000BEEF0ull, 0x8000000000000000ull, 0,
                                         0x7FF0000000000000ull, 0x0000000000000003ull, 0x3FB999999999999Aull};
            return Value(specials[Below(7)]);
        }
        case 2: return Value(static_cast<double>(Below(100)) / 10.0);
        default: return Value(Next());
        }
    }

    Cell Float(unsigned int in_mode)
    {
        if (0 == in_mode % 2)
        {
            // Eighths up to 1249.875, which a float holds exactly. The odd modes take any 32 bits,
            // NaNs included.
            return Value(static_cast<float>(Below(10000)) / 8.0f);
        }
        return Value(static_cast<uint32_t>(Next()));
    }

    // Each mode suits one feature of the encoder: a long shared prefix, duplicates from a list of
    // eight words, bytes of any value with zeros among them, and long texts of few letters. Within
    // this class Bytes names this method, not the vector type.
    Cell Bytes(unsigned int in_mode)
    {
        static const char* const s_words[] = {"red", "green", "blue", "", "cyan", "magenta", "yellow", "black"};
        switch (in_mode)
        {
        case 0: return Text("https://shop.example.com/item/" + std::to_string(Below(100000)));
        case 1: return Text(s_words[Below(8)]);
        case 2:
        {
            std::string text(Below(70), '\0');
            for (char& c : text)
            {
                c = static_cast<char>(Next());
            }
            return Text(text);
        }
        default:
        {
            // Few letters, long values: Huffman coding pays.
            std::string text(Below(120), 'a');
            for (char& c : text)
            {
                c = "aaaaabbbcd"[Below(10)];
            }
            return Text(text);
        }
        }
    }

    Cell Make(COLTYPE in_type, unsigned int in_mode, size_t in_row)
    {
        switch (in_type)
        {
        case I08: return Integer<int8_t>(in_mode, in_row);
        case I16: return Integer<int16_t>(in_mode, in_row);
        case I32: return Integer<int32_t>(in_mode, in_row);
        case I64: return Integer<int64_t>(in_mode, in_row);
        case U08: return Integer<uint8_t>(in_mode, in_row);
        case U16: return Integer<uint16_t>(in_mode, in_row);
        case U32: return Integer<uint32_t>(in_mode, in_row);
        case U64: return Integer<uint64_t>(in_mode, in_row);
        case DBL: return Double(in_mode);
        case FLT: return Float(in_mode);
        case ETC: return Bytes(in_mode);
        }
        // Reached only for a value that is none of the types above.
        return Null();
    }

    std::mt19937_64 m_random;
};

// Puts the cells by row, by cell or by run, as the callers do.
void PutAll(enslick_s* io_encoder, const Columns& in_columns, unsigned int in_how)
{
    // There must be at least one column, and all have to be as long as the first.
    const size_t rows = in_columns[0].size();
    if (0 == in_how)
    {
        for (size_t row = 0; row < rows; ++row)
        {
            std::vector<val_s> values;
            for (const auto& column : in_columns)
            {
                // A NULL cell still passes the address of its bytes; the length -1 alone marks it.
                // The row holds pointers into the cells, not copies, hence the reference here.
                const Cell& cell = column[row];
                values.push_back(val_s{reinterpret_cast<unsigned char*>(const_cast<char*>(cell.bytes.data())),
                                       cell.null ? -1 : static_cast<ssize_t>(cell.bytes.size())});
            }
            enslick_put(io_encoder, values.data());
        }
        return;
    }
    if (1 == in_how)
    {
        for (size_t row = 0; row < rows; ++row)
        {
            for (size_t col = 0; col < in_columns.size(); ++col)
            {
                PutCell(io_encoder, static_cast<unsigned int>(col), in_columns[col][row]);
            }
        }
        return;
    }
    // Whole columns go in one after the other, so the encoder's columns differ in length until the
    // last is filled. The offset is 0 because each pointer already stands at its value.
    for (size_t col = 0; col < in_columns.size(); ++col)
    {
        std::vector<const void*> data;
        std::vector<int> lengths;
        for (const Cell& cell : in_columns[col])
        {
            data.push_back(cell.bytes.data());
            lengths.push_back(cell.null ? -1 : static_cast<int>(cell.bytes.size()));
        }
        enslick_putcol(io_encoder, static_cast<unsigned int>(col), static_cast<unsigned int>(rows), 0, data.data(),
                       lengths.data());
    }
}

} // namespace

TEST(SlickRoundTrip, RandomTypedBlocksReadBackExactly)
{
    for (unsigned int seed = 1; seed <= 12; ++seed)
    {
        CellMaker maker(seed);
        std::vector<COLTYPE> types;
        const unsigned int ncols = 1 + maker.Below(12);
        for (unsigned int i = 0; i < ncols; ++i)
        {
            types.push_back(static_cast<COLTYPE>(maker.Below(SLICK_TYPE_COUNT)));
        }
        // One encoder and one decoder serve all eight chunks of a seed, so whatever state one
        // chunk leaves behind meets the next, which may have a quite different size.
        EnslickPtr encoder = Encoder(types);
        DeslickPtr decoder = Decoder(types);
        for (unsigned int col = 0; col < ncols; ++col)
        {
            // About a quarter of the columns accept coding up to 95 percent of the plain bytes;
            // the others keep the default.
            if (0 == maker.Below(4))
            {
                enslick_set(encoder.get(), col, HUFFINESS, 95);
            }
        }
        for (int chunk = 0; chunk < 8; ++chunk)
        {
            const size_t rows = std::vector<size_t>{0, 1, 2, 17, 300, 2500}[maker.Below(6)];
            Columns columns;
            for (COLTYPE type : types)
            {
                columns.push_back(maker.Column(type, rows));
            }
            PutAll(encoder.get(), columns, maker.Below(3));
            ASSERT_EQ(static_cast<int>(rows), enslick_rows(encoder.get()));
            // Taken before the save, which sets the encoder's count back to 0, and compared with
            // the decoder's count after the load.
            const unsigned int plain = enslick_uncompressed_size(encoder.get());
            const Bytes saved = Save(encoder.get());
            ASSERT_EQ(0, deslick_load(decoder.get(), saved.data(), static_cast<unsigned int>(saved.size())))
                << "seed " << seed << " chunk " << chunk;
            ASSERT_EQ(rows, deslick_rows(decoder.get()));
            // An empty block has no cells to compare, but its chunk has been loaded, and the
            // following chunk has to work after it.
            if (0 == rows)
            {
                continue;
            }
            EXPECT_EQ(plain, deslick_uncompressed_size(decoder.get()));
            // Mapping and copying take turns at being first after a load, so that either is seen
            // to leave the cells readable for the other.
            const bool copyFirst = (0 == chunk % 2);
            const Columns first = copyFirst ? Copied(decoder.get()) : Mapped(decoder.get());
            const Columns second = copyFirst ? Mapped(decoder.get()) : Copied(decoder.get());
            for (unsigned int col = 0; col < ncols; ++col)
            {
                for (size_t row = 0; row < rows; ++row)
                {
                    ASSERT_EQ(columns[col][row], first[col][row])
                        << "seed " << seed << " chunk " << chunk << " col " << col << " "
                        << slick_type_names[types[col]] << " row " << row;
                    ASSERT_EQ(columns[col][row], second[col][row]);
                }
            }
        }
    }
}

TEST(SlickRoundTrip, TypicalBlocksCompress)
{
    // Ids, small counts, prices, names from a short list, URLs: well below the plain size.
    CellMaker maker(99);
    const std::vector<COLTYPE> types = {I64, I32, DBL, ETC, ETC};
    Columns columns(types.size());
    for (int row = 0; row < 4000; ++row)
    {
        // 1000000 folds to 1999999 and needs 21 bits, as do all the ids up to 1003999, against 64
        // plain.
        columns[0].push_back(Value<int64_t>(1000000 + row));
        columns[1].push_back(Value<int32_t>(static_cast<int32_t>(maker.Below(50))));
        columns[2].push_back(Value(static_cast<double>(maker.Below(100000)) / 100.0));
        columns[3].push_back(Text(std::vector<std::string>{"Lisbon", "Oslo", "Quito", "Hanoi"}[maker.Below(4)]));
        columns[4].push_back((0 == row % 10) ? Null() : Text("https://shop.example.com/p/" + std::to_string(row)));
    }
    EnslickPtr encoder = Encoder(types);
    PutAll(encoder.get(), columns, 1);
    const unsigned int plain = enslick_uncompressed_size(encoder.get());
    const Bytes saved = Save(encoder.get());
    EXPECT_LT(saved.size() * 3, plain) << saved.size() << " of " << plain;
    DeslickPtr decoder = Decoder(types);
    ASSERT_EQ(0, deslick_load(decoder.get(), saved.data(), static_cast<unsigned int>(saved.size())));
    EXPECT_EQ(columns, Mapped(decoder.get()));
}

// A swap file written by the 64-bit driver is read by the 32-bit one and the
// other way round: both builds encode this block to the same bytes (their
// digest is fixed here) and read them back alike.
TEST(SlickRoundTrip, ABlockEncodesToTheSameBytesAtEitherWidth)
{
    CellMaker maker(7);
    const std::vector<COLTYPE> types = {I64, I32, I16, DBL, ETC};
    Columns columns(types.size());
    for (int row = 0; row < 3000; ++row)
    {
        columns[0].push_back(Value<int64_t>(static_cast<int64_t>(maker.Next())));
        columns[1].push_back((0 == row % 7) ? Null() : Value<int32_t>(static_cast<int32_t>(maker.Below(70000)) - 5));
        columns[2].push_back(Value<int16_t>(static_cast<int16_t>(maker.Below(300))));
        // Multiples of 1/64 of this size are exact in a double, so neither the division nor the
        // subtraction rounds, and both builds get the same bits.
        columns[3].push_back(Value(static_cast<double>(maker.Below(1000000)) / 64.0 - 1000.0));
        // The length is drawn in a statement of its own: as two arguments of one call, the draws
        // could come in either order, and the digest would depend on the compiler.
        const unsigned int length = maker.Below(40);
        columns[4].push_back(Text(std::string(length, static_cast<char>('a' + maker.Below(26)))));
    }
    EnslickPtr encoder = Encoder(types);
    enslick_set(encoder.get(), 4, HUFFINESS, 95);
    PutAll(encoder.get(), columns, 1);
    const Bytes saved = Save(encoder.get());
    // Size and digest pin the format, the encoder's choices and the cells drawn above, so a
    // deliberate change to any of them needs both numbers taken anew.
    EXPECT_EQ(66885u, saved.size());
    EXPECT_EQ(4606154557470066279u, CityHash64(saved.data(), saved.size()));
    DeslickPtr decoder = Decoder(types);
    ASSERT_EQ(0, deslick_load(decoder.get(), saved.data(), static_cast<unsigned int>(saved.size())));
    EXPECT_EQ(columns, Mapped(decoder.get()));
}
