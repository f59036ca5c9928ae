// SOUNDEX: the first character and three digits of the American Soundex code.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETSoundExFn.h"

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"

#include <cctype>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// The Soundex code of an upper-case ASCII character; '0' for what carries
// no consonant sound, H and W for themselves.
char SoundExCodeOf(char in_character)
{
    if (0 != (static_cast<unsigned char>(in_character) & 0x80))
    {
        ETThrowSqlError(SE_ERR_INVALID_ARG_FOR_SOUNDEX);
    }
    static const char* const s_groups[] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
    for (int group = 0; group < 6; ++group)
    {
        for (const char* letter = s_groups[group]; '\0' != *letter; ++letter)
        {
            if (*letter == in_character)
            {
                return static_cast<char>('1' + group);
            }
        }
    }
    return (('H' == in_character) || ('W' == in_character)) ? in_character : '0';
}

} // namespace

std::string Tolva::VAZAziruz::ETSoundExCode(const std::string& in_text)
{
    if (in_text.empty())
    {
        return std::string();
    }
    std::string text;
    for (size_t i = 0; i < in_text.size(); ++i)
    {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(in_text[i])));
        // H and W after the first character do not separate equal codes.
        if ((0 == i) || (('H' != upper) && ('W' != upper)))
        {
            text += upper;
        }
    }
    const char first = text[0];
    std::string codes;
    for (char character : text)
    {
        const char code = SoundExCodeOf(character);
        if (codes.empty() || (codes.back() != code))
        {
            codes += code;
        }
    }
    std::string result(1, first);
    for (size_t i = 1; (i < codes.size()) && (result.size() < 4); ++i)
    {
        if ('0' != codes[i])
        {
            result += codes[i];
        }
    }
    result.resize(4, '0');
    return result;
}
