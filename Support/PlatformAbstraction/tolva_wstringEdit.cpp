// tolva_wstring: search, editing, trimming, tokenizing and characters.
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <new>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Implements searching, editing, tokenizing and character tests on the ICU UnicodeString behind
// m_string, with positions and lengths counted in UTF-16 units. A null m_string is a null string,
// distinct from an empty one, and the editing and search methods handle it without failing.
// Search, Substr, Insert and Remove pull out-of-range positions into the text through Clamp, while
// the character accessors abort through CheckIndex. Edits that can grow the text end in
// CheckNotBogus, which turns ICU's failure state into an exception.
tolva_int32 Clamp(tolva_int32 in_value, tolva_int32 in_max)
{
    return (in_value < 0) ? 0 : ((in_value > in_max) ? in_max : in_value);
}

bool IsSpaceOrTab(char16_t in_unit)
{
    return (u' ' == in_unit) || (u'\t' == in_unit);
}

// ICU marks a string bogus instead of throwing when it cannot allocate. A bogus string holds no
// text, so the former value is not restored when this throws.
void CheckNotBogus(const icu::UnicodeString& in_text)
{
    if (in_text.isBogus())
    {
        TOLVA_THROW(std::bad_alloc());
    }
}

} // namespace

tolva_int32 tolva_wstring::Find(const tolva_wstring& in_subStr, tolva_int32 in_startPos) const
{
    // An empty search text counts as not found, not as a match at the start position.
    if (IsNull() || in_subStr.IsEmpty())
    {
        return -1;
    }
    // A start of -3 searches from 0; a start beyond the end searches an empty tail and gives -1.
    return m_string->indexOf(*in_subStr.m_string, Clamp(in_startPos, GetLength()));
}

tolva_int32 tolva_wstring::FindLast(const tolva_wstring& in_subStr, tolva_int32 in_startPos) const
{
    if (IsNull() || in_subStr.IsEmpty())
    {
        return -1;
    }
    // The start is the lower bound of the searched range, not a point to search backwards from:
    // the last "abc" in "abcabc" is 3 from start 1, and -1 from start 4.
    return m_string->lastIndexOf(*in_subStr.m_string, Clamp(in_startPos, GetLength()));
}

tolva_int32 tolva_wstring::FindFirstNotOf(const tolva_wstring& in_tokens, tolva_int32 in_startPos) const
{
    if (IsNull() || in_tokens.IsNull())
    {
        return -1;
    }
    const tolva_int32 length = GetLength();
    for (tolva_int32 i = Clamp(in_startPos, length); i < length; ++i)
    {
        // The first unit missing from the token set ends the scan: "aab" with tokens "a" gives 2.
        // An empty, non-null set excludes nothing, so the clamped start itself is returned if it
        // lies inside the text.
        if (in_tokens.m_string->indexOf(m_string->charAt(i)) < 0)
        {
            return i;
        }
    }
    return -1;
}

tolva_wstring tolva_wstring::Substr(tolva_int32 in_start, tolva_int32 in_len) const
{
    if (IsNull())
    {
        return tolva_wstring();
    }
    const tolva_int32 start = Clamp(in_start, GetLength());
    // The start is clamped first, so the remaining length cannot be negative. For "hello", start 3
    // and length 10 become 3 and 2, giving "lo"; a negative length gives an empty string, not a
    // null one.
    const tolva_int32 length = Clamp(in_len, GetLength() - start);
    icu::UnicodeString* part = new icu::UnicodeString(*m_string, start, length);
    // ICU's own operator new returns null on failure instead of throwing, so this test is needed.
    if (nullptr == part)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    return tolva_wstring(part);
}

tolva_wstring tolva_wstring::Substr(tolva_int32 in_start) const
{
    return Substr(in_start, TOLVA_INT32_MAX);
}

