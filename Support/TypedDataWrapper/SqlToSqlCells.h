// Which SQL-to-SQL pairs convert, and which family of converters does the
// work: a table over groups of source types and groups of target types. The
// family's choice (SqlToSqlConverterChoice) then picks the class for the pair.
#pragma once

#include "Support/TypedDataWrapper/CToSqlCells.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

enum class SqlToSqlFamily
{
    NONE,
    TEXT_TO_TEXT,           // the builder chooses a copy or a re-encoding by the two encodings
    TEXT_TO_BIT,
    TEXT_TO_BINARY,         // hexadecimal digits into bytes
    TEXT_TO_EXACT,
    TEXT_TO_INTEGER,
    TEXT_TO_APPROX,
    TEXT_TO_DATE,
    TEXT_TO_TIME,
    TEXT_TO_TIMESTAMP,
    TEXT_TO_INTERVAL,
    TEXT_TO_GUID,
    IDENT_FIXED,            // the same value type on both sides
    IDENT_VAR,              // bytes to bytes
    BIT_TO_VALUE,
    NUM_TO_BIT,             // exact numbers and integers into BIT
    APPROX_TO_BIT,
    BINARY_TO_TEXT,         // bytes as hexadecimal digits
    FIXED_TO_BINARY,        // the image of a fixed-size value
    EXACT_TO_TEXT,
    INTEGER_TO_TEXT,
    APPROX_TO_TEXT,
    EXACT_TO_EXACT,
    EXACT_TO_NUMBER,        // exact numbers into integers and floating values
    NUMBER_TO_EXACT,        // integers and floating values into exact numbers
    INTEGER_TO_INTEGER,     // the integer rule: checks exactly the bounds the source can cross
    NUMBER_TO_NUMBER,       // widenings into floating values
    APPROX_TO_INTEGER,
    DOUBLE_TO_SINGLE,
    NUM_TO_SINGLE_INTERVAL, // BIT, exact numbers and integers into DAY, HOUR, MINUTE, MONTH, YEAR
    NUM_TO_SECOND_INTERVAL,
    APPROX_TO_INTERVAL,     // floating values into the single-field kinds and SECOND
    NUM_TO_MULTI_INTERVAL,  // always refused
    DATE_TO_VALUE,
    TIME_TO_VALUE,
    TIMESTAMP_TO_VALUE,
    INTERVAL_TO_VALUE,      // intervals into text and numbers
    INTERVAL_TO_INTERVAL,
    GUID_TO_TEXT
};

