// The lexical scans of the ODBC escaper.
#include "Support/ODBCEscapeScanner.h"

#include "Support/TolvaAbort.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/utf16.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// ICU's regular-expression \w.
bool EscapeIsWord(UChar32 in_c)
{
    if (in_c < 0x80)
    {
        return ((in_c >= 'a') && (in_c <= 'z')) || ((in_c >= 'A') && (in_c <= 'Z')) ||
               ((in_c >= '0') && (in_c <= '9')) || ('_' == in_c);
    }
    static const icu::UnicodeSet s_word = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet set(icu::UnicodeString(u"[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\u200c\\u200d]"), status);
        TOLVA_ASSERT(U_SUCCESS(status));
        set.freeze();
        return set;
    }();
    return s_word.contains(in_c);
}

// ICU's regular-expression \s.
bool EscapeIsSpace(UChar32 in_c)
{
    return (in_c < 0x80) ? ((' ' == in_c) || ((in_c >= '\t') && (in_c <= '\r'))) : u_isUWhiteSpace(in_c);
}

// What ICU's \b steps over: a boundary never falls before one of these.
bool EscapeIsCombining(UChar32 in_c)
{
    return (in_c >= 0x80) && (u_hasBinaryProperty(in_c, UCHAR_GRAPHEME_EXTEND) || (U_FORMAT_CHAR == u_charType(in_c)));
}

// What ICU's "." does not match.
bool EscapeIsLineEnd(UChar32 in_c)
{
    return ((in_c >= '\n') && (in_c <= '\r')) || (0x85 == in_c) || (0x2028 == in_c) || (0x2029 == in_c);
}

// A character of the tail of a date-like literal: [-().,:/\s\w].
bool EscapeIsLiteralTail(UChar32 in_c)
{
    switch (in_c)
    {
    case '-':
    case '(':
    case ')':
    case '.':
    case ',':
    case ':':
    case '/': return true;
    default: return EscapeIsSpace(in_c) || EscapeIsWord(in_c);
    }
}

// Case-insensitive equality with a lower-case ASCII letter, as ICU folds
// case: the Kelvin sign is a k and the long s an s.
bool EscapeFoldsTo(UChar32 in_c, char in_letter)
{
    return (in_c == in_letter) || (((in_letter >= 'a') && (in_letter <= 'z')) && (in_c == in_letter - 'a' + 'A')) ||
           (('k' == in_letter) && (0x212A == in_c)) || (('s' == in_letter) && (0x017F == in_c));
}

// The units whose next position the scanner remembers.
enum EscapeUnitSlot
{
    SLOT_DOUBLE_QUOTE,
    SLOT_BACK_QUOTE,
    SLOT_CLOSE_BRACKET,
    SLOT_QUOTE,
    SLOT_LINE_FEED
};

// The states of a call's name: parts ([\w.]+ or a quoted or bracketed
// identifier) joined by \s* . \s*.
enum EscapeNameState : unsigned
{
    NAME_PART = 1,     // a part may start here
    NAME_RUN = 2,      // inside [\w.]+
    NAME_AFTER = 4,    // a part has just ended
    NAME_DOT = 8,      // blanks before a joining dot
    NAME_NEXT = 16,    // blanks after a joining dot
    NAME_DOUBLE = 32,  // inside "..."
    NAME_BACK = 64,    // inside `...`
    NAME_BRACKET = 128 // inside [...]
};

} // namespace

void ODBCEscapeScanner::SetText(const tolva_wstring& in_text)
{
    m_text = reinterpret_cast<const char16_t*>(in_text.GetConstBuffer());
    m_length = in_text.GetLength();
    const char16_t units[] = {u'"', u'`', u']', u'\'', u'\n'};
    for (size_t i = 0; i < sizeof(units) / sizeof(units[0]); ++i)
    {
        m_nextUnit[i] = NextUnit{units[i], m_length + 1, -1};
    }
    m_commentFrom = m_length + 1;
    m_commentFound = -1;
}

UChar32 ODBCEscapeScanner::At(tolva_int32 in_pos) const
{
    UChar32 c = 0;
    U16_GET(m_text, 0, in_pos, m_length, c);
    return c;
}

tolva_int32 ODBCEscapeScanner::Next(tolva_int32 in_pos) const
{
    tolva_int32 pos = in_pos;
    U16_FWD_1(m_text, pos, m_length);
    return pos;
}

