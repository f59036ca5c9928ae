// What the conversion matrix tests through the driver manager share: the
// size of their buffers and a C value shown as text.
#pragma once

#include "dm_client.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace DMTest {

// Text and hex are read from a buffer up to this many bytes whatever the room given to the driver
// was, so a buffer handed to MatrixShow for characters must really be this long.
constexpr size_t MATRIX_BUFFER = 64;

// A C value shown as text: characters as they are, binary as hex, numbers,
// dates and timestamps in their literal forms, numerics as sign, digits and
// scale.
inline std::string MatrixShow(SQLSMALLINT in_cType, const unsigned char* in_buffer, SQLLEN in_length)
{
    char text[128] = {0};
    switch (in_cType)
    {
    case SQL_C_CHAR:
        // The length is not used for text: the value ends at its terminator, or at the end of the
        // buffer if there is none. A cut value therefore shows just the characters that arrived.
        return std::string(reinterpret_cast<const char*>(in_buffer),
                           strnlen(reinterpret_cast<const char*>(in_buffer), MATRIX_BUFFER));
    case SQL_C_WCHAR:
    {
        std::string narrow;
        for (size_t i = 0; i + 1 < MATRIX_BUFFER; i += 2)
        {
            // Two bytes make one unit, low byte first: 61 00 gives 0x0061, an 'a'. A unit from
            // 0x80 up is shown as '?', so a surrogate pair shows as two of them.
            const unsigned unit = in_buffer[i] | (in_buffer[i + 1] << 8);
            if (0 == unit)
            {
                break;
            }
            narrow += (unit < 0x80) ? static_cast<char>(unit) : '?';
        }
        return narrow;
    }
    case SQL_C_BINARY:
    {
        std::string hex;
        // A negative length, such as SQL_NULL_DATA, leaves the count negative, so the loop does
        // not run and the text is empty.
        const SQLLEN count = std::min<SQLLEN>(in_length, static_cast<SQLLEN>(MATRIX_BUFFER));
        for (SQLLEN i = 0; i < count; ++i)
        {
            std::snprintf(text, sizeof(text), "%02x", in_buffer[i]);
            hex += text;
        }
        return hex;
    }
    case SQL_C_SLONG: { SQLINTEGER v; std::memcpy(&v, in_buffer, sizeof(v)); return std::to_string(v); }
    case SQL_C_SBIGINT: { SQLBIGINT v; std::memcpy(&v, in_buffer, sizeof(v)); return std::to_string(v); }
    case SQL_C_SHORT: { SQLSMALLINT v; std::memcpy(&v, in_buffer, sizeof(v)); return std::to_string(v); }
    case SQL_C_UTINYINT:
    case SQL_C_BIT: return std::to_string(static_cast<unsigned>(in_buffer[0]));
    case SQL_C_DOUBLE: { double v; std::memcpy(&v, in_buffer, sizeof(v)); std::snprintf(text, sizeof(text), "%g", v); return text; }
    case SQL_C_FLOAT: { float v; std::memcpy(&v, in_buffer, sizeof(v)); std::snprintf(text, sizeof(text), "%g", v); return text; }
    case SQL_C_NUMERIC:
    {
        SQL_NUMERIC_STRUCT v;
        std::memcpy(&v, in_buffer, sizeof(v));
        unsigned long long digits = 0;
        // The least significant byte comes first in val, so the bytes are gathered from the top
        // down. Just the low eight of the sixteen are read, as much as digits can hold.
        for (int i = 7; i >= 0; --i)
        {
            digits = (digits << 8) | v.val[i];
        }
        // The scale is shown as a negated exponent: digits 15 with scale 1 give +15e-1. A sign
        // other than 1 counts as minus, so a zeroed struct shows as -0e0.
        std::snprintf(text, sizeof(text), "%c%llue%d", (1 == v.sign) ? '+' : '-', digits, -v.scale);
        return text;
    }
    case SQL_C_TYPE_DATE:
    {
        SQL_DATE_STRUCT v;
        std::memcpy(&v, in_buffer, sizeof(v));
        std::snprintf(text, sizeof(text), "%04d-%02u-%02u", v.year, v.month, v.day);
        return text;
    }
    case SQL_C_TYPE_TIMESTAMP:
    {
        SQL_TIMESTAMP_STRUCT v;
        std::memcpy(&v, in_buffer, sizeof(v));
        // The fraction is printed as its plain number of billionths of a second: half a second
        // shows as .500000000 and a whole second as .0.
        std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02u:%02u:%02u.%u", v.year, v.month, v.day, v.hour,
                      v.minute, v.second, static_cast<unsigned>(v.fraction));
        return text;
    }
    default: return "?";
    }
}

// How often in_word occurs in in_text.
inline size_t MatrixCount(const std::string& in_text, const std::string& in_word)
{
    size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (size_t at = in_text.find(in_word); std::string::npos != at; at = in_text.find(in_word, at + 1))
    {
        ++count;
    }
    return count;
}

} // namespace DMTest
