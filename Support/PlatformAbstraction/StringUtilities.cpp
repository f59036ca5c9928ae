// Helpers for narrow text held in tolva_string or as pointer and length: formatting, ASCII case-insensitive tests.
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "tools/Buffer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>

namespace Tolva {
namespace Support {

namespace {

// Formats, compares, trims, replaces and splits narrow text byte by byte. For comparing and
// replacing, overloads that differ only in how text is passed turn it into pointer and length and
// end in one core function of IsEqualCI, DoesStringBeginWithCI or ReplaceAll, so a change of
// behaviour belongs there. Removing a text is ReplaceAll with nothing to insert. Swapping or
// removing a single character uses standard algorithms instead, and the std::wstring case changes
// go through tolva_wstring.
const tolva_char s_whitespace[] = " \v\n\t\r\f";

// Lets the overloads that take a bare pointer accept null, which strlen itself must not be given.
size_t LengthOf(const tolva_char* in_text)
{
    return (nullptr == in_text) ? 0 : strlen(in_text);
}

} // namespace

tolva_string FormatStringV(const tolva_char* in_format, va_list in_args)
{
    tolva_string result;
    int savedErrno = 0;
    {
        // The inner block ends the buffer's life before errno is restored.
        BUF_LOCAL(buffer);
        buffer.vprintf(in_format, in_args);
        // The length comes from the buffer, not from a search for a terminating zero.
        result.assign(reinterpret_cast<const char*>(buffer.head()), buffer.len());
        savedErrno = errno;
    }
    // Releasing a heap block must not disturb what the formatting left in errno.
    errno = savedErrno;
    return result;
}

tolva_string FormatStringV(const tolva_string& in_format, va_list in_args)
{
    return FormatStringV(in_format.c_str(), in_args);
}

tolva_string FormatString(const tolva_char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    // Once va_start has run, va_end must run on every way out, so an exception from the formatting
    // is caught, cleaned up after and passed on.
    try
    {
        tolva_string result = FormatStringV(in_format, args);
        va_end(args);
        return result;
    }
    catch (...)
    {
        va_end(args);
        TOLVA_RETHROW;
    }
}

bool IsEqualCI(const tolva_char* in_leftStr, size_t in_leftLen, const tolva_char* in_rightStr, size_t in_rightLen)
{
    // Comparing lengths first keeps strncasecmp within both texts: "abc" and "ABCD" differ as 3
    // and 4 before any byte is read.
    return (in_leftLen == in_rightLen) && (0 == strncasecmp(in_leftStr, in_rightStr, in_leftLen));
}

bool IsEqualCI(const tolva_char* in_leftStr, size_t in_leftLen, const tolva_string& in_rightStr)
{
    return IsEqualCI(in_leftStr, in_leftLen, in_rightStr.data(), in_rightStr.size());
}

bool IsEqualCI(const tolva_string& in_leftStr, const tolva_char* in_rightStr, size_t in_rightLen)
{
    return IsEqualCI(in_leftStr.data(), in_leftStr.size(), in_rightStr, in_rightLen);
}

bool IsEqualCI(const tolva_string& in_leftStr, const tolva_string& in_rightStr)
{
    return IsEqualCI(in_leftStr.data(), in_leftStr.size(), in_rightStr.data(), in_rightStr.size());
}

bool DoesStringBeginWithCI(const tolva_char* in_string, size_t in_length, const tolva_char* in_start,
                           size_t in_startLength)
{
    // The length test keeps the comparison inside the text: for "SELECT 1" and "select", 8 is at
    // least 6, and the first six bytes match.
    return (in_length >= in_startLength) && (0 == strncasecmp(in_string, in_start, in_startLength));
}

bool DoesStringBeginWithCI(const tolva_char* in_string, size_t in_length, const tolva_string& in_start)
{
    return DoesStringBeginWithCI(in_string, in_length, in_start.data(), in_start.size());
}

bool DoesStringBeginWithCI(const tolva_string& in_string, const tolva_char* in_start, size_t in_startLength)
{
    return DoesStringBeginWithCI(in_string.data(), in_string.size(), in_start, in_startLength);
}

bool DoesStringBeginWithCI(const tolva_string& in_string, const tolva_string& in_start)
{
    return DoesStringBeginWithCI(in_string.data(), in_string.size(), in_start.data(), in_start.size());
}

tolva_string& LTrim(tolva_string& in_str)
{
    // For blank or empty text the search gives npos, which min turns into the size, so everything
    // is erased. For "  ab" it gives 2, leaving "ab".
    in_str.erase(0, std::min(in_str.find_first_not_of(s_whitespace), in_str.size()));
    return in_str;
}

tolva_string& RTrim(tolva_string& in_str)
{
    const size_t last = in_str.find_last_not_of(s_whitespace);
    // Erasing starts one past the last byte kept: "ab  " gives 1 and is cut from 2. Blank text has
    // no such byte and is cut from 0.
    in_str.erase((tolva_string::npos == last) ? 0 : last + 1);
    return in_str;
}

// The core of the text overloads. Neither text may lie inside io_string, because the loop reads
// both again after changing it.
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, size_t in_toReplaceLength,
                const tolva_char* in_toInsert, size_t in_toInsertLength)
{
    // An empty text is found at every position, so the loop below would never end.
    if ((nullptr == in_toReplace) || (0 == in_toReplaceLength))
    {
        return;
    }
    // A null text gets length 0 whatever length was passed, so nothing is read through it.
    if (nullptr == in_toInsert)
    {
        in_toInsertLength = 0;
    }
    for (size_t at = io_string.find(in_toReplace, 0, in_toReplaceLength); tolva_string::npos != at;
         at = io_string.find(in_toReplace, at, in_toReplaceLength))
    {
        io_string.replace(at, in_toReplaceLength, in_toInsert, in_toInsertLength);
        // Replacing "a" by "aa" in "aba": the match at 0 gives "aaba" and moves to 2, the match at
        // 3 gives "aabaa" and moves to 5, the end.
        at += in_toInsertLength;
    }
}

void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, tolva_char in_toInsert)
{
    std::replace(io_string.begin(), io_string.end(), in_toReplace, in_toInsert);
}