namespace SqlToSqlCells {

enum SourceGroup
{
    S_TEXT,
    S_BIT,
    S_BINARY,
    S_EXACT,
    S_INTEGER,
    S_REAL,
    S_DOUBLE,
    S_DATE,
    S_TIME,
    S_TIMESTAMP,
    S_DAYTIME,
    S_YEARMONTH,
    S_GUID,
    S_NONE,
    SOURCE_GROUP_COUNT = S_NONE
};

// The SQL types fall into the groups the C-to-SQL table uses for its targets.
using CToSqlCells::TargetGroup;
using CToSqlCells::TargetGroupOf;
using CToSqlCells::T_CHAR;
using CToSqlCells::T_BIT;
using CToSqlCells::T_BINARY;
using CToSqlCells::T_EXACT;
using CToSqlCells::T_INTEGER;
using CToSqlCells::T_REAL;
using CToSqlCells::T_DOUBLE;
using CToSqlCells::T_DATE;
using CToSqlCells::T_TIME;
using CToSqlCells::T_TIMESTAMP;
using CToSqlCells::T_DAYTIME_SINGLE;
using CToSqlCells::T_SECOND;
using CToSqlCells::T_DAYTIME_MULTI;
using CToSqlCells::T_YEARMONTH_SINGLE;
using CToSqlCells::T_YEARMONTH_MULTI;
using CToSqlCells::T_GUID;
using CToSqlCells::T_NONE;
using CToSqlCells::TARGET_GROUP_COUNT;

constexpr SourceGroup SourceGroupOf(TDWType in_type)
{
    switch (TargetGroupOf(in_type))
    {
    case T_CHAR:
        return S_TEXT;
    case T_BIT:
        return S_BIT;
    case T_BINARY:
        return S_BINARY;
    case T_EXACT:
        return S_EXACT;
    case T_INTEGER:
        return S_INTEGER;
    case T_REAL:
        return S_REAL;
    case T_DOUBLE:
        return S_DOUBLE;
    case T_DATE:
        return S_DATE;
    case T_TIME:
        return S_TIME;
    case T_TIMESTAMP:
        return S_TIMESTAMP;
    case T_DAYTIME_SINGLE:
    case T_SECOND:
    case T_DAYTIME_MULTI:
        return S_DAYTIME;
    case T_YEARMONTH_SINGLE:
    case T_YEARMONTH_MULTI:
        return S_YEARMONTH;
    case T_GUID:
        return S_GUID;
    default:
        return S_NONE;
    }
}

// Short names for the table below.
constexpr SqlToSqlFamily xx = SqlToSqlFamily::NONE;
constexpr SqlToSqlFamily TT = SqlToSqlFamily::TEXT_TO_TEXT;
constexpr SqlToSqlFamily TB = SqlToSqlFamily::TEXT_TO_BIT;
constexpr SqlToSqlFamily TY = SqlToSqlFamily::TEXT_TO_BINARY;
constexpr SqlToSqlFamily TE = SqlToSqlFamily::TEXT_TO_EXACT;
constexpr SqlToSqlFamily TN = SqlToSqlFamily::TEXT_TO_INTEGER;
constexpr SqlToSqlFamily TA = SqlToSqlFamily::TEXT_TO_APPROX;
constexpr SqlToSqlFamily TD = SqlToSqlFamily::TEXT_TO_DATE;
constexpr SqlToSqlFamily TM = SqlToSqlFamily::TEXT_TO_TIME;
constexpr SqlToSqlFamily TS = SqlToSqlFamily::TEXT_TO_TIMESTAMP;
constexpr SqlToSqlFamily TI = SqlToSqlFamily::TEXT_TO_INTERVAL;
constexpr SqlToSqlFamily TG = SqlToSqlFamily::TEXT_TO_GUID;
constexpr SqlToSqlFamily ID = SqlToSqlFamily::IDENT_FIXED;
constexpr SqlToSqlFamily IV = SqlToSqlFamily::IDENT_VAR;
constexpr SqlToSqlFamily BV = SqlToSqlFamily::BIT_TO_VALUE;
constexpr SqlToSqlFamily NB = SqlToSqlFamily::NUM_TO_BIT;
constexpr SqlToSqlFamily AB = SqlToSqlFamily::APPROX_TO_BIT;
constexpr SqlToSqlFamily YT = SqlToSqlFamily::BINARY_TO_TEXT;
constexpr SqlToSqlFamily FY = SqlToSqlFamily::FIXED_TO_BINARY;
constexpr SqlToSqlFamily ET = SqlToSqlFamily::EXACT_TO_TEXT;
constexpr SqlToSqlFamily NT = SqlToSqlFamily::INTEGER_TO_TEXT;
constexpr SqlToSqlFamily AT = SqlToSqlFamily::APPROX_TO_TEXT;
constexpr SqlToSqlFamily EE = SqlToSqlFamily::EXACT_TO_EXACT;
constexpr SqlToSqlFamily EN = SqlToSqlFamily::EXACT_TO_NUMBER;
constexpr SqlToSqlFamily NE = SqlToSqlFamily::NUMBER_TO_EXACT;
constexpr SqlToSqlFamily NI = SqlToSqlFamily::INTEGER_TO_INTEGER;
constexpr SqlToSqlFamily NN = SqlToSqlFamily::NUMBER_TO_NUMBER;
constexpr SqlToSqlFamily AI = SqlToSqlFamily::APPROX_TO_INTEGER;
constexpr SqlToSqlFamily DS = SqlToSqlFamily::DOUBLE_TO_SINGLE;
constexpr SqlToSqlFamily NS = SqlToSqlFamily::NUM_TO_SINGLE_INTERVAL;
constexpr SqlToSqlFamily N2 = SqlToSqlFamily::NUM_TO_SECOND_INTERVAL;
constexpr SqlToSqlFamily AS = SqlToSqlFamily::APPROX_TO_INTERVAL;
constexpr SqlToSqlFamily NM = SqlToSqlFamily::NUM_TO_MULTI_INTERVAL;
constexpr SqlToSqlFamily DV = SqlToSqlFamily::DATE_TO_VALUE;
constexpr SqlToSqlFamily MV = SqlToSqlFamily::TIME_TO_VALUE;
constexpr SqlToSqlFamily SV = SqlToSqlFamily::TIMESTAMP_TO_VALUE;
constexpr SqlToSqlFamily XV = SqlToSqlFamily::INTERVAL_TO_VALUE;
constexpr SqlToSqlFamily XX = SqlToSqlFamily::INTERVAL_TO_INTERVAL;
constexpr SqlToSqlFamily GT = SqlToSqlFamily::GUID_TO_TEXT;

// Rows: source groups; columns: target groups, in the order of TargetGroup.
constexpr SqlToSqlFamily GROUP_FAMILIES[SOURCE_GROUP_COUNT][TARGET_GROUP_COUNT] = {
    //          TEXT BIT BIN EXCT INT REAL DBL DATE TIME TS  DTs SEC DTm YMs YMm GUID
    /* TEXT */ {TT, TB, TY, TE, TN, TA, TA, TD, TM, TS, TI, TI, TI, TI, TI, TG},
    /* BIT  */ {BV, ID, BV, BV, BV, BV, BV, xx, xx, xx, NS, N2, NM, NS, NM, xx},
    /* BIN  */ {YT, xx, IV, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx},
    /* EXCT */ {ET, NB, FY, EE, EN, EN, EN, xx, xx, xx, NS, N2, NM, NS, NM, xx},
    /* INT  */ {NT, NB, FY, NE, NI, NN, NN, xx, xx, xx, NS, N2, NM, NS, NM, xx},
    /* REAL */ {AT, AB, FY, NE, AI, ID, NN, xx, xx, xx, AS, AS, NM, AS, NM, xx},
    /* DBL  */ {AT, AB, FY, NE, AI, DS, ID, xx, xx, xx, AS, AS, NM, AS, NM, xx},
    /* DATE */ {DV, xx, FY, xx, xx, xx, xx, ID, xx, DV, xx, xx, xx, xx, xx, xx},
    /* TIME */ {MV, xx, FY, xx, xx, xx, xx, xx, MV, MV, xx, xx, xx, xx, xx, xx},
    /* TS   */ {SV, xx, FY, xx, xx, xx, xx, SV, SV, SV, xx, xx, xx, xx, xx, xx},
    /* DT   */ {XV, xx, FY, XV, XV, xx, xx, xx, xx, xx, XX, XX, XX, xx, xx, xx},
    /* YM   */ {XV, xx, FY, XV, XV, xx, xx, xx, xx, xx, xx, xx, xx, XX, XX, xx},
    /* GUID */ {GT, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, ID},
};

} // namespace SqlToSqlCells