tolva_int32 ODBCEscapeScanner::SkipSpaces(tolva_int32 in_pos) const
{
    tolva_int32 pos = in_pos;
    while ((pos < m_length) && EscapeIsSpace(At(pos)))
    {
        pos = Next(pos);
    }
    return pos;
}

tolva_int32 ODBCEscapeScanner::MatchWord(tolva_int32 in_pos, const char* in_word) const
{
    tolva_int32 pos = in_pos;
    for (const char* letter = in_word; '\0' != *letter; ++letter)
    {
        if ((pos >= m_length) || !EscapeFoldsTo(At(pos), *letter))
        {
            return 0;
        }
        pos = Next(pos);
    }
    return pos - in_pos;
}

bool ODBCEscapeScanner::IsWordBoundary(tolva_int32 in_pos) const
{
    bool isWord = false;
    if (in_pos < m_length)
    {
        const UChar32 c = At(in_pos);
        if (EscapeIsCombining(c))
        {
            return false;
        }
        isWord = EscapeIsWord(c);
    }
    bool previousIsWord = false;
    tolva_int32 pos = in_pos;
    while (pos > 0)
    {
        UChar32 previous = 0;
        U16_PREV(m_text, 0, pos, previous);
        if (!EscapeIsCombining(previous))
        {
            previousIsWord = EscapeIsWord(previous);
            break;
        }
    }
    return isWord != previousIsWord;
}

tolva_int32 ODBCEscapeScanner::Find(NextUnit& io_cache, tolva_int32 in_from)
{
    if ((in_from >= io_cache.m_from) && ((io_cache.m_found < 0) || (in_from <= io_cache.m_found)))
    {
        return io_cache.m_found;
    }
    io_cache.m_from = in_from;
    io_cache.m_found = -1;
    for (tolva_int32 pos = in_from; pos < m_length; ++pos)
    {
        if (io_cache.m_unit == m_text[pos])
        {
            io_cache.m_found = pos;
            break;
        }
    }
    return io_cache.m_found;
}

tolva_int32 ODBCEscapeScanner::FindCommentEnd(tolva_int32 in_from)
{
    if ((in_from >= m_commentFrom) && ((m_commentFound < 0) || (in_from <= m_commentFound)))
    {
        return m_commentFound;
    }
    m_commentFrom = in_from;
    m_commentFound = -1;
    for (tolva_int32 pos = (in_from > 0) ? in_from : 1; pos < m_length; ++pos)
    {
        if ((u'/' == m_text[pos]) && (u'*' == m_text[pos - 1]))
        {
            m_commentFound = pos;
            break;
        }
    }
    return m_commentFound;
}

// "...", `...` or [...] from in_pos; -1 when it is not closed.
tolva_int32 ODBCEscapeScanner::QuotedEnd(tolva_int32 in_pos)
{
    NextUnit* close = nullptr;
    switch (m_text[in_pos])
    {
    case u'"': close = &m_nextUnit[SLOT_DOUBLE_QUOTE]; break;
    case u'`': close = &m_nextUnit[SLOT_BACK_QUOTE]; break;
    case u'[': close = &m_nextUnit[SLOT_CLOSE_BRACKET]; break;
    case u'\'': close = &m_nextUnit[SLOT_QUOTE]; break;
    default: return -1;
    }
    const tolva_int32 found = Find(*close, in_pos + 1);
    return (found < 0) ? -1 : found + 1;
}

// E'...' from the E at in_pos, backslash escapes inside; -1 when it is not
// closed. Without an unescaped closing quote the string ends at the last
// quote of the text, which is where the backtracking pattern ended it.
tolva_int32 ODBCEscapeScanner::EscapedStringEnd(tolva_int32 in_pos)
{
    tolva_int32 pos = in_pos + 2;
    while (pos < m_length)
    {
        const char16_t c = m_text[pos];
        if (u'\'' == c)
        {
            return pos + 1;
        }
        if ((u'\\' == c) && (pos + 1 < m_length) && !EscapeIsLineEnd(At(pos + 1)))
        {
            pos = Next(pos + 1);
            continue;
        }
        pos = Next(pos);
    }
    for (tolva_int32 last = m_length - 1; last > in_pos + 1; --last)
    {
        if (u'\'' == m_text[last])
        {
            return last + 1;
        }
    }
    return -1;
}

