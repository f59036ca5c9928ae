// What the scanner's rules do beyond returning a token: limit checks, copies
// of token texts into the builder's buffers, the reduction of doubled quotes,
// keyword lookup, and moving the token location.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class PSAbstractParseTreeBuilder;
struct PSTokenLocation;

class PSScannerActions
{
public:
    // The first column moves behind the last, the last grows by the length in bytes.
    static void StepColumns(PSTokenLocation& io_location, size_t in_length);

    // The literal checked, then its doubled quotes reduced in place; the value
    // stays in the input buffer.
    static char* CharacterLiteral(PSAbstractParseTreeBuilder& in_builder, char* io_text, size_t in_length);
    // An SQL_TSI_ word: checked and copied; one that names no interval fails.
    static char* TsiWord(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length);
    // Digits: the unsigned token below 2^63, else the decimal token.
    static char* UnsignedInteger(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length,
                                 int& out_token);
    // A delimited identifier without its quotes; an empty one is the invalid-character token.
    static char* QuotedIdentifier(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length,
                                  int& out_token);
    // A word: its keyword token, with its text for relaxed keywords only, or an identifier.
    static char* Word(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length, int& out_token);
    static char* Copy(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length);

    // True when the text of NOT, white space and LIKE ends right after LIKE.
    static bool EndsWithLike(const char* in_text, size_t in_length);
    static bool VendorEscapesParsed(PSAbstractParseTreeBuilder& in_builder);
};

} // namespace VAZAziruz
} // namespace Tolva
