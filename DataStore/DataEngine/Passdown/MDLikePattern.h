// A LIKE pattern as a MongoDB regular expression, matched as the engine
// matches it: "%" any run of characters, "_" one code unit of the value's
// encoding, blanks after the value's end ignored, the value cut at the
// column size first. The expression is anchored at both ends ("\z", so a
// final line break is no match), with the "s" option; a pattern of literal
// text followed by "%" only also gives its prefix, which a range selects
// exactly. Where the regular expression can only be wider than the pattern
// (an "_" over text whose characters take several code units, a value the
// column size cuts), it says so, and the engine checks every row again.
#pragma once

#include <string>

namespace Tolva {
namespace DocODBC {

class MDLikePattern
{
public:
    // in_pattern is UTF-8; in_escape the escape byte (none: -1);
    // in_codeUnitBytes 1, 2 or 4 (the value's encoding); in_columnSize the
    // characters a cell keeps (0: all).
    MDLikePattern(const std::string& in_pattern, int in_escape, unsigned in_codeUnitBytes, unsigned in_columnSize);

    // False: the pattern has no translation (an escape before anything but
    // "%", "_" or itself, a trailing escape, a NUL byte).
    bool IsValid() const { return m_isValid; }
    // The expression matches exactly the strings the pattern matches.
    bool IsExact() const { return m_isExact; }
    const std::string& GetRegex() const { return m_regex; }
    // Literal text followed by at least one "%" and nothing else.
    bool IsPrefixOnly() const { return m_isPrefixOnly; }
    // The literal text before the first wildcard, escapes removed.
    const std::string& GetPrefix() const { return m_prefix; }

    // Appends a byte to a regular expression, with a backslash before the
    // characters that mean something there.
    static void AppendLiteralCharToRegex(char in_char, std::string& io_regex);

private:
    bool m_isValid = false;
    bool m_isExact = false;
    bool m_isPrefixOnly = false;
    std::string m_regex;
    std::string m_prefix;
};

} // namespace DocODBC
} // namespace Tolva