// /* ... */ from in_pos: it ends at the first "*/" after the opening, but an
// opening followed at once by "/" is no comment. -1 when it is none.
tolva_int32 ODBCEscapeScanner::CommentEnd(tolva_int32 in_pos)
{
    const tolva_int32 slash = FindCommentEnd(in_pos + 2);
    return ((slash < 0) || (slash == in_pos + 2)) ? -1 : slash + 1;
}

bool ODBCEscapeScanner::StartsWord(tolva_int32 in_pos, const char* in_word) const
{
    return (0 != MatchWord(in_pos, in_word)) && IsWordBoundary(in_pos);
}

// The word CONVERT directly followed by "(", or the word LIKE.
bool ODBCEscapeScanner::StopsPlainRun(tolva_int32 in_pos) const
{
    const char16_t c = m_text[in_pos];
    if ((u'c' == c) || (u'C' == c))
    {
        const tolva_int32 length = MatchWord(in_pos, "convert");
        return (0 != length) && (in_pos + length < m_length) && (u'(' == m_text[in_pos + length]) &&
               IsWordBoundary(in_pos);
    }
    if ((u'l' == c) || (u'L' == c))
    {
        const tolva_int32 length = MatchWord(in_pos, "like");
        return (0 != length) && IsWordBoundary(in_pos + length) && IsWordBoundary(in_pos);
    }
    return false;
}

tolva_int32 ODBCEscapeScanner::PlainRunEnd(tolva_int32 in_start)
{
    tolva_int32 pos = in_start;
    while (pos < m_length)
    {
        const char16_t c = m_text[pos];
        const char16_t following = (pos + 1 < m_length) ? m_text[pos + 1] : u'\0';
        tolva_int32 end = -1;
        switch (c)
        {
        case u'"':
        case u'`':
        case u'[': end = QuotedEnd(pos); break;
        case u'\'':
            // Not the quote of an E'...' string that did not close.
            if (!((pos > 0) && ((u'e' == m_text[pos - 1]) || (u'E' == m_text[pos - 1])) && IsWordBoundary(pos - 1)))
            {
                end = QuotedEnd(pos);
            }
            break;
        case u'e':
        case u'E':
            if ((u'\'' == following) && IsWordBoundary(pos))
            {
                end = EscapedStringEnd(pos);
            }
            break;
        case u'-':
            if (u'-' == following)
            {
                const tolva_int32 lineFeed = Find(m_nextUnit[SLOT_LINE_FEED], pos + 2);
                end = (lineFeed < 0) ? m_length : lineFeed;
            }
            break;
        case u'/':
            if (u'*' == following)
            {
                end = CommentEnd(pos);
            }
            break;
        case u'$':
        case u',':
        case u'{':
        case u'?':
        case u'}':
        case u'(':
        case u')': return pos;
        default: break;
        }
        if (end >= 0)
        {
            pos = end;
            continue;
        }
        if (StopsPlainRun(pos))
        {
            return pos;
        }
        pos = Next(pos);
    }
    return m_length;
}

// d, escape, guid, interval, ts or t, then the literal and "}".
bool ODBCEscapeScanner::MatchDateLike(tolva_int32 in_pos, EscapeBody& io_body)
{
    static const struct
    {
        const char* m_word;
        Keyword m_keyword;
    } s_words[] = {{"d", KEYWORD_DATE},       {"escape", KEYWORD_ESCAPE},
                   {"guid", KEYWORD_GUID},    {"interval", KEYWORD_INTERVAL},
                   {"ts", KEYWORD_TIMESTAMP}, {"t", KEYWORD_TIME}};
    for (const auto& word : s_words)
    {
        const tolva_int32 length = MatchWord(in_pos, word.m_word);
        if (0 == length)
        {
            continue;
        }
        tolva_int32 pos = SkipSpaces(in_pos + length);
        const tolva_int32 literalStart = pos;
        if ((pos < m_length) && (u'-' == m_text[pos]))
        {
            pos = SkipSpaces(pos + 1);
        }
        if ((pos >= m_length) || (u'\'' != m_text[pos]))
        {
            continue;
        }
        const tolva_int32 close = Find(m_nextUnit[SLOT_QUOTE], pos + 1);
        if (close < 0)
        {
            continue;
        }
        pos = close + 1;
        while ((pos < m_length) && EscapeIsLiteralTail(At(pos)))
        {
            pos = Next(pos);
        }
        if ((pos >= m_length) || (u'}' != m_text[pos]))
        {
            continue;
        }
        io_body.m_keyword = word.m_keyword;
        io_body.m_literalStart = literalStart;
        io_body.m_literalEnd = pos;
        io_body.m_end = SkipSpaces(pos + 1);
        return true;
    }
    return false;
}