void tolva_wstring::Insert(tolva_int32 in_start, const tolva_wstring& in_string)
{
    // Null is not treated as empty here: inserting into a null string does nothing, unlike
    // operator+=, which takes over the right side.
    if (IsNull() || in_string.IsNull())
    {
        return;
    }
    m_string->insert(Clamp(in_start, GetLength()), *in_string.m_string);
    CheckNotBogus(*m_string);
}

void tolva_wstring::Remove(tolva_int32 start_pos, tolva_int32 length)
{
    if (IsNull())
    {
        return;
    }
    const tolva_int32 start = Clamp(start_pos, GetLength());
    // A negative start moves to 0 without shortening the length: removing 3 units at -2 from
    // "abcdef" leaves "def".
    m_string->remove(start, Clamp(length, GetLength() - start));
}

tolva_wstring& tolva_wstring::Replace(const tolva_wstring& in_oldValue, const tolva_wstring& in_newValue)
{
    // A null replacement leaves the text as it is; deleting matches takes an empty, non-null one.
    if (IsNull() || in_oldValue.IsEmpty() || in_newValue.IsNull())
    {
        return *this;
    }
    // Left to right, searching on after each inserted text.
    m_string->findAndReplace(*in_oldValue.m_string, *in_newValue.m_string);
    CheckNotBogus(*m_string);
    return *this;
}

void tolva_wstring::Replace(tolva_int32 in_offset, tolva_int32 in_length, wchar_t in_srcChar)
{
    if (IsNull())
    {
        return;
    }
    // The whole range becomes one character, not one per unit: offset 2, length 3 and 'x' turn
    // "abcdef" into "abxf". Length 0 inserts.
    const tolva_int32 start = Clamp(in_offset, GetLength());
    // The UChar32 form keeps a character above U+FFFF whole instead of cutting it to one unit.
    m_string->replace(start, Clamp(in_length, GetLength() - start), static_cast<UChar32>(in_srcChar));
    CheckNotBogus(*m_string);
}

bool tolva_wstring::PadTrailing(tolva_int32 in_length, wchar_t in_char)
{
    // Padding is done in single UTF-16 units, so a character needing two cannot be used.
    TOLVA_ASSERT(static_cast<tolva_uint32>(in_char) <= 0xFFFF);
    if (IsNull())
    {
        *this = Empty();
    }
    const tolva_int32 missing = in_length - GetLength();
    // Longer text is never cut. The result tells whether padding was added; a null string has
    // become empty by now even when the answer is false.
    if (missing <= 0)
    {
        return false;
    }
    m_string->padTrailing(in_length, static_cast<char16_t>(in_char));
    CheckNotBogus(*m_string);
    return true;
}

tolva_wstring tolva_wstring::Repeat(tolva_size_t in_repeatCount) const
{
    if (IsNull())
    {
        return tolva_wstring();
    }
    if (IsEmpty() || (0 == in_repeatCount))
    {
        return Empty();
    }
    const tolva_int32 toRepeatbytes = GetLengthInBytes();
    // Keeps the byte total within tolva_int32. For a 4-byte text the quotient is 536870911, so the
    // largest accepted count is 536870910, or 2147483640 bytes. Empty text has returned already,
    // so the divisor is not zero.
    TOLVA_ASSERT_AS(static_cast<tolva_size_t>(TOLVA_INT32_MAX / toRepeatbytes) > in_repeatCount,
                    "TOLVA_INT32_MAX/(toRepeatbytes) > in_repeatCount");
    const tolva_int32 total = toRepeatbytes * static_cast<tolva_int32>(in_repeatCount);
    tolva_wstring repeated;
    tolva_byte* buffer = repeated.GetWritableBuffer(total);
    const tolva_byte* source = GetConstBuffer();
    for (tolva_size_t i = 0; i < in_repeatCount; ++i)
    {
        // The second argument is the room left: 4 bytes repeated 3 times go to offsets 0, 4 and 8
        // with 12, 8 and 4 bytes remaining.
        tolva_memcpy(buffer + i * toRepeatbytes, total - i * toRepeatbytes, source, toRepeatbytes);
    }
    repeated.ReleaseWritableBuffer(total);
    return repeated;
}

