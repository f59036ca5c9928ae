// The keyword table of the lexer: 140 words, matched without regard to ASCII
// letter case, each with its grammar token; 42 of them are relaxed keywords
// that may also serve as names and carry their text.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class PSLexerKeywords
{
public:
    // The keyword's token, or 0 when the word is no keyword.
    static int Lookup(const char* in_word, size_t in_length, bool& out_isRelaxed);
    // True when the word is one of the nine SQL_TSI_ interval names.
    static bool IsTsiIntervalName(const char* in_word, size_t in_length);
};

} // namespace VAZAziruz
} // namespace Tolva