void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, size_t in_toReplaceLength,
                tolva_char in_toInsert)
{
    // The by-value parameter lives until the call returns, so its address can stand for a text of
    // length 1; no terminating zero is needed.
    ReplaceAll(io_string, in_toReplace, in_toReplaceLength, &in_toInsert, 1);
}

void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, const tolva_char* in_toInsert,
                size_t in_toInsertLength)
{
    ReplaceAll(io_string, &in_toReplace, 1, in_toInsert, in_toInsertLength);
}

void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, tolva_char in_toInsert)
{
    ReplaceAll(io_string, in_toReplace.data(), in_toReplace.size(), &in_toInsert, 1);
}

void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, tolva_char in_toInsert)
{
    ReplaceAll(io_string, in_toReplace, LengthOf(in_toReplace), &in_toInsert, 1);
}

void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, const tolva_string& in_toInsert)
{
    ReplaceAll(io_string, &in_toReplace, 1, in_toInsert.data(), in_toInsert.size());
}

// A null or empty in_toInsert has length 0, so each occurrence is removed.
void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, const tolva_char* in_toInsert)
{
    ReplaceAll(io_string, &in_toReplace, 1, in_toInsert, LengthOf(in_toInsert));
}

// The sizes come from the strings, so zero bytes inside them are matched and inserted like others;
// a pointer passed without a length ends at its first zero.
void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, const tolva_string& in_toInsert)
{
    ReplaceAll(io_string, in_toReplace.data(), in_toReplace.size(), in_toInsert.data(), in_toInsert.size());
}

void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, const tolva_string& in_toInsert)
{
    ReplaceAll(io_string, in_toReplace, LengthOf(in_toReplace), in_toInsert.data(), in_toInsert.size());
}

void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, size_t in_toReplaceLength,
                const tolva_string& in_toInsert)
{
    ReplaceAll(io_string, in_toReplace, in_toReplaceLength, in_toInsert.data(), in_toInsert.size());
}

void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, const tolva_char* in_toInsert)
{
    ReplaceAll(io_string, in_toReplace.data(), in_toReplace.size(), in_toInsert, LengthOf(in_toInsert));
}

void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, const tolva_char* in_toInsert,
                size_t in_toInsertLength)
{
    ReplaceAll(io_string, in_toReplace.data(), in_toReplace.size(), in_toInsert, in_toInsertLength);
}

void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, const tolva_char* in_toInsert)
{
    ReplaceAll(io_string, in_toReplace, LengthOf(in_toReplace), in_toInsert, LengthOf(in_toInsert));
}

void RemoveAll(tolva_string& io_string, tolva_char in_toRemove)
{
    // std::remove only moves the kept bytes forward and returns their new end; the erase cuts off
    // what is left behind it.
    io_string.erase(std::remove(io_string.begin(), io_string.end(), in_toRemove), io_string.end());
}

// Text that joins up through a removal is not looked at again: taking "ab" out of "aabb" leaves
// "ab", as the search goes on from index 1.
void RemoveAll(tolva_string& io_string, const tolva_char* in_toRemove, size_t in_toRemoveLength)
{
    ReplaceAll(io_string, in_toRemove, in_toRemoveLength, nullptr, 0);
}

void RemoveAll(tolva_string& io_string, const tolva_string& in_toRemove)
{
    ReplaceAll(io_string, in_toRemove.data(), in_toRemove.size(), nullptr, 0);
}

void RemoveAll(tolva_string& io_string, const tolva_char* in_toRemove)
{
    ReplaceAll(io_string, in_toRemove, LengthOf(in_toRemove), nullptr, 0);
}

void StrToLower(tolva_string& io_string)
{
    for (char& c : io_string)
    {
        // tolower accepts only EOF and values of unsigned char, so a negative char has to be
        // converted first.
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
}

// The result follows the C locale in force; in the "C" locale only ASCII letters change.
void StrToUpper(tolva_string& io_string)
{
    for (char& c : io_string)
    {
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
}

void StrToLower(std::wstring& io_string)
{
    tolva_wstring text(io_string);
    io_string = text.ToLower(tolva_wstring::LOCALE_DEFAULT).GetAsPlatformWString();
}

void StrToUpper(std::wstring& io_string)
{
    tolva_wstring text(io_string);
    // The result is assigned as a whole rather than written character by character, since the
    // German sharp s, for one, becomes two letters in upper case.
    io_string = text.ToUpper(tolva_wstring::LOCALE_DEFAULT).GetAsPlatformWString();
}

void Split(const tolva_string& in_toSplit, tolva_char in_separator, std::vector<tolva_string>& out_splitParts)
{
    // Without this return the final push_back would add one empty piece.
    if (in_toSplit.empty())
    {
        return;
    }
    size_t start = 0;
    // For "a,,b" the separator at 1 gives "a", the one at 2 gives an empty piece, and start ends
    // at 3 for the tail "b".
    for (size_t at = in_toSplit.find(in_separator); tolva_string::npos != at; at = in_toSplit.find(in_separator, start))
    {
        out_splitParts.push_back(in_toSplit.substr(start, at - start));
        start = at + 1;
    }
    // After a trailing separator start equals the size, which substr accepts: "a," ends with start
    // at 2 and adds an empty piece.
    out_splitParts.push_back(in_toSplit.substr(start));
}

} // namespace Support
} // namespace Tolva
