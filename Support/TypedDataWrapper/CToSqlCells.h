// Which C-to-SQL pairs convert, and which family of functors does the work:
// a table over groups of C types and groups of SQL types, with the few
// pairs that differ from their group named on their own.
#pragma once

#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

enum class CToSqlFamily
{
    NONE,
    CHAR_TO_CHAR,       // text to text: the builder chooses by the two encodings
    CHAR_TO_VALUE,      // text parsed into BIT, numbers, date-time values and GUID
    CHAR_TO_BINARY,     // hexadecimal digits into bytes
    CHAR_TO_INTERVAL,   // interval texts and literals
    BIT_TO_VALUE,       // 0 or 1 as text, number or single-field interval
    BINARY_TO_VARIABLE, // bytes copied into character and binary values
    BINARY_TO_FIXED,    // the image of a fixed-size value
    EXACT_TO_VALUE,     // C NUMERIC and the C integers as text, numbers and single-field intervals
    APPROX_TO_VALUE,    // FLOAT and DOUBLE as text, numbers and single-field intervals
    APPROX_TO_EXACT,    // FLOAT and DOUBLE into NUMERIC and DECIMAL
    IDENTITY,           // the C value already is the SQL value
    DATETIME,           // date, time and timestamp as text and date-time values
    GUID_TO_VALUE,      // GUID as text and as SQL GUID
    INTERVAL_TO_TEXT,
    INTERVAL_TO_NUMBER,
    INTERVAL_TO_INTERVAL
};