// The end of a call's name from in_pos when blanks and "(" or "}" follow
// it; -1 otherwise. The parts and their joins are followed as a set of
// states, so that a run of dots is never split more than one way at a time.
tolva_int32 ODBCEscapeScanner::NameEnd(tolva_int32 in_pos)
{
    unsigned states = NAME_PART;
    tolva_int32 pos = in_pos;
    for (;;)
    {
        if (0 != (states & NAME_RUN))
        {
            states |= NAME_AFTER;
        }
        if (0 != (states & NAME_AFTER))
        {
            states |= NAME_DOT;
            const tolva_int32 after = SkipSpaces(pos);
            if ((after < m_length) && ((u'(' == m_text[after]) || (u'}' == m_text[after])))
            {
                return pos;
            }
        }
        if (0 != (states & NAME_NEXT))
        {
            states |= NAME_PART;
        }
        if ((0 == states) || (pos >= m_length))
        {
            return -1;
        }
        const UChar32 c = At(pos);
        const bool space = EscapeIsSpace(c);
        unsigned next = 0;
        if ((0 != (states & (NAME_PART | NAME_RUN))) && (('.' == c) || EscapeIsWord(c)))
        {
            next |= NAME_RUN;
        }
        if (0 != (states & NAME_PART))
        {
            next |= ('"' == c) ? NAME_DOUBLE : ('`' == c) ? NAME_BACK : ('[' == c) ? NAME_BRACKET : 0u;
        }
        if (0 != (states & NAME_DOT))
        {
            next |= space ? NAME_DOT : ('.' == c) ? NAME_NEXT : 0u;
        }
        if ((0 != (states & NAME_NEXT)) && space)
        {
            next |= NAME_NEXT;
        }
        if (0 != (states & NAME_DOUBLE))
        {
            next |= ('"' == c) ? NAME_AFTER : NAME_DOUBLE;
        }
        if (0 != (states & NAME_BACK))
        {
            next |= ('`' == c) ? NAME_AFTER : NAME_BACK;
        }
        if (0 != (states & NAME_BRACKET))
        {
            next |= (']' == c) ? NAME_AFTER : NAME_BRACKET;
        }
        states = next;
        pos = Next(pos);
    }
}

// call, fn or ? = call, then the name and "(" or "}".
bool ODBCEscapeScanner::MatchCall(tolva_int32 in_pos, EscapeBody& io_body)
{
    tolva_int32 pos = in_pos;
    tolva_int32 length = 0;
    if (0 != (length = MatchWord(pos, "call")))
    {
        io_body.m_keyword = KEYWORD_CALL;
    }
    else if (0 != (length = MatchWord(pos, "fn")))
    {
        io_body.m_keyword = KEYWORD_FN;
    }
    else if ((pos < m_length) && (u'?' == m_text[pos]))
    {
        pos = SkipSpaces(pos + 1);
        if ((pos >= m_length) || (u'=' != m_text[pos]))
        {
            return false;
        }
        pos = SkipSpaces(pos + 1);
        if (0 == (length = MatchWord(pos, "call")))
        {
            return false;
        }
        io_body.m_keyword = KEYWORD_RESULT;
    }
    else
    {
        return false;
    }
    const tolva_int32 nameStart = SkipSpaces(pos + length);
    const tolva_int32 nameEnd = NameEnd(nameStart);
    if (nameEnd < 0)
    {
        return false;
    }
    io_body.m_nameStart = nameStart;
    io_body.m_nameEnd = nameEnd;
    io_body.m_afterName = SkipSpaces(nameEnd);
    io_body.m_end = SkipSpaces(io_body.m_afterName + 1);
    return true;
}

bool ODBCEscapeScanner::MatchEscapeBody(tolva_int32 in_pos, EscapeBody& out_body)
{
    EscapeBody body = {KEYWORD_DATE, SkipSpaces(in_pos), -1, -1, -1, -1, -1, -1};
    const tolva_int32 length = MatchWord(body.m_headStart, "oj");
    if (0 != length)
    {
        body.m_keyword = KEYWORD_OUTERJOIN;
        body.m_end = SkipSpaces(body.m_headStart + length);
    }
    else if (!MatchDateLike(body.m_headStart, body) && !MatchCall(body.m_headStart, body))
    {
        return false;
    }
    out_body = body;
    return true;
}
