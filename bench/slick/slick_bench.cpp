// Throughput and ratio of the block coder on row blocks of the kinds the
// temporary tables spill: compress (cells put, chunk saved), decompress
// (chunk loaded, cells mapped) and, in the same run, a plain memcpy of the
// same bytes. MB/s counts plain bytes (MB = 2^20); asserts nothing.
//
//   slick_bench [rows per block] [blocks] [repetitions]
#include "Support/Slick/slick.h"
#include "bench/common/BenchHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace TolvaBench;

namespace {

// A block as cells: per column, each row's bytes or NULL.
struct Block
{
    // The three vectors share the column index. The makers below size cells and nulls from
    // types.size(), so a column added to types gets its storage but still needs a line that fills
    // it.
    std::vector<COLTYPE> types;
    // Strings serve as byte containers: numeric cells hold the native bytes of the value, zero
    // bytes included, so use size() and data(), not C string functions.
    std::vector<std::vector<std::string>> cells; // [col][row]
    std::vector<std::vector<bool>> nulls;        // [col][row]
    size_t rows = 0;

    // A NULL counts as 0 bytes even where its cell still holds a value, which matches Fill, where
    // no bytes are passed for it. The sum is the numerator of the ratio and of the MB/s figures.
    size_t PlainBytes() const
    {
        size_t bytes = 0;
        for (size_t col = 0; col < cells.size(); ++col)
        {
            for (size_t row = 0; row < rows; ++row)
            {
                bytes += nulls[col][row] ? 0 : cells[col][row].size();
            }
        }
        return bytes;
    }
};

// Copies the object representation, in the byte order of the machine. The explicit length keeps
// zero bytes: Raw<int32_t>(5) gives four bytes, not one.
template <typename T> std::string Raw(T in_value)
{
    return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
}

// Order lines: ids, quantities, prices, a status, a customer e-mail, a date.
Block Orders(size_t in_rows, std::mt19937_64& io_random)
{
    static const char* const s_status[] = {"shipped", "pending", "cancelled", "returned", "delivered"};
    static const char* const s_names[] = {"ana", "bo", "chen", "dara", "eli", "fatima", "gus", "hana"};
    Block block;
    block.types = {I64, I32, DBL, ETC, ETC, ETC, U08};
    block.rows = in_rows;
    block.cells.assign(block.types.size(), std::vector<std::string>(in_rows));
    block.nulls.assign(block.types.size(), std::vector<bool>(in_rows, false));
    for (size_t row = 0; row < in_rows; ++row)
    {
        // Ids run without gaps from 5000000, so neighbouring rows differ by one.
        block.cells[0][row] = Raw<int64_t>(static_cast<int64_t>(5000000 + row));
        block.cells[1][row] = Raw<int32_t>(static_cast<int32_t>(1 + io_random() % 20));
        // Whole cents divided by 100 give prices from 0.00 to 999.99.
        block.cells[2][row] = Raw<double>(static_cast<double>(io_random() % 100000) / 100.0);
        block.cells[3][row] = s_status[io_random() % 5];
        block.cells[4][row] = std::string(s_names[io_random() % 8]) + std::to_string(io_random() % 1000) +
                              "@mail.example.com";
        // The month is 1 to 9 behind a literal 0 and the day is 10 to 27, so a date has ten
        // characters without any padding code.
        block.cells[5][row] = "2024-0" + std::to_string(1 + io_random() % 9) + "-" +
                              std::to_string(10 + io_random() % 18);
        block.cells[6][row] = Raw<uint8_t>(static_cast<uint8_t>(io_random() % 2));
        // About one price in 20 and one e-mail in 10 become NULL. The cells keep the bytes written
        // above, so readers must test nulls before they use cells.
        block.nulls[2][row] = (0 == io_random() % 20);
        block.nulls[4][row] = (0 == io_random() % 10);
    }
    return block;
}

// Measurements: wide random integers and doubles, little to gain.
Block Measurements(size_t in_rows, std::mt19937_64& io_random)
{
    Block block;
    block.types = {I32, U64, DBL, FLT};
    block.rows = in_rows;
    block.cells.assign(block.types.size(), std::vector<std::string>(in_rows));
    block.nulls.assign(block.types.size(), std::vector<bool>(in_rows, false));
    // One distribution, mean 20 and deviation 5, feeds both floating-point columns. The draws
    // interleave, so removing one column changes the values of the other.
    std::normal_distribution<double> normal(20.0, 5.0);
    for (size_t row = 0; row < in_rows; ++row)
    {
        block.cells[0][row] = Raw<int32_t>(static_cast<int32_t>(io_random()));
        block.cells[1][row] = Raw<uint64_t>(io_random());
        block.cells[2][row] = Raw<double>(normal(io_random));
        block.cells[3][row] = Raw<float>(static_cast<float>(normal(io_random)));
    }
    return block;
}

// Documents flattened to text: long values of a small alphabet, some repeated.
Block Text(size_t in_rows, std::mt19937_64& io_random)
{
    static const char* const s_words[] = {"the", "order", "was", "sent", "to", "a", "customer", "in", "time",
                                          "and", "paid", "by", "card", "with", "no", "delay"};
    Block block;
    block.types = {ETC, ETC};
    block.rows = in_rows;
    block.cells.assign(block.types.size(), std::vector<std::string>(in_rows));
    block.nulls.assign(block.types.size(), std::vector<bool>(in_rows, false));
    for (size_t row = 0; row < in_rows; ++row)
    {
        std::string sentence;
        // Between 8 and 31 words, each followed by a space, so the sentence ends in a space too.
        const size_t words = 8 + io_random() % 24;
        for (size_t w = 0; w < words; ++w)
        {
            sentence += std::string(s_words[io_random() % 16]) + " ";
        }
        block.cells[0][row] = sentence;
        // Just 40 different values, category/0 to category/39, so a block of 8192 rows repeats
        // them heavily.
        block.cells[1][row] = "category/" + std::to_string(io_random() % 40);
    }
    return block;
}

// Puts the cells row by row, columns in order within the row. A NULL goes in as a null pointer
// with length -1, while an empty string would go in with length 0, so the two stay distinct.
void Fill(enslick_s* io_encoder, const Block& in_block)
{
    for (size_t row = 0; row < in_block.rows; ++row)
    {
        for (size_t col = 0; col < in_block.types.size(); ++col)
        {
            if (in_block.nulls[col][row])
            {
                enslick_putval(io_encoder, static_cast<unsigned int>(col), nullptr, -1);
            }
            else
            {
                const std::string& cell = in_block.cells[col][row];
                enslick_putval(io_encoder, static_cast<unsigned int>(col), cell.data(), static_cast<int>(cell.size()));
            }
        }
    }
}

// Takes its column types from the first block and uses one encoder and one decoder for the whole
// set, so in_blocks must not be empty and its blocks must share the same types.
void Measure(const char* in_name, const std::vector<Block>& in_blocks, int in_repetitions)
{
    const std::vector<COLTYPE>& types = in_blocks[0].types;
    const unsigned int ncols = static_cast<unsigned int>(types.size());
    EnslickPtr encoder(enslick_create(ncols, types.data(), slick_version));
    DeslickPtr decoder(deslick_create(ncols, types.data(), slick_version));
    size_t plain = 0;
    for (const Block& block : in_blocks)
    {
        plain += block.PlainBytes();
    }
    std::vector<std::vector<unsigned char>> chunks(in_blocks.size());
    // The same plain bytes laid end to end, for memcpy.
    std::vector<unsigned char> flat;
    // Walks rows, then columns, and skips NULLs just as Fill does, so flat ends up with exactly
    // the number of bytes counted in plain.
    for (const Block& block : in_blocks)
    {
        for (size_t row = 0; row < block.rows; ++row)
        {
            for (size_t col = 0; col < ncols; ++col)
            {
                if (!block.nulls[col][row])
                {
                    flat.insert(flat.end(), block.cells[col][row].begin(), block.cells[col][row].end());
                }
            }
        }
    }
    std::vector<unsigned char> copy(flat.size());
    size_t packed = 0;
    const double compress = Best(in_repetitions, [&]() {
        // Reset on each repetition, since the lambda runs several times. Without it the chunk
        // total would grow with the number of repetitions and spoil the ratio.
        packed = 0;
        for (size_t i = 0; i < in_blocks.size(); ++i)
        {
            Fill(encoder.get(), in_blocks[i]);
            // The encoder is asked for its size first to make room, and the second resize then
            // cuts the chunk to the length that enslick_save returns. Both calls belong to the
            // timed work.
            chunks[i].resize(enslick_size(encoder.get()));
            chunks[i].resize(static_cast<size_t>(enslick_save(encoder.get(), chunks[i].data())));
            packed += chunks[i].size();
        }
    });
    std::vector<val_s> cells;
    const double decompress = Best(in_repetitions, [&]() {
        // Reads the chunks left by the last compress repetition, so the compress measurement has
        // to come first.
        for (const auto& chunk : chunks)
        {
            if (0 != deslick_load(decoder.get(), chunk.data(), static_cast<unsigned int>(chunk.size())))
            {
                fprintf(stderr, "%s: a chunk did not load\n", in_name);
                exit(1);
            }
            // One val_s per cell, for example 7 columns by 8192 rows = 57344. The product is taken
            // in size_t, and the vector lives outside the lambda, so later chunks of the same size
            // need no new allocation.
            cells.resize(size_t(ncols) * deslick_rows(decoder.get()));
            deslick_map(decoder.get(), cells.data());
        }
    });
    const double copying = Best(in_repetitions, [&]() {
        memcpy(copy.data(), flat.data(), flat.size());
        // Keep the copy from being optimised away.
        __asm__ __volatile__("" : : "r"(copy.data()) : "memory");
    });
    const double megabytes = static_cast<double>(plain) / (1 << 20);
    // The three speeds divide the same plain megabytes by the best time in seconds, so they
    // compare directly. The ratio is plain over packed: 4.00 means the chunks take a quarter of
    // the space.
    printf("%-13s plain %7.1f MB  chunks %7.1f MB  ratio %5.2f  compress %7.0f MB/s  decompress %7.0f MB/s  "
           "memcpy %7.0f MB/s\n",
           in_name, megabytes, static_cast<double>(packed) / (1 << 20), static_cast<double>(plain) / packed,
           megabytes / compress, megabytes / decompress, megabytes / copying);
}

} // namespace

int main(int argc, char** argv)
{
    // The defaults give 32 blocks of 8192 rows, or 262144 rows of each kind.
    const size_t rows = (argc > 1) ? strtoul(argv[1], nullptr, 10) : 8192;
    const size_t blocks = (argc > 2) ? strtoul(argv[2], nullptr, 10) : 32;
    const int repetitions = (argc > 3) ? atoi(argv[3]) : 5;
    printf("%zu blocks of %zu rows, best of %d\n", blocks, rows, repetitions);
    // A fixed seed makes runs with equal arguments use equal data. The generator is passed on from
    // kind to kind, so reordering the table below or changing one maker alters the data of those
    // after it.
    std::mt19937_64 random(42);
    const struct
    {
        const char* name;
        Block (*make)(size_t, std::mt19937_64&);
    } kinds[] = {{"orders", Orders}, {"measurements", Measurements}, {"text", Text}};
    for (const auto& kind : kinds)
    {
        // Blocks are made before Measure starts a clock and are released at the end of the
        // iteration, so one kind at a time is held in memory.
        std::vector<Block> data;
        for (size_t i = 0; i < blocks; ++i)
        {
            data.push_back(kind.make(rows, random));
        }
        Measure(kind.name, data, repetitions);
    }
    return 0;
}
