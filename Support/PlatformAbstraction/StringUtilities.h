// Helpers for narrow text held in tolva_string or as pointer and length:
// formatting, ASCII case-insensitive tests, trimming, removing, replacing,
// case changes and splitting. They work on bytes and know no encoding;
// text that needs Unicode rules goes through tolva_wstring.
#pragma once

#include "Support/TolvaTypes.h"
#include "tools/tools.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace Tolva {
namespace Support {

// printf-style formatting into a new string.
tolva_string FormatString(const tolva_char* in_format, ...) TOLVA_PRINTF(1, 2);
tolva_string FormatStringV(const tolva_char* in_format, va_list in_args) TOLVA_PRINTF(1, 0);
tolva_string FormatStringV(const tolva_string& in_format, va_list in_args);

// Equal length and equal but for the case of ASCII letters (strncasecmp: a
// zero byte inside the range ends the comparison).
bool IsEqualCI(const tolva_char* in_leftStr, size_t in_leftLen, const tolva_char* in_rightStr, size_t in_rightLen);
bool IsEqualCI(const tolva_char* in_leftStr, size_t in_leftLen, const tolva_string& in_rightStr);
bool IsEqualCI(const tolva_string& in_leftStr, const tolva_char* in_rightStr, size_t in_rightLen);
bool IsEqualCI(const tolva_string& in_leftStr, const tolva_string& in_rightStr);

// The text starts with in_start, case of ASCII letters aside; an empty start always matches.
bool DoesStringBeginWithCI(const tolva_char* in_string, size_t in_length, const tolva_char* in_start,
                           size_t in_startLength);
bool DoesStringBeginWithCI(const tolva_char* in_string, size_t in_length, const tolva_string& in_start);
bool DoesStringBeginWithCI(const tolva_string& in_string, const tolva_char* in_start, size_t in_startLength);
bool DoesStringBeginWithCI(const tolva_string& in_string, const tolva_string& in_start);

// In place; white space is " \v\n\t\r\f".
tolva_string& LTrim(tolva_string& in_str);
tolva_string& RTrim(tolva_string& in_str);

// Every occurrence, left to right without overlap; an empty text removes
// nothing. A null pointer counts as empty.
void RemoveAll(tolva_string& io_string, tolva_char in_toRemove);
void RemoveAll(tolva_string& io_string, const tolva_char* in_toRemove, size_t in_toRemoveLength);
void RemoveAll(tolva_string& io_string, const tolva_string& in_toRemove);
void RemoveAll(tolva_string& io_string, const tolva_char* in_toRemove);

// Every occurrence; the search goes on after the inserted text, which is
// never searched again. An empty text to replace changes nothing; a null
// pointer counts as empty.
void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, tolva_char in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, size_t in_toReplaceLength,
                tolva_char in_toInsert);
void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, const tolva_char* in_toInsert,
                size_t in_toInsertLength);
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, size_t in_toReplaceLength,
                const tolva_char* in_toInsert, size_t in_toInsertLength);
void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, tolva_char in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, tolva_char in_toInsert);
void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, const tolva_string& in_toInsert);
void ReplaceAll(tolva_string& io_string, tolva_char in_toReplace, const tolva_char* in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, const tolva_string& in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, const tolva_string& in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, size_t in_toReplaceLength,
                const tolva_string& in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, const tolva_char* in_toInsert);
void ReplaceAll(tolva_string& io_string, const tolva_string& in_toReplace, const tolva_char* in_toInsert,
                size_t in_toInsertLength);
void ReplaceAll(tolva_string& io_string, const tolva_char* in_toReplace, const tolva_char* in_toInsert);

// Each byte through the C library's tolower/toupper.
void StrToLower(tolva_string& io_string);
void StrToUpper(tolva_string& io_string);
// Full Unicode case mapping in ICU's default locale; the length may change.
void StrToLower(std::wstring& io_string);
void StrToUpper(std::wstring& io_string);

// Appends the pieces between separators (n separators, n + 1 pieces, empty
// ones included); an empty text appends nothing.
void Split(const tolva_string& in_toSplit, tolva_char in_separator, std::vector<tolva_string>& out_splitParts);

} // namespace Support
} // namespace Tolva
