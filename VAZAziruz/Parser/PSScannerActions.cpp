// What the scanner's rules do beyond returning a token: limit checks.
#include "VAZAziruz/Parser/PSScannerActions.h"

#include "Support/LocalizableStringVecBuilder.h"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/Parser/PSAbstractParseTreeBuilder.h"
#include "VAZAziruz/Parser/PSLexerKeywords.h"
#include "VAZAziruz/Parser/PSLimitChecker.h"
#include "VAZAziruz/Parser/PSParseTreeGrammar.hpp"

#include <cstring>
#include <new>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The largest signed 64-bit value plus one, the first text that is no longer unsigned.
const char* const FIRST_DECIMAL_19_DIGITS = "9223372036854775808";

// The bytes go into a buffer obtained from the builder, so nothing here frees them. A refused
// allocation becomes bad_alloc, which spares the callers a null check. The extra byte holds the
// terminator, since the source text is given by length.
char* CopyString(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length)
{
    char* copy = in_builder.AllocateUTF8Buffer(in_length + 1);
    if (nullptr == copy)
    {
        throw std::bad_alloc();
    }
    std::memcpy(copy, in_text, in_length);
    copy[in_length] = '\0';
    return copy;
}

// Without the first and last byte; at each quoting character the next byte is kept.
char* CopyStringAndUnescape(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length)
{
    TOLVA_ASSERT(in_length >= 2);
    const char opening = in_text[0];
    const char closing = ('[' == opening) ? ']' : opening;
    char* copy = CopyString(in_builder, in_text + 1, in_length - 2);
    size_t written = 0;
    // Compacts in place, which works because written cannot overtake read. The text "a""b" arrives
    // here as a""b: the first quote is skipped, the second kept, and the result is a"b. A quoting
    // character in last place has no partner and is kept as it is.
    for (size_t read = 0; '\0' != copy[read]; ++read)
    {
        if (((opening == copy[read]) || (closing == copy[read])) && ('\0' != copy[read + 1]))
        {
            ++read;
        }
        copy[written++] = copy[read];
    }
    copy[written] = '\0';
    return copy;
}

bool IsWhite(char in_char)
{
    return (' ' == in_char) || ('\t' == in_char) || ('\r' == in_char) || ('\n' == in_char) ||
           ('\x8d' == in_char);
}

} // namespace

void PSScannerActions::StepColumns(PSTokenLocation& io_location, size_t in_length)
{
    // Both the length and the new end are range-checked, and the sum is formed in 64 bits so that
    // an overflow throws instead of wrapping. With a last column of 4 and a length of 3, the token
    // spans 5 to 7. The first column must be set before the last one changes.
    const tolva_int32 length = tolva_number_cast_throw<tolva_int32>(in_length, __func__, __FILE__, __LINE__);
    io_location.first_column = io_location.last_column + 1;
    io_location.last_column = tolva_number_cast_throw<tolva_int32>(
        static_cast<tolva_int64>(io_location.last_column) + length, __func__, __FILE__, __LINE__);
}

char* PSScannerActions::CharacterLiteral(PSAbstractParseTreeBuilder& in_builder, char* io_text, size_t in_length)
{
    // Runs before the reduction, so the checker sees the literal as written, with its pairs of
    // quotes still doubled.
    in_builder.GetLimitChecker().CheckMaxCharLiteralLen(io_text);
    // Inside the enclosing quotes every pair of quotes stands for one.
    size_t written = 1;
    // The bound leaves out the closing quote, which is put back after the loop. 'it''s' has 7
    // bytes: the quote at 3 is copied, the one at 4 skipped, and s lands at 4, giving 'it's' with
    // 6 bytes.
    for (size_t read = 1; read + 1 < in_length; ++read)
    {
        io_text[written++] = io_text[read];
        if ('\'' == io_text[read])
        {
            ++read;
        }
    }
    io_text[written++] = '\'';
    // Without any pair, written equals in_length here, so the byte behind the literal must be
    // writable.
    io_text[written] = '\0';
    return io_text;
}

char* PSScannerActions::TsiWord(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length)
{
    // Comes first so that an overlong word fails with the limit checker's error and not as an
    // unknown interval type.
    in_builder.GetLimitChecker().CheckMaxIdentifierLen(in_text);
    char* copy = CopyString(in_builder, in_text, in_length);
    if (!PSLexerKeywords::IsTsiIntervalName(in_text, in_length))
    {
        LocalizableStringVecBuilder parameters(1);
        parameters.AddParameter(in_text, static_cast<tolva_int32>(in_length), ENC_UTF8);
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), parameters.GetParameters()));
    }
    return copy;
}

char* PSScannerActions::UnsignedInteger(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length,
                                        int& out_token)
{
    // Strings of 19 digits compare byte by byte just as their numbers do, so no conversion is
    // needed. 9223372036854775807 is still unsigned, and one more is decimal. Leading zeros count
    // towards the length, so 20 digits are decimal whatever their value.
    const bool fits = (in_length < 19) ||
                      ((19 == in_length) && (std::memcmp(in_text, FIRST_DECIMAL_19_DIGITS, 19) < 0));
    out_token = fits ? T_USINT_LIT : T_DECNUM_LIT;
    return CopyString(in_builder, in_text, in_length);
}

char* PSScannerActions::QuotedIdentifier(PSAbstractParseTreeBuilder& in_builder, const char* in_text,
                                         size_t in_length, int& out_token)
{
    // A delimited identifier holds at least one character: "" is a syntax error.
    if (in_length <= 2)
    {
        out_token = T_INVALID_CHAR;
        return nullptr;
    }
    out_token = T_QIDENTIFIER;
    char* name = CopyStringAndUnescape(in_builder, in_text, in_length);
    // Measured after unquoting, so the quotes do not count: "a""b" is checked as the three
    // characters a"b.
    in_builder.GetLimitChecker().CheckMaxIdentifierLen(name);
    return name;
}

char* PSScannerActions::Word(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length,
                             int& out_token)
{
    bool isRelaxed = false;
    const int keyword = PSLexerKeywords::Lookup(in_text, in_length, isRelaxed);
    // For a strict keyword the token says everything, so there is no copy, no length check and no
    // text for the grammar.
    if ((0 != keyword) && !isRelaxed)
    {
        out_token = keyword;
        return nullptr;
    }
    // A relaxed keyword keeps its token but carries its text like an identifier, and so falls
    // under the identifier length limit as well.
    out_token = (0 != keyword) ? keyword : T_IDENTIFIER;
    char* copy = CopyString(in_builder, in_text, in_length);
    in_builder.GetLimitChecker().CheckMaxIdentifierLen(copy);
    return copy;
}

char* PSScannerActions::Copy(PSAbstractParseTreeBuilder& in_builder, const char* in_text, size_t in_length)
{
    return CopyString(in_builder, in_text, in_length);
}

bool PSScannerActions::EndsWithLike(const char* in_text, size_t in_length)
{
    // Starts behind the three letters of NOT. "NOT  LIKE" has 9 bytes, white space ends at 5, and
    // the remaining 4 are LIKE; one blank behind it would leave 5 and give false. The letters are
    // not compared, so the text must already have matched the scanner's rule.
    size_t position = 3;
    while ((position < in_length) && IsWhite(in_text[position]))
    {
        ++position;
    }
    return 4 == in_length - position;
}

bool PSScannerActions::VendorEscapesParsed(PSAbstractParseTreeBuilder& in_builder)
{
    return in_builder.GetLimitChecker().GetParseVendorStrings();
}