tolva_wstring& tolva_wstring::ShrinkToNullChar(tolva_int32 in_startPos)
{
    if (IsNull())
    {
        return *this;
    }
    // Zero units before the start position are kept; only the first one at or after it cuts the
    // text.
    const tolva_int32 found = m_string->indexOf(static_cast<char16_t>(0), Clamp(in_startPos, GetLength()));
    if (found >= 0)
    {
        m_string->truncate(found);
    }
    return *this;
}

tolva_wstring& tolva_wstring::Trim()
{
    if (nullptr != m_string)
    {
        // ICU trims all Unicode white space at both ends, so a trailing newline goes here but
        // survives RTrim, which drops only spaces and tabs.
        m_string->trim();
    }
    return *this;
}

tolva_wstring& tolva_wstring::LTrim()
{
    if (nullptr != m_string)
    {
        tolva_int32 count = 0;
        while ((count < m_string->length()) && IsSpaceOrTab(m_string->charAt(count)))
        {
            ++count;
        }
        // Counting first lets the rest of the text shift once instead of once per blank.
        m_string->remove(0, count);
    }
    return *this;
}

tolva_wstring& tolva_wstring::RTrim()
{
    if (nullptr != m_string)
    {
        tolva_int32 end = m_string->length();
        // Text made only of blanks brings end to 0 and is truncated to empty.
        while ((end > 0) && IsSpaceOrTab(m_string->charAt(end - 1)))
        {
            --end;
        }
        m_string->truncate(end);
    }
    return *this;
}

// The caller passes the same io_pos again for each token until it becomes -1. "a,b" gives "a" with
// io_pos 2, then "b" with -1. After "a," the cursor equals the length, so the next call gives a
// null string, not an empty token.
tolva_wstring tolva_wstring::Tokenize(tolva_int32& io_pos, const tolva_wstring& in_delimiter) const
{
    if (IsNull() || (io_pos < 0) || (io_pos >= GetLength()))
    {
        io_pos = -1;
        return tolva_wstring();
    }
    if (in_delimiter.IsEmpty())
    {
        tolva_wstring rest = Substr(io_pos);
        io_pos = -1;
        return rest;
    }
    const tolva_int32 delimiterLength = in_delimiter.GetLength();
    tolva_wstring token = Empty();
    // An escaped delimiter joins the text around it into one token; looping
    // rather than recursing keeps long runs of them off the stack.
    for (;;)
    {
        const tolva_int32 found = m_string->indexOf(*in_delimiter.m_string, io_pos);
        if (found < 0)
        {
            token += Substr(io_pos);
            io_pos = -1;
            return token;
        }
        // The first backslash at or after io_pos must stand right before the delimiter. The found
        // > 0 test matters because a missing backslash gives -1, which would equal found - 1 for a
        // delimiter at 0. In "a\,b,c" the comma at 2 is escaped and the one at 4 is not, so the
        // token is "a,b" and io_pos becomes 5.
        const bool escaped = (found > 0) && (m_string->indexOf(u'\\', io_pos) == found - 1);
        if (!escaped)
        {
            token += Substr(io_pos, found - io_pos);
            io_pos = found + delimiterLength;
            return token;
        }
        // The backslash goes; the whole delimiter stays as text.
        token += Substr(io_pos, found - 1 - io_pos);
        token += in_delimiter;
        io_pos = found + delimiterLength;
        // An escaped delimiter ending the text finishes the token here: "a\," gives "a," and -1.
        if (io_pos >= GetLength())
        {
            io_pos = -1;
            return token;
        }
    }
}

tolva_wstring tolva_wstring::operator+(const tolva_wstring& in_rhs) const
{
    // Null is neutral in a sum: null plus "x" is "x", and only null plus null stays null.
    if (IsNull())
    {
        return in_rhs;
    }
    tolva_wstring sum(*this);
    sum += in_rhs;
    return sum;
}

