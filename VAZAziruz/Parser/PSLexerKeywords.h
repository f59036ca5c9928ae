// The keyword table of the lexer: 140 words, matched without regard to ASCII
// letter case, each with its grammar token; 42 of them are relaxed keywords
// that may also serve as names and carry their text.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

// How the grammar treats a word, for text that must read back as a name.
enum PSWordUse : int
{
    PS_WORD_NAME,             // no keyword: always a name
    PS_WORD_NAME_KEYWORD,     // a keyword the grammar also takes as a name
    PS_WORD_BUILTIN_FUNCTION, // also a name, but before '(' a built-in function
    PS_WORD_VALUE_KEYWORD,    // USER and the CURRENT words: a name only after a qualifier
    PS_WORD_RESERVED          // a keyword that is never a name, or no word at all
};

class PSLexerKeywords
{
public:
    // The keyword's token, or 0 when the word is no keyword.
    static int Lookup(const char* in_word, size_t in_length, bool& out_isRelaxed);
    // True when the word is one of the nine SQL_TSI_ interval names.
    static bool IsTsiIntervalName(const char* in_word, size_t in_length);
    // How a text scans as one word: a name, a keyword of some kind, or not a plain word.
    static PSWordUse GetWordUse(const char* in_word, size_t in_length);
};

} // namespace VAZAziruz
} // namespace Tolva
