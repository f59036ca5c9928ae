// Throughput of UTF-8 <-> UTF-16LE conversion: the tlconv converters (block
// paths included) against ICU's ucnv_convert and a kept ICU converter, over
// 100 MB of ASCII and of mixed text. Prints MB/s (MB = 2^20 source bytes);
// asserts nothing about speed.
//
//   tlconv_bench [megabytes] [repetitions]
#include "bench/common/BenchHelpers.h"
#include "tools/tlconv.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Tolva;
using namespace TolvaBench;

namespace {

typedef std::vector<char> Bytes;

// Picks the sequence length from the size of in_cp and writes the lead byte first. in_cp has to be
// a valid code point, since no branch tests for surrogates or values past 0x10FFFF; the ranges
// MixedText draws from hold neither. For example 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3
// A9.
void AppendUtf8(Bytes& io_out, uint32_t in_cp)
{
    if (in_cp < 0x80)
    {
        io_out.push_back(static_cast<char>(in_cp));
    }
    else if (in_cp < 0x800)
    {
        io_out.push_back(static_cast<char>(0xC0 | (in_cp >> 6)));
        io_out.push_back(static_cast<char>(0x80 | (in_cp & 0x3F)));
    }
    else if (in_cp < 0x10000)
    {
        io_out.push_back(static_cast<char>(0xE0 | (in_cp >> 12)));
        io_out.push_back(static_cast<char>(0x80 | ((in_cp >> 6) & 0x3F)));
        io_out.push_back(static_cast<char>(0x80 | (in_cp & 0x3F)));
    }
    else
    {
        // 0x1F600 becomes F0 9F 98 80: the shifts by 18, 12, 6 and 0 leave 0, 0x1F, 0x18 and 0.
        io_out.push_back(static_cast<char>(0xF0 | (in_cp >> 18)));
        io_out.push_back(static_cast<char>(0x80 | ((in_cp >> 12) & 0x3F)));
        io_out.push_back(static_cast<char>(0x80 | ((in_cp >> 6) & 0x3F)));
        io_out.push_back(static_cast<char>(0x80 | (in_cp & 0x3F)));
    }
}

// Printable ASCII words separated by spaces and the odd line feed.
Bytes AsciiText(size_t in_size)
{
    // The fixed seed gives the same bytes on each run, so figures from different runs can be
    // compared.
    std::mt19937 rng(1);
    Bytes text;
    // The last word can start at in_size - 1 and adds up to 10 letters and a separator, so the
    // text overshoots by at most 10 bytes and never reallocates.
    text.reserve(in_size + 16);
    while (text.size() < in_size)
    {
        const size_t word = 1 + rng() % 10;
        for (size_t i = 0; i < word; ++i)
        {
            text.push_back(static_cast<char>('a' + rng() % 26));
        }
        text.push_back((0 == rng() % 12) ? '\n' : ' ');
    }
    // Each character is one byte here, so the cut can fall anywhere.
    text.resize(in_size);
    return text;
}

// Words of one script each: 60% of the characters ASCII, 20% two-byte
// (Latin-1 letters, Cyrillic), 15% three-byte (CJK), 5% four-byte (emoji).
// Cut at a character boundary near in_size.
Bytes MixedText(size_t in_size)
{
    std::mt19937 rng(2);
    Bytes text;
    // The longest word takes 8 * 4 bytes and a blank, 33 in all, which the 64 spare bytes cover.
    text.reserve(in_size + 64);
    while (text.size() < in_size)
    {
        // Drawn once per word, not per character, so the converters meet runs of one sequence
        // length. The word length does not depend on it, so the shares of words are also the
        // shares of characters.
        const unsigned pick = rng() % 100;
        const size_t word = 1 + rng() % 8;
        for (size_t i = 0; i < word; ++i)
        {
            uint32_t cp;
            if (pick < 60)
            {
                cp = 'a' + rng() % 26;
            }
            else if (pick < 80)
            {
                // Picks 60 to 69 give U+00C0 to U+00FF and picks 70 to 79 give U+0410 to U+044F,
                // both inside the two-byte range.
                cp = (pick < 70) ? 0xC0 + rng() % 0x40 : 0x410 + rng() % 0x40;
            }
            else if (pick < 95)
            {
                cp = 0x4E00 + rng() % 0x5000;
            }
            else
            {
                // These lie above U+FFFF, so they take a surrogate pair in UTF-16: four bytes in
                // either encoding.
                cp = 0x1F600 + rng() % 0x50;
            }
            AppendUtf8(text, cp);
        }
        text.push_back(' ');
    }
    // A plain resize could split a multi-byte sequence and leave ill-formed UTF-8 at the end.
    CutBeforeCharacter(text, in_size);
    return text;
}

// Whole-buffer conversion with the final flag (plain UTF-8 rules, as the
// wide string converter calls it) or with the ICU 69 rules as well.
size_t Tlconv(TLCONV_TYPE in_src, TLCONV_TYPE in_dst, const Bytes& in_source, Bytes& out_target,
              int in_flags = TLCONV_FINAL)
{
    // The resize comes before the mapping because buf_map_write gets a pointer into this storage.
    // Repeated calls with the same sizes leave the vector as it is, so later repetitions do not
    // pay for growing it.
    out_target.resize(static_cast<size_t>(tlconv_size(in_src, in_dst, in_source.size())));
    BUF src = BUF_INIT;
    BUF dst = BUF_INIT;
    buf_map(&src, in_source.data(), in_source.size());
    buf_map_write(&dst, out_target.data(), out_target.size());
    const int result = tlconv_proc(in_src, in_dst)(&src, &dst, in_flags);
    // Source bytes left over count as failure too, so a conversion that stops early can't pass for
    // a fast one.
    if ((0 != result) || (0 != buf_len(&src)))
    {
        fprintf(stderr, "tlconv %s -> %s stopped with %d\n", tlconv_name[in_src], tlconv_name[in_dst], result);
        exit(1);
    }
    // The number of bytes written. out_target keeps its larger size, so a caller that needs the
    // exact text has to trim it to this value.
    return dst.put;
}

size_t IcuConvert(const char* in_to, const char* in_from, const Bytes& in_source, Bytes& out_target)
{
    // Room for the worst case both ways: an ASCII byte doubles in UTF-16, and a two-byte unit
    // grows to at most three bytes of UTF-8. ICU lengths are int32_t, so this size has to fit in
    // one.
    out_target.resize(in_source.size() * 2 + 16);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_convert(in_to, in_from, out_target.data(), static_cast<int32_t>(out_target.size()),
                                        in_source.data(), static_cast<int32_t>(in_source.size()), &status);
    if (U_FAILURE(status))
    {
        fprintf(stderr, "ucnv_convert %s -> %s: %s\n", in_from, in_to, u_errorName(status));
        exit(1);
    }
    return static_cast<size_t>(length);
}

// A kept UTF-8 converter, as the wide string converter's pool keeps them.
size_t IcuKeptToUtf16(UConverter* io_utf8, const Bytes& in_source, Bytes& out_target)
{
    // A UTF-8 byte yields at most one UTF-16 unit, two bytes.
    out_target.resize(in_source.size() * 2 + 16);
    UErrorCode status = U_ZERO_ERROR;
    // Capacity and result count UTF-16 units, hence the halving here and the doubling on return.
    const int32_t units = ucnv_toUChars(io_utf8, reinterpret_cast<UChar*>(out_target.data()),
                                        static_cast<int32_t>(out_target.size() / 2), in_source.data(),
                                        static_cast<int32_t>(in_source.size()), &status);
    return U_FAILURE(status) ? 0 : 2 * static_cast<size_t>(units);
}

size_t IcuKeptFromUtf16(UConverter* io_utf8, const Bytes& in_source, Bytes& out_target)
{
    out_target.resize(in_source.size() * 2 + 16);
    UErrorCode status = U_ZERO_ERROR;
    // Reads the bytes as UChar in place, which matches UTF-16LE only on a little-endian host.
    const int32_t bytes = ucnv_fromUChars(io_utf8, out_target.data(), static_cast<int32_t>(out_target.size()),
                                          reinterpret_cast<const UChar*>(in_source.data()),
                                          static_cast<int32_t>(in_source.size() / 2), &status);
    return U_FAILURE(status) ? 0 : static_cast<size_t>(bytes);
}

void Report(const char* in_data, const char* in_way, const char* in_how, size_t in_sourceBytes, double in_seconds)
{
    printf("%-6s %-18s %-22s %9.1f MB/s\n", in_data, in_way, in_how,
           static_cast<double>(in_sourceBytes) / (1024.0 * 1024.0) / in_seconds);
}

void Run(const char* in_name, const Bytes& in_utf8, int in_repetitions)
{
    Bytes utf16;
    Bytes check;
    Bytes target;
    // Tlconv runs first and sizes utf16 for the conversion; the outer resize then trims it to the
    // bytes written, as the comparison and the reverse runs need the exact text.
    utf16.resize(Tlconv(UTF8, UTF16LE, in_utf8, utf16));
    check.resize(IcuConvert("UTF-16LE", "UTF-8", in_utf8, check));
    if (utf16 != check)
    {
        fprintf(stderr, "%s: tlconv and ICU disagree on UTF-16\n", in_name);
        exit(1);
    }
    UErrorCode status = U_ZERO_ERROR;
    // Opened outside the timed calls, so the kept-converter rows leave out the cost of opening,
    // which ucnv_convert pays on each call.
    UConverter* utf8 = ucnv_open("UTF-8", &status);

    double t = Best(in_repetitions, [&] { Tlconv(UTF8, UTF16LE, in_utf8, target); });
    Report(in_name, "UTF-8 -> UTF-16LE", "tlconv", in_utf8.size(), t);
    t = Best(in_repetitions, [&] { Tlconv(UTF8, UTF16LE, in_utf8, target, TLCONV_FINAL | TLCONV_ICU69); });
    Report(in_name, "UTF-8 -> UTF-16LE", "tlconv, ICU 69 rules", in_utf8.size(), t);
    t = Best(in_repetitions, [&] { IcuConvert("UTF-16LE", "UTF-8", in_utf8, target); });
    Report(in_name, "UTF-8 -> UTF-16LE", "ICU ucnv_convert", in_utf8.size(), t);
    t = Best(in_repetitions, [&] { IcuKeptToUtf16(utf8, in_utf8, target); });
    Report(in_name, "UTF-8 -> UTF-16LE", "ICU ucnv_toUChars", in_utf8.size(), t);

    t = Best(in_repetitions, [&] { Tlconv(UTF16LE, UTF8, utf16, target); });
    // The reverse rows count UTF-16 bytes: 100 MB of ASCII is 200 MB of source here.
    Report(in_name, "UTF-16LE -> UTF-8", "tlconv", utf16.size(), t);
    t = Best(in_repetitions, [&] { IcuConvert("UTF-8", "UTF-16LE", utf16, target); });
    Report(in_name, "UTF-16LE -> UTF-8", "ICU ucnv_convert", utf16.size(), t);
    t = Best(in_repetitions, [&] { IcuKeptFromUtf16(utf8, utf16, target); });
    Report(in_name, "UTF-16LE -> UTF-8", "ICU ucnv_fromUChars", utf16.size(), t);

    // target still holds the output of the last timed run, so it is converted afresh and trimmed
    // before the comparison.
    target.resize(Tlconv(UTF16LE, UTF8, utf16, target));
    if (target != in_utf8)
    {
        fprintf(stderr, "%s: the round trip changed the text\n", in_name);
        exit(1);
    }
    ucnv_close(utf8);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = (argc > 1) ? strtoul(argv[1], nullptr, 10) : 100;
    const int repetitions = (argc > 2) ? atoi(argv[2]) : 3;
    const size_t size = megabytes * 1024 * 1024;
    const Bytes ascii = AsciiText(size);
    const Bytes mixed = MixedText(size);
    printf("%zu MB of each text, best of %d; MB/s of source bytes\n", megabytes, repetitions);
    Run("ascii", ascii, repetitions);
    Run("mixed", mixed, repetitions);
    return 0;
}
