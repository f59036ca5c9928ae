// Finds the ODBC escape clauses of an SQL text, its parameter markers, CONVERT( calls and LIKE ...
#include "Support/ODBCEscaper.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Rewrites an SQL text by copying plain stretches and handing parameter markers, escape clauses,
// CONVERT( calls and LIKE clauses with an escape character to an IReplacer, whose answers take
// their place. A public call binds the text through QueryScope; the private Scan then finds the
// next stop and the private Apply acts on it as a small state machine. Nested constructs are
// handled by recursion, the inner result becoming part of the outer argument. The text, scanner
// and regex are shared members, so one object serves one call at a time.
const tolva_uint32 FLAGS = tolva_wstring::TOLVA_REGEX_CASE_INSENSITIVE | tolva_wstring::TOLVA_REGEX_COMMENTS |
                           tolva_wstring::TOLVA_REGEX_MULTILINE;

// LIKE with an escape character: 2 the pattern, 3 or 4 the character.
const char* const LIKE_ESCAPE_PATTERN =
    R"re((LIKE \s* ( (?: ' [^']* ' )+ | \? | (?: " [^"]* " )+ ) \s* (?: ESCAPE \b \s* ( (?: ' [^']* ' )+ | \? | (?: " [^"]* " )+ )| \{ \s* ESCAPE \b \s* ( (?: ' [^']* ' )+ | \? | (?: " [^"]* " )+ ) \s* \} )))re";

// Built on first use and shared afterwards, so comparing a LIKE operand with the marker makes no
// new string.
const tolva_wstring& MarkerText()
{
    static const tolva_wstring s_marker("?");
    return s_marker;
}

// Also tells the two kinds of stop apart: the scanner's stop characters are punctuation, so a
// letter at a stop means CONVERT( or LIKE.
bool IsAsciiLetter(char16_t in_c)
{
    return ((in_c >= u'a') && (in_c <= u'z')) || ((in_c >= u'A') && (in_c <= u'Z'));
}

bool IsAsciiAlnum(char16_t in_c)
{
    return IsAsciiLetter(in_c) || ((in_c >= u'0') && (in_c <= u'9'));
}

// The empty test comes first because the last index of an empty text would be -1.
bool EndsWithAlnum(const tolva_wstring& in_text)
{
    return !in_text.IsEmpty() && IsAsciiAlnum(in_text.CodeUnitAt(in_text.GetLength() - 1));
}

// Translates the scanner's keywords one by one instead of casting, so the two enums may be ordered
// independently. The order of ESC_TYPE itself matters, because Apply compares types with <= and >.
ODBCEscaper::ESC_TYPE TypeOf(ODBCEscapeScanner::Keyword in_keyword)
{
    switch (in_keyword)
    {
    case ODBCEscapeScanner::KEYWORD_DATE: return ODBCEscaper::ESC_TYPE_DATE;
    case ODBCEscapeScanner::KEYWORD_ESCAPE: return ODBCEscaper::ESC_TYPE_ESCAPE;
    case ODBCEscapeScanner::KEYWORD_GUID: return ODBCEscaper::ESC_TYPE_GUID;
    case ODBCEscapeScanner::KEYWORD_INTERVAL: return ODBCEscaper::ESC_TYPE_INTERVAL;
    case ODBCEscapeScanner::KEYWORD_TIMESTAMP: return ODBCEscaper::ESC_TYPE_TIMESTAMP;
    case ODBCEscapeScanner::KEYWORD_TIME: return ODBCEscaper::ESC_TYPE_TIME;
    case ODBCEscapeScanner::KEYWORD_OUTERJOIN: return ODBCEscaper::ESC_TYPE_OUTERJOIN;
    case ODBCEscapeScanner::KEYWORD_CALL: return ODBCEscaper::ESC_TYPE_CALL;
    case ODBCEscapeScanner::KEYWORD_FN: return ODBCEscaper::ESC_TYPE_FN;
    case ODBCEscapeScanner::KEYWORD_RESULT: return ODBCEscaper::ESC_TYPE_RESULT;
    }
    // Reached only by a value that is none of the listed keywords.
    return ODBCEscaper::ESC_TYPE_UNKNOWN;
}

// The zero test is needed because strchr also finds the terminating null, which would make a null
// character in the text a member of any set. Below 0x80 the narrowing to char loses nothing.
bool InSet(char16_t in_c, const char* in_set)
{
    return (in_c < 0x80) && (0 != in_c) && (nullptr != strchr(in_set, static_cast<char>(in_c)));
}

} // namespace

// Points m_query at the text for one call, and back to null on every way out.
class ODBCEscaper::QueryScope
{
public:
    QueryScope(ODBCEscaper& in_escaper, const tolva_wstring& in_query) : m_escaper(in_escaper)
    {
        // Keeps the address, not a copy, so the query must outlive the scope. Scanner and regex
        // get the same text, which lets positions from one be used with the other.
        m_escaper.m_query = &in_query;
        m_escaper.m_scanner.SetText(in_query);
        m_escaper.m_re_likeEscape->SetText(in_query);
    }
    ~QueryScope() { m_escaper.m_query = nullptr; }
    QueryScope(const QueryScope&) = delete;
    QueryScope& operator=(const QueryScope&) = delete;

private:
    ODBCEscaper& m_escaper;
};

// The pattern is compiled once per object; later calls only give it a new text.
ODBCEscaper::ODBCEscaper() : m_re_likeEscape(new SafeRegex(LIKE_ESCAPE_PATTERN, FLAGS)), m_query(nullptr) {}

ODBCEscaper::~ODBCEscaper() {}

const char* ODBCEscaper::TypeName(ESC_TYPE in_type)
{
    // Indexed by the enum value, so a new ESC_TYPE needs its name at the same place here, and the
    // range test below relies on ESC_TYPE_FN being the last.
    static const char* const NAMES[] = {"UNKNOWN", "PARAM",    "FUNC", "LIKEESCAPE", "DATE", "ESCAPE", "GUID",
                                        "INTERVAL", "TIME", "TIMESTAMP", "OUTERJOIN", "CALL", "RESULT", "FN"};
    return ((in_type >= ESC_TYPE_UNKNOWN) && (in_type <= ESC_TYPE_FN)) ? NAMES[in_type] : "UNKNOWN";
}

tolva_wstring ODBCEscaper::Apply(IReplacer& in_replacer, const tolva_wstring& in_query)
{
    // Returns before the scope is made, so an empty query never reaches the scanner or the regex.
    if (in_query.IsEmpty())
    {
        return in_query;
    }
    QueryScope scope(*this, in_query);
    tolva_wstring result("");
    Apply(in_replacer, 0, 0, result);
    return result;
}

// Returns the first position at or after in_pos that holds a character of in_any or starts
// CONVERT( or LIKE, and the length of the text when there is none. Quoted text and comments are
// passed over.
tolva_int32 ODBCEscaper::Scan(const tolva_wstring& in_query, tolva_int32 in_pos, const char* in_any)
{
    if (in_query.IsEmpty())
    {
        return 0;
    }
    QueryScope scope(*this, in_query);
    return Scan(in_pos, in_any);
}

// The scanner stops at a fixed set of characters, which is wider than what a given state cares
// about. Stops outside in_subset are stepped over here and the scan goes on.
tolva_int32 ODBCEscaper::Scan(tolva_int32 in_start, const char* in_subset)
{
    const tolva_int32 length = m_query->GetLength();
    tolva_int32 start = in_start;
    for (;;)
    {
        if (start >= length)
        {
            return length;
        }
        const tolva_int32 end = m_scanner.PlainRunEnd(start);
        if (end >= length)
        {
            return length;
        }
        const char16_t c = m_query->CodeUnitAt(end);
        // Letters are accepted whatever the subset, so CONVERT( and LIKE are found in every state.
        if (IsAsciiLetter(c) || InSet(c, in_subset))
        {
            return end;
        }
        // The rejected stop is an ASCII character, so one code unit is a whole character.
        start = end + 1;
    }
}

// Takes an end position, exclusive, where Substr takes a length.
tolva_wstring ODBCEscaper::SubQuery(tolva_int32 in_start, tolva_int32 in_stop) const
{
    return m_query->Substr(in_start, in_stop - in_start);
}

void ODBCEscaper::DoReplace(IReplacer& in_replacer, ESC_TYPE in_type, std::vector<tolva_wstring>& io_args,
                            tolva_wstring& io_result)
{
    // Starts at 1 because argument 0 is the name or the whole text of the clause. For CONVERT(a,
    // b) the third argument arrives as " b" and leaves as "b".
    for (size_t i = 1; i < io_args.size(); ++i)
    {
        io_args[i].LTrim();
    }
    // Keeps the replacement from fusing with the word before it, as in SELECT{fn NOW()}.
    if (EndsWithAlnum(io_result))
    {
        io_result += tolva_wstring(" ");
    }
    TR4CE(3, "%s escape with %zu arguments", TypeName(in_type), io_args.size());
    io_result += in_replacer(in_type, io_args);
    io_args.clear();
}

// The parameter is the code-unit position where the open clause starts. For "{fn f({fn g(1" the
// inner call throws first and reports 6.
void ODBCEscaper::ThrowUnterminated(tolva_int32 in_position) const
{
    TOLVA_THROW(ErrorException(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, SUPPORT_ERROR,
                               tolva_wstring("UnterminatedEscapeClause"),
                               std::vector<tolva_wstring>(1, tolva_wstring(Impl::SourceToStr(in_position)))));
}

tolva_int32 ODBCEscaper::ApplyLike(IReplacer& in_replacer, tolva_int32 in_pos, tolva_wstring& io_result)
{
    // Only a clause that starts at this LIKE: a later one would copy the
    // text in between without rewriting its markers.
    if (!m_re_likeEscape->LookingAt(in_pos))
    {
        // Only the keyword is written, in upper case whatever the source had. Scanning resumes
        // right after it, so a marker in "LIKE ?" is still replaced by the normal path.
        io_result += tolva_wstring("LIKE");
        return in_pos + 4;
    }
    const tolva_int32 matchEnd = m_re_likeEscape->GetGroupEnd(0);
    const tolva_int32 patternStart = m_re_likeEscape->GetGroupStart(2);
    // Copies the keyword and the blanks up to the pattern; the replacer supplies the rest of the
    // clause.
    io_result += SubQuery(in_pos, patternStart);
    std::vector<tolva_wstring> args;
    tolva_wstring pattern = SubQuery(patternStart, m_re_likeEscape->GetGroupEnd(2));
    // Group 3 is set for the bare form, ESCAPE '!', and group 4 for the braced form, {escape '!'}.
    const int escapeGroup = m_re_likeEscape->HasGroup(3) ? 3 : 4;
    tolva_wstring escape = SubQuery(m_re_likeEscape->GetGroupStart(escapeGroup), m_re_likeEscape->GetGroupEnd(escapeGroup));
    // The pattern is handled before the escape character, so the replacer sees the two markers in
    // text order. Quoted operands are passed on with their quotes.
    if (pattern == MarkerText())
    {
        pattern = in_replacer(ESC_TYPE_PARAM, args);
    }
    if (escape == MarkerText())
    {
        escape = in_replacer(ESC_TYPE_PARAM, args);
    }
    args.push_back(pattern);
    args.push_back(escape);
    DoReplace(in_replacer, ESC_TYPE_LIKE_ESCAPE, args, io_result);
    return matchEnd;
}

// Appends the rewritten text to io_result and returns the position to go on from. At depth 0 it
// runs to the end of the text; deeper, it starts at a nested construct and returns once that one
// is replaced.
tolva_int32 ODBCEscaper::Apply(IReplacer& in_replacer, tolva_int32 in_start, int in_depth, tolva_wstring& io_result)
{
    enum State
    {
        STATE_INIT,
        STATE_OJ,
        STATE_ARGS,
        STATE_JUNK
    };
    // Indexed by State, so the two must keep the same order. Commas and parentheses count only
    // while arguments are read; elsewhere they are ordinary text.
    static const char* const STOPS[] = {"?{", "{}?", ",)(}?{", "}"};

    const tolva_int32 length = m_query->GetLength();
    State state = STATE_INIT;
    ESC_TYPE type = ESC_TYPE_UNKNOWN;
    // Open parentheses of the call being read, its own included; it stays 0 outside a call.
    int round = 0;
    std::vector<tolva_wstring> args;
    tolva_wstring junk("");
    tolva_int32 start = in_start;
    tolva_int32 escapeStart = in_start;

    // Where text goes in the current state. The default branch needs a non-empty args, so args
    // must be filled before the state becomes STATE_OJ or STATE_ARGS.
    auto target = [&]() -> tolva_wstring& {
        switch (state)
        {
            case STATE_INIT: return io_result;
            case STATE_JUNK: return junk;
            default: return args.back();
        }
    };
    // Ends the escape just replaced: a nested call returns to its caller.
    auto endEscape = [&]() {
        state = STATE_INIT;
        type = ESC_TYPE_UNKNOWN;
        round = 0;
        args.clear();
        junk.Clear();
        junk = tolva_wstring("");
        return in_depth > 0;
    };

    for (;;)
    {
        const tolva_int32 stop = Scan(start, STOPS[state]);
        // The plain stretch is stored before the stop is looked at, so text keeps its order around
        // whatever the stop adds.
        target() += SubQuery(start, stop);
        if (stop >= length)
        {
            // Dropping an open escape would silently cut the statement short.
            if ((STATE_INIT != state) || (in_depth > 0))
            {
                ThrowUnterminated(escapeStart);
            }
            return length;
        }
        const char16_t c = m_query->CodeUnitAt(stop);
        if (IsAsciiLetter(c))
        {
            if (STATE_INIT != state)
            {
                // CONVERT( or LIKE inside an escape is rewritten into the
                // escape's own text.
                if (STATE_ARGS == state)
                {
                    // With round 0 in this state the name was followed directly by "}", and the
                    // scan stops at that brace before any letter.
                    TOLVA_ASSERT(round > 0);
                }
                // The nested call begins at this same letter but in STATE_INIT, so it takes the
                // branches below instead of recursing again.
                start = Apply(in_replacer, stop, in_depth + 1, target());
                continue;
            }
            if ((u'L' == c) || (u'l' == c))
            {
                start = ApplyLike(in_replacer, stop, io_result);
                if (in_depth > 0)
                {
                    return start;
                }
                continue;
            }
            // CONVERT(
            TOLVA_ASSERT(0 == round);
            tolva_int32 paren = stop;
            // The scanner stops at CONVERT only when "(" follows it, so this loop finds one.
            while ((paren < length) && (u'(' != m_query->CodeUnitAt(paren)))
            {
                ++paren;
            }
            tolva_wstring name = SubQuery(stop, paren);
            name.RTrim();
            args.clear();
            args.push_back(name);
            // The empty text is the first argument, filled as scanning goes on. CONVERT(a, b) ends
            // with three entries: the name, a and b.
            args.push_back(tolva_wstring(""));
            type = ESC_TYPE_FUNC;
            round = 1;
            state = STATE_ARGS;
            escapeStart = stop;
            start = paren + 1;
            continue;
        }

        start = stop + 1;
        switch (c)
        {
            case u'(':
                ++round;
                target() += tolva_wstring("(");
                break;
            // In CONVERT(f(a, b), c) round goes 1, 2, 1, 0, and only the step to 0 closes the
            // call.
            case u')':
                --round;
                if ((STATE_ARGS == state) && (round < 1))
                {
                    // A braced call is not finished at its ")" but at its "}", so what stands
                    // between is collected as junk. CONVERT( has no brace and is replaced at once.
                    if (type > ESC_TYPE_OUTERJOIN)
                    {
                        state = STATE_JUNK;
                    }
                    else
                    {
                        DoReplace(in_replacer, type, args, io_result);
                        if (endEscape())
                        {
                            return start;
                        }
                    }
                }
                else
                {
                    target() += tolva_wstring(")");
                }
                break;
            case u',':
                // A comma separates arguments only at the call's own level. In CONVERT(f(a, b), c)
                // the first comma is read at round 2 and stays in the text.
                if ((STATE_ARGS == state) && (1 == round))
                {
                    args.push_back(tolva_wstring(""));
                }
                else
                {
                    target() += tolva_wstring(",");
                }
                break;
            case u'?':
                // The replacer also gets the arguments read so far, and its answer joins the text
                // being collected.
                target() += in_replacer(ESC_TYPE_PARAM, args);
                break;
            case u'}':
                DoReplace(in_replacer, type, args, io_result);
                // Text after the closing parenthesis follows the replacement: {fn ABS(x) + 1}
                // gives the replaced call and then " + 1".
                io_result += junk;
                if (endEscape())
                {
                    return start;
                }
                break;
            case u'{':
                if (STATE_INIT != state)
                {
                    // Passes stop, not the position after it, because the nested call must see the
                    // "{" itself to match the body.
                    start = Apply(in_replacer, stop, in_depth + 1, target());
                    break;
                }
                {
                    ODBCEscapeScanner::EscapeBody body;
                    if (!m_scanner.MatchEscapeBody(stop + 1, body))
                    {
                        // An escape of unknown type: the rest goes out unchanged.
                        io_result += SubQuery(stop, length);
                        return length;
                    }
                    escapeStart = stop;
                    args.clear();
                    type = TypeOf(body.m_keyword);
                    // Relies on the date-like types coming before ESC_TYPE_OUTERJOIN and the call
                    // types. Their body was matched whole, so {d '2020-01-02'} is replaced here
                    // with its quoted literal as the one argument, and no state is entered.
                    if (type <= ESC_TYPE_TIMESTAMP)
                    {
                        args.push_back(SubQuery(body.m_literalStart, body.m_literalEnd));
                        if (EndsWithAlnum(io_result))
                        {
                            io_result += tolva_wstring(" ");
                        }
                        io_result += in_replacer(type, args);
                        if (endEscape())
                        {
                            // This position lies past the "}" and the blanks after it.
                            return body.m_end;
                        }
                        start = body.m_end;
                    }
                    else if (ESC_TYPE_OUTERJOIN == type)
                    {
                        // One argument collects the whole join up to "}", commas and parentheses
                        // included.
                        args.push_back(tolva_wstring(""));
                        state = STATE_OJ;
                        start = body.m_end;
                    }
                    else
                    {
                        args.push_back(SubQuery(body.m_nameStart, body.m_nameEnd));
                        state = STATE_ARGS;
                        if (u'}' == m_query->CodeUnitAt(body.m_afterName))
                        {
                            // Resumes on the "}" itself so that the next round of the loop ends
                            // the escape. {call p} thus passes one argument, the name, while {call
                            // p()} passes the name and an empty text.
                            start = body.m_afterName;
                        }
                        else
                        {
                            args.push_back(tolva_wstring(""));
                            round = 1;
                            start = body.m_end;
                        }
                    }
                }
                break;
            default:
                // Only stop characters and letters reach here.
                break;
        }
    }
}
