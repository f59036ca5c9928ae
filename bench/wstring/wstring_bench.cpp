// Throughput of tolva_wstring conversions between UTF-8 and UTF-16 over
// 100 MB of ASCII and of mixed text: through the wide string converter with
// the tlconv direct converters, through it with ICU alone, and a plain ICU
// ucnv_convert loop on the same data. Prints MB/s (MB = 2^20 UTF-8 bytes);
// asserts nothing about speed.
//
//   wstring_bench [megabytes] [repetitions]
#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "bench/common/BenchHelpers.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace TolvaBench;

namespace {

// in_sample repeated up to in_size bytes, cut before a character.
std::string Repeat(const std::string& in_sample, size_t in_size)
{
    // in_sample must not be empty, or the loop would not end. The text overshoots by less than one
    // sample, which the reserve covers.
    std::string text;
    text.reserve(in_size + in_sample.size());
    while (text.size() < in_size)
    {
        text += in_sample;
    }
    CutBeforeCharacter(text, in_size);
    return text;
}

// Mostly ASCII words with Latin, Cyrillic, CJK and emoji among them.
const char s_mixedSample[] = "The caf\xC3\xA9 on the corner \xE2\x80\x94 \xD0\xBC\xD0\xB0\xD0\xB3\xD0\xB0\xD0\xB7\xD0\xB8\xD0\xBD "
                             "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\xA7\x85 sells cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xF0\x9F\x8D\xB0 "
                             "for 5 \xE2\x82\xAC, stra\xC3\x9F\x65 12\n";

void Report(const char* in_what, const char* in_data, size_t in_utf8Bytes, double in_seconds)
{
    // Both directions are measured in UTF-8 bytes, so their rates compare directly even though the
    // wide text has another size.
    printf("  %-44s %-6s %9.1f MB/s\n", in_what, in_data, in_utf8Bytes / (1024.0 * 1024.0) / in_seconds);
}

void Run(const char* in_name, const std::string& in_utf8, int in_repetitions)
{
    const size_t bytes = in_utf8.size();
    // The converter interface takes tolva_int32 lengths, so the text, and the larger out buffer
    // below, have to fit in one.
    const tolva_int32 length = static_cast<tolva_int32>(bytes);
    WideStringConverter direct(GetTlconvDirectConverters());
    WideStringConverter icuOnly;
    tolva_wstring wide;
    // Takes the UTF-8 written back, which is as long as the input, so three times that size leaves
    // ample room.
    std::vector<char> out(bytes * 3 + 16);

    struct Converter
    {
        const char* m_name;
        WideStringConverter* m_converter;
    } const converters[] = {{"with tlconv", &direct}, {"ICU only", &icuOnly}};

    for (const Converter& c : converters)
    {
        // Assign and GetAsUTF8 take no converter argument, so the one under test is installed for
        // the whole class first. The order inside the loop matters too: Assign fills wide, and the
        // two later measurements read it.
        tolva_wstring::SetWStringConverter(c.m_converter);
        const double in = Best(in_repetitions, [&] { wide.Assign(in_utf8.data(), length, ENC_UTF8); });
        Report((std::string("UTF-8 -> tolva_wstring, ") + c.m_name).c_str(), in_name, bytes, in);
        const double outSeconds = Best(in_repetitions, [&] {
            bool truncated = false;
            c.m_converter->ConvertFromWString(wide, out.data(), static_cast<tolva_int32>(out.size()), ENC_UTF8,
                                              truncated);
        });
        Report((std::string("tolva_wstring -> UTF-8, ") + c.m_name).c_str(), in_name, bytes, outSeconds);
        // Storing the size in a volatile keeps the optimizer from dropping a call whose result is
        // otherwise unused.
        const double asUtf8 = Best(in_repetitions, [&] { volatile size_t n = wide.GetAsUTF8().size(); (void)n; });
        Report((std::string("tolva_wstring::GetAsUTF8, ") + c.m_name).c_str(), in_name, bytes, asUtf8);
    }
    // The installed pointer refers to a local of this function, so it is cleared before direct and
    // icuOnly are destroyed.
    tolva_wstring::SetWStringConverter(nullptr);

    std::vector<char> utf16(bytes * 2 + 16);
    int32_t utf16Bytes = 0;
    const double icuIn = Best(in_repetitions, [&] {
        // A fresh status for each repetition, because ICU functions return at once when they are
        // handed a failed one.
        UErrorCode status = U_ZERO_ERROR;
        // The length is kept outside the lambda because the reverse measurement below uses it as
        // its source size.
        utf16Bytes = ucnv_convert("UTF-16LE", "UTF-8", utf16.data(), static_cast<int32_t>(utf16.size()),
                                  in_utf8.data(), length, &status);
    });
    Report("ICU ucnv_convert UTF-8 -> UTF-16LE", in_name, bytes, icuIn);
    const double icuOut = Best(in_repetitions, [&] {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_convert("UTF-8", "UTF-16LE", out.data(), static_cast<int32_t>(out.size()), utf16.data(), utf16Bytes,
                     &status);
    });
    Report("ICU ucnv_convert UTF-16LE -> UTF-8", in_name, bytes, icuOut);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = (argc > 1) ? strtoul(argv[1], nullptr, 10) : 100;
    const int repetitions = (argc > 2) ? atoi(argv[2]) : 3;
    const size_t size = megabytes * 1024 * 1024;
    printf("%zu MB, best of %d\n", megabytes, repetitions);
    // The text is a temporary that lives until Run returns, so the two texts are not in memory
    // together.
    Run("ascii", Repeat("The quick brown fox jumps over the lazy dog 0123456789.\n", size), repetitions);
    Run("mixed", Repeat(s_mixedSample, size), repetitions);
    return 0;
}
