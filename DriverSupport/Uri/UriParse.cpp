// The left-to-right parser of Uri.
#include "DriverSupport/Uri/Uri.h"

#include "Support/Exceptions/TolvaThrow.h"

#include <cctype>

namespace Tolva {
namespace DriverSupport {

namespace {

// Kept apart from npos because the parse steps hand positions around as signed numbers; ParseUri
// loops until it sees this value.
const tolva_int64 URI_END = -1;

// The text is used up from in_from on (the parse steps' shared test).
bool IsUriTextUsedUp(const std::string& in_text, tolva_int64 in_from)
{
    return in_text.empty() || (in_from >= static_cast<tolva_int64>(in_text.size()) - 1);
}

tolva_int64 PositionOrEnd(size_t in_position)
{
    return (std::string::npos == in_position) ? URI_END : static_cast<tolva_int64>(in_position);
}

// Every piece between separators, empty ones included.
std::vector<std::string> SplitUriText(const std::string& in_text, char in_separator)
{
    // The result has one piece more than there are separators, so it is never empty and callers
    // may read piece 0 unchecked. "a::b" split at ":" gives "a", "" and "b"; an empty text gives
    // one empty piece.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t found = in_text.find(in_separator, start);
        pieces.push_back(in_text.substr(start, (std::string::npos == found) ? std::string::npos : found - start));
        if (std::string::npos == found)
        {
            return pieces;
        }
        // This may equal the text's size when the separator comes last; substr accepts that
        // position and yields the empty last piece.
        start = found + 1;
    }
}

} // namespace

Uri Uri::ParseUri(const std::string& in_text)
{
    Uri uri;
    if (in_text.empty())
    {
        return uri;
    }
    std::string text(in_text);
    // A return of URI_END means here that no scheme was found, not that the text is done, so the
    // branch below restarts at 0 and the https set by the constructor stays.
    tolva_int64 position = uri.ParseScheme(text, 0);
    if (URI_END == position)
    {
        // A bare host name is read as an authority.
        if (0 != isalnum(static_cast<unsigned char>(text[0])))
        {
            // "proxy/x" becomes "//proxy/x", which the loop sends to the authority step. A text
            // that starts with "/", "?" or "#" is left as it is and goes to the step for that
            // character. Later exceptions carry the text with the prefix.
            text = "//" + text;
        }
        position = 0;
    }
    // The character at the current position picks the step, and the step returns the position of
    // the delimiter that stopped it, or URI_END.
    while (URI_END != position)
    {
        const size_t at = static_cast<size_t>(position);
        // The position can equal the size: "http:" leaves 5 after the scheme step. The zero
        // character stands for that case and leads to the exception below.
        const char c = (at < text.size()) ? text[at] : '\0';
        // The double slash has to be tested before the single one, or an authority would be read
        // as a path.
        if (('/' == c) && (0 == text.compare(at, 2, "//")))
        {
            position = uri.ParseAuthority(text, position);
        }
        else if ('/' == c)
        {
            position = uri.ParsePath(text, position);
        }
        else if ('?' == c)
        {
            position = uri.ParseQueryParameters(text, position);
        }
        else if ('#' == c)
        {
            position = uri.ParseFragment(text, position);
        }
        else
        {
            std::string reason("Invalid character when parsing: ");
            // At the end of the text there is no character to name, and a zero character in the
            // reason would cut it short for readers of C strings.
            if ('\0' != c)
            {
                reason += c;
            }
            TOLVA_THROW(ParseException(text, reason));
        }
    }
    return uri;
}

tolva_int64 Uri::ParseScheme(const std::string& in_text, tolva_int64 in_from)
{
    if (IsUriTextUsedUp(in_text, in_from))
    {
        return URI_END;
    }
    const size_t colon = in_text.find(':', static_cast<size_t>(in_from));
    if (std::string::npos == colon)
    {
        return URI_END;
    }
    SetScheme(in_text.substr(static_cast<size_t>(in_from), colon - static_cast<size_t>(in_from)));
    return static_cast<tolva_int64>(colon + 1);
}

tolva_int64 Uri::ParseAuthority(const std::string& in_text, tolva_int64 in_from)
{
    if (IsUriTextUsedUp(in_text, in_from))
    {
        return URI_END;
    }
    // Parsing fills a fresh object, so no port or password of an earlier authority survives, and a
    // throw leaves this URI's authority as it was.
    Authority authority;
    const tolva_int64 next = authority.ParseAuthority(in_text, in_from);
    SetAuthority(authority);
    return next;
}

tolva_int64 Uri::Authority::ParseAuthority(const std::string& in_text, tolva_int64 in_from)
{
    const size_t slash = in_text.find('/', static_cast<size_t>(in_from));
    size_t begin = 0;
    size_t end = 0;
    if (std::string::npos != slash)
    {
        begin = slash + 2;
        end = in_text.find('/', begin);
    }
    else
    {
        end = in_text.find('/');
    }
    if (std::string::npos == end)
    {
        end = in_text.find('?', begin);
        if (std::string::npos == end)
        {
            end = in_text.find('#', begin);
        }
    }
    // begin can lie past the end, where substr would throw out_of_range. "a/" read from 0 gives
    // begin 3 for a size of 2; the bound turns that into an empty authority and so into the
    // ParseException for an empty host.
    const std::string authority =
        in_text.substr(std::min(begin, in_text.size()), (std::string::npos == end) ? std::string::npos : end - begin);

    std::string hostAndPort = authority;
    if (std::string::npos != authority.find('@'))
    {
        const std::vector<std::string> pieces = SplitUriText(authority, '@');
        // Exactly one "@" is allowed. Nothing is decoded, so a user name or password that contains
        // one cannot be given in the text.
        if (2 != pieces.size())
        {
            TOLVA_THROW(ParseException(in_text, "Authority separator `@` specified, but too many authority strings."));
        }
        const std::string& userInfo = pieces[0];
        hostAndPort = pieces[1];
        // "@h" is accepted and sets no credentials, while ":pw@h" is turned down below because a
        // password needs a user name.
        if (!userInfo.empty())
        {
            const std::vector<std::string> parts = SplitUriText(userInfo, ':');
            if (parts[0].empty())
            {
                TOLVA_THROW(ParseException(in_text, "Userinfo separator `:` specified, but missing username."));
            }
            m_userInfo.m_uid = parts[0];
            // "bob@h" and "bob:@h" both set the user name alone and leave the password untouched.
            if ((parts.size() > 1) && !parts[1].empty())
            {
                m_userInfo.m_pwd = parts[1];
            }
        }
    }
    const std::vector<std::string> parts = SplitUriText(hostAndPort, ':');
    if (parts[0].empty())
    {
        TOLVA_THROW(ParseException(in_text, "Host cannot be empty."));
    }
    m_host = parts[0];
    // "h" and "h:" leave m_port alone, which is 0 for the fresh object that Uri::ParseAuthority
    // passes in. A text that is no number makes stoul throw its own standard exception, not a
    // ParseException.
    if ((2 == parts.size()) && !parts[1].empty())
    {
        m_port = static_cast<tolva_uint32>(std::stoul(parts[1]));
    }
    return PositionOrEnd(end);
}

tolva_int64 Uri::ParsePath(const std::string& in_text, tolva_int64 in_from)
{
    if (IsUriTextUsedUp(in_text, in_from))
    {
        // SetPath gets the empty text and turns it into "/", so a lone slash at the end still
        // gives a path.
        SetPath(std::string());
        return URI_END;
    }
    const size_t from = static_cast<size_t>(in_from);
    size_t end = in_text.find('?', from + 1);
    if (std::string::npos == end)
    {
        end = in_text.find('#', from + 1);
    }
    SetPath(in_text.substr(from, (std::string::npos == end) ? std::string::npos : end - from));
    return PositionOrEnd(end);
}

tolva_int64 Uri::ParseQueryParameters(const std::string& in_text, tolva_int64 in_from)
{
    if (IsUriTextUsedUp(in_text, in_from))
    {
        m_query.Clear();
        return URI_END;
    }
    // As with the authority, the parameters go into a fresh query, so they replace the old ones
    // and a throw keeps the old ones. A lone "?" at the end clears them instead.
    Query query;
    const tolva_int64 next = query.ParseQuery(in_text, in_from);
    SetQuery(query);
    return next;
}

tolva_int64 Uri::Query::ParseQuery(const std::string& in_text, tolva_int64 in_from)
{
    const size_t mark = in_text.find('?', static_cast<size_t>(in_from));
    if (std::string::npos == mark)
    {
        return URI_END;
    }
    // For "?a=1#f" mark is 0 and end is 4, so three characters, "a=1", are taken and 4 is returned
    // for the fragment step.
    const size_t end = in_text.find('#', mark + 1);
    const std::string query =
        in_text.substr(mark + 1, (std::string::npos == end) ? std::string::npos : end - mark - 1);
    for (const std::string& piece : SplitUriText(query, '&'))
    {
        const std::vector<std::string> parts = SplitUriText(piece, '=');
        // Splitting keeps empty pieces, so "a=1&&b", a trailing "&" and "?#f" all end up here and
        // throw.
        if (parts[0].empty())
        {
            TOLVA_THROW(ParseException(in_text, "Query parameters must have at least a key."));
        }
        // A key without "=" gets an empty value: "a=1&b" adds ("a", "1") and ("b", "").
        AddParam(parts[0], (2 == parts.size()) ? parts[1] : std::string());
    }
    return PositionOrEnd(end);
}

tolva_int64 Uri::ParseFragment(const std::string& in_text, tolva_int64 in_from)
{
    if (IsUriTextUsedUp(in_text, in_from))
    {
        m_fragment.clear();
        return URI_END;
    }
    const size_t mark = in_text.find('#', static_cast<size_t>(in_from));
    // The "#" stays in the text handed to SetFragment. Everything after it belongs to the
    // fragment, "/" and "?" included, so this step always ends the parse.
    SetFragment((std::string::npos == mark) ? std::string() : in_text.substr(mark));
    return URI_END;
}

} // namespace DriverSupport
} // namespace Tolva