constexpr SqlToSqlFamily SqlToSqlFamilyOf(TDWType in_source, TDWType in_target)
{
    using namespace SqlToSqlCells;
    const SourceGroup source = SourceGroupOf(in_source);
    const TargetGroup target = TargetGroupOf(in_target);
    if ((S_NONE == source) || (T_NONE == target))
    {
        return SqlToSqlFamily::NONE;
    }
    return GROUP_FAMILIES[source][target];
}

constexpr int CountSqlToSqlCells(SqlToSqlFamily in_only = SqlToSqlFamily::NONE)
{
    int count = 0;
    for (tolva_uint32 s = TDW_SQL_MIN; s <= TDW_SQL_MAX; ++s)
    {
        for (tolva_uint32 t = TDW_SQL_MIN; t <= TDW_SQL_MAX; ++t)
        {
            const SqlToSqlFamily family = SqlToSqlFamilyOf(static_cast<TDWType>(s), static_cast<TDWType>(t));
            count += ((SqlToSqlFamily::NONE != family) && ((SqlToSqlFamily::NONE == in_only) || (in_only == family)))
                         ? 1
                         : 0;
        }
    }
    return count;
}

static_assert(1168 == CountSqlToSqlCells(), "the SQL-to-SQL table has 1,168 cells");
static_assert(36 == CountSqlToSqlCells(SqlToSqlFamily::TEXT_TO_TEXT), "36 text-to-text cells share one builder");
static_assert(109 == CountSqlToSqlCells(SqlToSqlFamily::INTERVAL_TO_INTERVAL), "109 interval-to-interval cells");

} // namespace Support
} // namespace Tolva