namespace CToSqlCells {

enum SourceGroup
{
    S_CHAR,
    S_BIT,
    S_BINARY,
    S_NUMERIC,
    S_INTEGER,
    S_FLOAT,
    S_DOUBLE,
    S_DATE,
    S_TIME,
    S_TIMESTAMP,
    S_DAYTIME_SINGLE,
    S_DAYTIME_MULTI,
    S_YEARMONTH_SINGLE,
    S_YEARMONTH_MULTI,
    S_GUID,
    S_NONE,
    SOURCE_GROUP_COUNT = S_NONE
};

enum TargetGroup
{
    T_CHAR,
    T_BIT,
    T_BINARY,
    T_EXACT,
    T_INTEGER,
    T_REAL,
    T_DOUBLE,
    T_DATE,
    T_TIME,
    T_TIMESTAMP,
    T_DAYTIME_SINGLE,
    T_SECOND,
    T_DAYTIME_MULTI,
    T_YEARMONTH_SINGLE,
    T_YEARMONTH_MULTI,
    T_GUID,
    T_NONE,
    TARGET_GROUP_COUNT = T_NONE
};

constexpr SourceGroup SourceGroupOf(TDWType in_type)
{
    switch (in_type)
    {
    case TDW_C_CHAR:
    case TDW_C_WCHAR:
        return S_CHAR;
    case TDW_C_BIT:
        return S_BIT;
    case TDW_C_BINARY:
        return S_BINARY;
    case TDW_C_NUMERIC:
        return S_NUMERIC;
    case TDW_C_FLOAT:
        return S_FLOAT;
    case TDW_C_DOUBLE:
        return S_DOUBLE;
    case TDW_C_TYPE_DATE:
        return S_DATE;
    case TDW_C_TYPE_TIME:
        return S_TIME;
    case TDW_C_TYPE_TIMESTAMP:
        return S_TIMESTAMP;
    case TDW_C_INTERVAL_DAY:
    case TDW_C_INTERVAL_HOUR:
    case TDW_C_INTERVAL_MINUTE:
    case TDW_C_INTERVAL_SECOND:
        return S_DAYTIME_SINGLE;
    case TDW_C_INTERVAL_DAY_TO_HOUR:
    case TDW_C_INTERVAL_DAY_TO_MINUTE:
    case TDW_C_INTERVAL_DAY_TO_SECOND:
    case TDW_C_INTERVAL_HOUR_TO_MINUTE:
    case TDW_C_INTERVAL_HOUR_TO_SECOND:
    case TDW_C_INTERVAL_MINUTE_TO_SECOND:
        return S_DAYTIME_MULTI;
    case TDW_C_INTERVAL_MONTH:
    case TDW_C_INTERVAL_YEAR:
        return S_YEARMONTH_SINGLE;
    case TDW_C_INTERVAL_YEAR_TO_MONTH:
        return S_YEARMONTH_MULTI;
    case TDW_C_GUID:
        return S_GUID;
    default:
        return ((TDW_C_STINYINT <= in_type) && (TDW_C_LONG >= in_type)) ? S_INTEGER : S_NONE;
    }
}

constexpr TargetGroup TargetGroupOf(TDWType in_type)
{
    switch (in_type)
    {
    case TDW_SQL_CHAR:
    case TDW_SQL_VARCHAR:
    case TDW_SQL_LONGVARCHAR:
    case TDW_SQL_WCHAR:
    case TDW_SQL_WVARCHAR:
    case TDW_SQL_WLONGVARCHAR:
        return T_CHAR;
    case TDW_SQL_BIT:
        return T_BIT;
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY:
    case TDW_SQL_LONGVARBINARY:
        return T_BINARY;
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return T_EXACT;
    case TDW_SQL_REAL:
        return T_REAL;
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return T_DOUBLE;
    case TDW_SQL_TYPE_DATE:
        return T_DATE;
    case TDW_SQL_TYPE_TIME:
        return T_TIME;
    case TDW_SQL_TYPE_TIMESTAMP:
        return T_TIMESTAMP;
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
        return T_DAYTIME_SINGLE;
    case TDW_SQL_INTERVAL_SECOND:
        return T_SECOND;
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return T_DAYTIME_MULTI;
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
        return T_YEARMONTH_SINGLE;
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return T_YEARMONTH_MULTI;
    case TDW_SQL_GUID:
        return T_GUID;
    default:
        return ((TDW_SQL_STINYINT <= in_type) && (TDW_SQL_UBIGINT >= in_type)) ? T_INTEGER : T_NONE;
    }
}

// Short names for the table below.
constexpr CToSqlFamily xx = CToSqlFamily::NONE;
constexpr CToSqlFamily CC = CToSqlFamily::CHAR_TO_CHAR;
constexpr CToSqlFamily CV = CToSqlFamily::CHAR_TO_VALUE;
constexpr CToSqlFamily CB = CToSqlFamily::CHAR_TO_BINARY;
constexpr CToSqlFamily CI = CToSqlFamily::CHAR_TO_INTERVAL;
constexpr CToSqlFamily BV = CToSqlFamily::BIT_TO_VALUE;
constexpr CToSqlFamily BY = CToSqlFamily::BINARY_TO_VARIABLE;
constexpr CToSqlFamily BF = CToSqlFamily::BINARY_TO_FIXED;
constexpr CToSqlFamily EV = CToSqlFamily::EXACT_TO_VALUE;
constexpr CToSqlFamily AV = CToSqlFamily::APPROX_TO_VALUE;
constexpr CToSqlFamily AE = CToSqlFamily::APPROX_TO_EXACT;
constexpr CToSqlFamily ID = CToSqlFamily::IDENTITY;
constexpr CToSqlFamily DT = CToSqlFamily::DATETIME;
constexpr CToSqlFamily GV = CToSqlFamily::GUID_TO_VALUE;
constexpr CToSqlFamily XT = CToSqlFamily::INTERVAL_TO_TEXT;
constexpr CToSqlFamily XN = CToSqlFamily::INTERVAL_TO_NUMBER;
constexpr CToSqlFamily XX = CToSqlFamily::INTERVAL_TO_INTERVAL;

// Rows: C groups; columns: SQL groups, in the order of TargetGroup.
constexpr CToSqlFamily GROUP_FAMILIES[SOURCE_GROUP_COUNT][TARGET_GROUP_COUNT] = {
    //        CHAR BIT BIN EXCT INT REAL DBL DATE TIME TS  DTs SEC DTm YMs YMm GUID
    /* CHAR */ {CC, CV, CB, CV, CV, CV, CV, CV, CV, CV, CI, CI, CI, CI, CI, CV},
    /* BIT  */ {BV, BV, xx, BV, BV, BV, BV, xx, xx, xx, BV, BV, xx, BV, xx, xx},
    /* BIN  */ {BY, BF, BY, BF, BF, BF, BF, BF, BF, BF, BF, BF, BF, BF, BF, BF},
    /* NUM  */ {EV, EV, xx, EV, EV, EV, EV, xx, xx, xx, EV, EV, xx, EV, xx, xx},
    /* INT  */ {EV, EV, xx, EV, EV, EV, EV, xx, xx, xx, EV, EV, xx, EV, xx, xx},
    /* FLT  */ {AV, AV, xx, AE, AV, ID, AV, xx, xx, xx, AV, AV, xx, AV, xx, xx},
    /* DBL  */ {AV, AV, xx, AE, AV, AV, ID, xx, xx, xx, AV, AV, xx, AV, xx, xx},
    /* DATE */ {DT, xx, xx, xx, xx, xx, xx, DT, xx, DT, xx, xx, xx, xx, xx, xx},
    /* TIME */ {DT, xx, xx, xx, xx, xx, xx, xx, DT, DT, xx, xx, xx, xx, xx, xx},
    /* TS   */ {DT, xx, xx, xx, xx, xx, xx, DT, DT, DT, xx, xx, xx, xx, xx, xx},
    /* DTs  */ {XT, xx, xx, XN, XN, xx, xx, xx, xx, xx, XX, XX, XX, xx, xx, xx},
    /* DTm  */ {XT, xx, xx, xx, xx, xx, xx, xx, xx, xx, XX, XX, XX, xx, xx, xx},
    /* YMs  */ {XT, xx, xx, XN, XN, xx, xx, xx, xx, xx, xx, xx, xx, XX, XX, xx},
    /* YMm  */ {XT, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, XX, XX, xx},
    /* GUID */ {GV, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, GV},
};

// The integer pairs whose C value is the SQL value bit for bit. C TINYINT
// is signed, so into UTINYINT it is checked like its siblings.
constexpr bool IsIdentityIntegerPair(TDWType in_source, TDWType in_target)
{
    switch (in_source)
    {
    case TDW_C_STINYINT:
        return TDW_SQL_STINYINT == in_target;
    case TDW_C_UTINYINT:
        return TDW_SQL_UTINYINT == in_target;
    case TDW_C_SSHORT:
    case TDW_C_SHORT:
        return TDW_SQL_SSMALLINT == in_target;
    case TDW_C_USHORT:
        return TDW_SQL_USMALLINT == in_target;
    case TDW_C_SLONG:
    case TDW_C_LONG:
        return TDW_SQL_SINTEGER == in_target;
    case TDW_C_ULONG:
        return TDW_SQL_UINTEGER == in_target;
    case TDW_C_SBIGINT:
        return TDW_SQL_SBIGINT == in_target;
    case TDW_C_UBIGINT:
        return TDW_SQL_UBIGINT == in_target;
    default:
        return false;
    }
}

} // namespace CToSqlCells

