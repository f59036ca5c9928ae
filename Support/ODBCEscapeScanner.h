// The lexical scans of the ODBC escaper, written out by hand so that each
// takes time linear in the text: the run of plain text up to the next place
// of interest, and the body of an escape after its "{". They accept what the
// escaper's earlier regular expressions accepted, with ICU's meaning of
// \w, \s, \b and case-insensitive letters, but a backtracking engine could
// take exponential time on some of those expressions (a dotted name such as
// a.a.a.a...a! ran for minutes).
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class ODBCEscapeScanner
{
public:
    // The keyword an escape body starts with.
    enum Keyword : int
    {
        KEYWORD_DATE,      // d
        KEYWORD_ESCAPE,    // escape
        KEYWORD_GUID,      // guid
        KEYWORD_INTERVAL,  // interval
        KEYWORD_TIMESTAMP, // ts
        KEYWORD_TIME,      // t
        KEYWORD_OUTERJOIN, // oj
        KEYWORD_CALL,      // call
        KEYWORD_FN,        // fn
        KEYWORD_RESULT     // ? = call
    };

    // Where the parts of an escape body are, as code-unit positions.
    struct EscapeBody
    {
        Keyword m_keyword;
        // The keyword on, to the end of the escape's recognised head.
        tolva_int32 m_headStart;
        // The literal of a date-like escape: an optional "-", the quoted
        // text and what follows it up to the "}".
        tolva_int32 m_literalStart;
        tolva_int32 m_literalEnd;
        // The name of a call or function, and the "(" or "}" after it.
        tolva_int32 m_nameStart;
        tolva_int32 m_nameEnd;
        tolva_int32 m_afterName;
        // The end of the body, the blanks after it included.
        tolva_int32 m_end;
    };

    ODBCEscapeScanner() = default;
    ODBCEscapeScanner(const ODBCEscapeScanner&) = delete;
    ODBCEscapeScanner& operator=(const ODBCEscapeScanner&) = delete;

    // The text scanned until the next call; it must stay alive and unchanged.
    void SetText(const tolva_wstring& in_text);

    // The end of the run from in_start that holds nothing of interest:
    // quoted names and strings, E'...' strings, comments, and any character
    // but $ , { ? } ( ), stopping before the words CONVERT( and LIKE.
    tolva_int32 PlainRunEnd(tolva_int32 in_start);

    // Whether the body of an escape starts at in_pos (just after "{").
    bool MatchEscapeBody(tolva_int32 in_pos, EscapeBody& out_body);

private:
    // The first position at or after in_from of a code unit, remembered so
    // that scanning forward never searches the same stretch twice.
    struct NextUnit
    {
        char16_t m_unit;
        tolva_int32 m_from;
        tolva_int32 m_found; // -1: none up to the end
    };

    tolva_int32 Find(NextUnit& io_cache, tolva_int32 in_from);
    tolva_int32 FindCommentEnd(tolva_int32 in_from);

    tolva_int32 QuotedEnd(tolva_int32 in_pos);
    tolva_int32 EscapedStringEnd(tolva_int32 in_pos);
    tolva_int32 CommentEnd(tolva_int32 in_pos);
    bool StartsWord(tolva_int32 in_pos, const char* in_word) const;
    bool StopsPlainRun(tolva_int32 in_pos) const;

    bool MatchDateLike(tolva_int32 in_pos, EscapeBody& io_body);
    bool MatchCall(tolva_int32 in_pos, EscapeBody& io_body);
    tolva_int32 NameEnd(tolva_int32 in_pos);

    tolva_int32 SkipSpaces(tolva_int32 in_pos) const;
    // The length of in_word (lower-case ASCII) matched at in_pos, or 0.
    tolva_int32 MatchWord(tolva_int32 in_pos, const char* in_word) const;
    UChar32 At(tolva_int32 in_pos) const;
    tolva_int32 Next(tolva_int32 in_pos) const;
    bool IsWordBoundary(tolva_int32 in_pos) const;

    const char16_t* m_text = nullptr;
    tolva_int32 m_length = 0;
    NextUnit m_nextUnit[5] = {};
    tolva_int32 m_commentFrom = 0;
    tolva_int32 m_commentFound = -1;
};

} // namespace Support
} // namespace Tolva