tolva_wstring& tolva_wstring::operator+=(const tolva_wstring& in_rhs)
{
    if (in_rhs.IsNull())
    {
        return *this;
    }
    if (IsNull())
    {
        return *this = in_rhs;
    }
    m_string->append(*in_rhs.m_string);
    CheckNotBogus(*m_string);
    return *this;
}

tolva_wstring Tolva::Support::operator+(const wchar_t* in_lhs, const tolva_wstring& in_rhs)
{
    return tolva_wstring(in_lhs) + in_rhs;
}

tolva_wstring Tolva::Support::operator+(const tolva_string& in_lhs, const tolva_wstring& in_rhs)
{
    return tolva_wstring(in_lhs) + in_rhs;
}

tolva_wstring Tolva::Support::operator+(const tolva_char* in_lhs, const tolva_wstring& in_rhs)
{
    return tolva_wstring(in_lhs) + in_rhs;
}

// Aborts the process rather than throwing. Function and line come from the calling accessor, so
// the report points there; an index equal to the length is already out of range.
void tolva_wstring::CheckIndex(tolva_int32 in_index, const char* in_function, int in_line) const
{
    if (nullptr == m_string)
    {
        tolva_abort(in_function, __FILE__, in_line, "Object is NULL");
    }
    if ((in_index < 0) || (in_index >= m_string->length()))
    {
        tolva_abort(in_function, __FILE__, in_line, "Index %d not in valid range [0, %d)", in_index,
                    m_string->length());
    }
}

char16_t tolva_wstring::CodeUnitAt(tolva_int32 in_index) const
{
    CheckIndex(in_index, __func__, __LINE__);
    return m_string->charAt(in_index);
}

char32_t tolva_wstring::Char32At(tolva_int32 in_index) const
{
    CheckIndex(in_index, __func__, __LINE__);
    // The index counts units, but either half of a surrogate pair yields the whole code point.
    return static_cast<char32_t>(m_string->char32At(in_index));
}

wchar_t tolva_wstring::CharAt(tolva_int32 in_index) const
{
    return static_cast<wchar_t>(Char32At(in_index));
}

tolva_int32 tolva_wstring::MoveIndex32(tolva_int32 in_index, tolva_int32 in_delta) const
{
    CheckIndex(in_index, __func__, __LINE__);
    // The delta counts code points, so one step over a surrogate pair moves the index by 2. ICU
    // stops at the ends, so the result may equal the length, which CheckIndex would refuse as a
    // next start.
    return m_string->moveIndex32(in_index, in_delta);
}

namespace {

// The code point at in_index, or -1 when there is none.
UChar32 CodePointAt(const tolva_wstring& in_text, tolva_int32 in_index)
{
    if (in_text.IsNull() || (in_index < 0) || (in_index >= in_text.GetLength()))
    {
        return -1;
    }
    return static_cast<UChar32>(in_text.Char32At(in_index));
}

} // namespace

bool tolva_wstring::IsAlpha(tolva_int32 in_index) const
{
    // CodePointAt tests the bounds before Char32At, so a bad index or null string answers false
    // instead of aborting.
    const UChar32 c = CodePointAt(*this, in_index);
    return (c >= 0) && u_isalpha(c);
}

bool tolva_wstring::IsAlphaNumeric(tolva_int32 in_index) const
{
    const UChar32 c = CodePointAt(*this, in_index);
    return (c >= 0) && u_isalnum(c);
}

bool tolva_wstring::IsDigit(tolva_int32 in_index) const
{
    const UChar32 c = CodePointAt(*this, in_index);
    // Accepts decimal digits of any script, not just 0 to 9, so true does not mean that
    // subtracting '0' gives the value.
    return (c >= 0) && u_isdigit(c);
}

bool tolva_wstring::IsWhitespace(tolva_int32 in_index) const
{
    const UChar32 c = CodePointAt(*this, in_index);
    // ICU's rule here leaves out no-break spaces such as U+00A0.
    return (c >= 0) && u_isWhitespace(c);
}