constexpr CToSqlFamily CToSqlFamilyOf(TDWType in_source, TDWType in_target)
{
    using namespace CToSqlCells;
    const SourceGroup source = SourceGroupOf(in_source);
    const TargetGroup target = TargetGroupOf(in_target);
    if ((S_NONE == source) || (T_NONE == target))
    {
        return CToSqlFamily::NONE;
    }
    if ((S_INTEGER == source) && IsIdentityIntegerPair(in_source, in_target))
    {
        return CToSqlFamily::IDENTITY;
    }
    return GROUP_FAMILIES[source][target];
}

constexpr int CountCToSqlCells(CToSqlFamily in_only = CToSqlFamily::NONE)
{
    int count = 0;
    for (tolva_uint32 c = TDW_C_MIN; c <= TDW_C_MAX; ++c)
    {
        for (tolva_uint32 s = TDW_SQL_MIN; s <= TDW_SQL_MAX; ++s)
        {
            const CToSqlFamily family = CToSqlFamilyOf(static_cast<TDWType>(c), static_cast<TDWType>(s));
            count += ((CToSqlFamily::NONE != family) && ((CToSqlFamily::NONE == in_only) || (in_only == family))) ? 1 : 0;
        }
    }
    return count;
}

static_assert(789 == CountCToSqlCells(), "the C-to-SQL table has 789 cells");
static_assert(12 == CountCToSqlCells(CToSqlFamily::CHAR_TO_CHAR), "twelve text-to-text cells share one builder");

} // namespace Support
} // namespace Tolva
