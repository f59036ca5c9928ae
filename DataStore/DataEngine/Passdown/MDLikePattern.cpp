// A LIKE pattern as a MongoDB regular expression, matched as the engine matches it.
#include "DataStore/DataEngine/Passdown/MDLikePattern.h"

#include <cstring>

namespace Tolva {
namespace DocODBC {

namespace {

enum State
{
    LITERAL,
    PERCENT,
    UNDERSCORE,
    ESCAPED
};

// Characters in UTF-8 (continuation bytes start none).
size_t LikeCharacterCount(const std::string& in_text)
{
    size_t count = 0;
    for (unsigned char c : in_text)
    {
        count += (0x80 != (c & 0xC0)) ? 1 : 0;
    }
    return count;
}

} // namespace

void MDLikePattern::AppendLiteralCharToRegex(char in_char, std::string& io_regex)
{
    if ((0 != in_char) && (nullptr != std::strchr("$()*+.?[\\^{|", in_char)))
    {
        io_regex.push_back('\\');
    }
    io_regex.push_back(in_char);
}

MDLikePattern::MDLikePattern(const std::string& in_pattern, int in_escape, unsigned in_codeUnitBytes,
                             unsigned in_columnSize)
{
    if (std::string::npos != in_pattern.find('\0'))
    {
        return;
    }
    // A character of the value takes 1 to this many code units.
    const unsigned unitsPerCharacter = (4 == in_codeUnitBytes) ? 1 : ((2 == in_codeUnitBytes) ? 2 : 4);
    std::string body;
    State state = LITERAL;
    size_t underscores = 0;
    bool seenWildcard = false;
    bool onlyPercentAfterPrefix = true;
    bool underscoreExact = true;
    const auto flushUnderscores = [&]() {
        if (0 == underscores)
        {
            return;
        }
        const size_t fewest = (underscores + unitsPerCharacter - 1) / unitsPerCharacter;
        body += (fewest == underscores) ? ".{" + std::to_string(underscores) + "}"
                                        : ".{" + std::to_string(fewest) + "," + std::to_string(underscores) + "}";
        underscoreExact = underscoreExact && (1 == unitsPerCharacter);
        underscores = 0;
    };
    const auto literal = [&](char in_char) {
        flushUnderscores();
        AppendLiteralCharToRegex(in_char, body);
        if (seenWildcard)
        {
            onlyPercentAfterPrefix = false;
        }
        else
        {
            m_prefix.push_back(in_char);
        }
        state = LITERAL;
    };
    for (size_t i = 0; i < in_pattern.size(); ++i)
    {
        const char c = in_pattern[i];
        if (ESCAPED == state)
        {
            if (('%' != c) && ('_' != c) && (static_cast<int>(static_cast<unsigned char>(c)) != in_escape))
            {
                return;
            }
            literal(c);
            continue;
        }
        if ((in_escape >= 0) && (static_cast<int>(static_cast<unsigned char>(c)) == in_escape))
        {
            if (i + 1 == in_pattern.size())
            {
                return;
            }
            state = ESCAPED;
            continue;
        }
        if ('%' == c)
        {
            flushUnderscores();
            if (PERCENT != state)
            {
                body += ".*";
            }
            seenWildcard = true;
            state = PERCENT;
            continue;
        }
        if ('_' == c)
        {
            ++underscores;
            seenWildcard = true;
            onlyPercentAfterPrefix = false;
            state = UNDERSCORE;
            continue;
        }
        literal(c);
    }
    flushUnderscores();
    const bool endsWithPercent = PERCENT == state;
    m_isPrefixOnly = endsWithPercent && onlyPercentAfterPrefix;
    // The engine matches the value cut at the column size: exact when
    // nothing is cut, or when only a prefix is asked for that fits.
    const bool cutExact = (0 == in_columnSize) || (m_isPrefixOnly && (LikeCharacterCount(m_prefix) <= in_columnSize));
    if (endsWithPercent)
    {
        // A final ".*" asks nothing.
        body.resize(body.size() - 2);
    }
    else if (cutExact)
    {
        // Blanks after the value's end are ignored.
        body += " *\\z";
    }
    m_regex = "^" + body;
    m_isExact = cutExact && underscoreExact;
    m_isValid = true;
}

} // namespace DocODBC
} // namespace Tolva
