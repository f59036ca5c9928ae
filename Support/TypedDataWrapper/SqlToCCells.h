// Which SQL-to-C pairs convert, and which family of functors does the
// work: a table over groups of SQL types and groups of C types, with the
// few pairs that differ from their group named on their own.
#pragma once

#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

enum class SqlToCFamily
{
    NONE,
    CHAR_TO_CHAR,        // character to C CHAR and C WCHAR: chosen by the encodings
    CHAR_TO_VALUE,       // text parsed into numbers, BIT, GUID and date-time structures
    CHAR_TO_INTERVAL,    // text parsed into C intervals
    VARIABLE_TO_BINARY,  // character and binary data copied to C BINARY
    FIXED_TO_BINARY,     // the value's image copied to C BINARY
    BIT_TO_VALUE,        // BIT to text, numbers and C BINARY
    BIT_TO_INTERVAL,     // BIT to the single-field C intervals
    BINARY_TO_TEXT,      // binary data as hexadecimal digits
    EXACT_TO_VALUE,      // NUMERIC and DECIMAL to text, numbers and single-field intervals
    INTEGER_TO_VALUE,    // integers to text and numbers
    INTEGER_TO_INTERVAL, // integers to the single-field C intervals
    APPROX_TO_VALUE,     // REAL, FLOAT and DOUBLE to text, numbers and single-field intervals
    IDENTITY,            // the value's bytes already are the C type
    REFUSAL,             // numeric and BIT sources refuse multi-field C intervals
    DATETIME,            // date, time and timestamp to text and date-time structures
    GUID_TO_VALUE,       // GUID to text and C GUID
    INTERVAL_TO_TEXT,
    INTERVAL_TO_NUMBER,
    INTERVAL_TO_INTERVAL
};

namespace SqlToCCells {

enum SourceGroup
{
    S_CHAR,
    S_WCHAR,
    S_BIT,
    S_BINARY,
    S_EXACT,
    S_INTEGER,
    S_APPROX,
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
    T_WCHAR,
    T_BINARY,
    T_NUMERIC,
    T_INTEGER,
    T_FLOAT,
    T_DOUBLE,
    T_DATE,
    T_TIME,
    T_TIMESTAMP,
    T_DAYTIME_SINGLE,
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
    case TDW_SQL_CHAR:
    case TDW_SQL_VARCHAR:
    case TDW_SQL_LONGVARCHAR:
        return S_CHAR;
    case TDW_SQL_WCHAR:
    case TDW_SQL_WVARCHAR:
    case TDW_SQL_WLONGVARCHAR:
        return S_WCHAR;
    case TDW_SQL_BIT:
        return S_BIT;
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY:
    case TDW_SQL_LONGVARBINARY:
        return S_BINARY;
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return S_EXACT;
    case TDW_SQL_REAL:
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return S_APPROX;
    case TDW_SQL_TYPE_DATE:
        return S_DATE;
    case TDW_SQL_TYPE_TIME:
        return S_TIME;
    case TDW_SQL_TYPE_TIMESTAMP:
        return S_TIMESTAMP;
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
    case TDW_SQL_INTERVAL_SECOND:
        return S_DAYTIME_SINGLE;
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return S_DAYTIME_MULTI;
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
        return S_YEARMONTH_SINGLE;
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return S_YEARMONTH_MULTI;
    case TDW_SQL_GUID:
        return S_GUID;
    default:
        return ((TDW_SQL_STINYINT <= in_type) && (TDW_SQL_UBIGINT >= in_type)) ? S_INTEGER : S_NONE;
    }
}

constexpr TargetGroup TargetGroupOf(TDWType in_type)
{
    switch (in_type)
    {
    case TDW_C_CHAR:
        return T_CHAR;
    case TDW_C_BIT:
        return T_BIT;
    case TDW_C_WCHAR:
        return T_WCHAR;
    case TDW_C_BINARY:
        return T_BINARY;
    case TDW_C_NUMERIC:
        return T_NUMERIC;
    case TDW_C_FLOAT:
        return T_FLOAT;
    case TDW_C_DOUBLE:
        return T_DOUBLE;
    case TDW_C_TYPE_DATE:
        return T_DATE;
    case TDW_C_TYPE_TIME:
        return T_TIME;
    case TDW_C_TYPE_TIMESTAMP:
        return T_TIMESTAMP;
    case TDW_C_INTERVAL_DAY:
    case TDW_C_INTERVAL_HOUR:
    case TDW_C_INTERVAL_MINUTE:
    case TDW_C_INTERVAL_SECOND:
        return T_DAYTIME_SINGLE;
    case TDW_C_INTERVAL_DAY_TO_HOUR:
    case TDW_C_INTERVAL_DAY_TO_MINUTE:
    case TDW_C_INTERVAL_DAY_TO_SECOND:
    case TDW_C_INTERVAL_HOUR_TO_MINUTE:
    case TDW_C_INTERVAL_HOUR_TO_SECOND:
    case TDW_C_INTERVAL_MINUTE_TO_SECOND:
        return T_DAYTIME_MULTI;
    case TDW_C_INTERVAL_MONTH:
    case TDW_C_INTERVAL_YEAR:
        return T_YEARMONTH_SINGLE;
    case TDW_C_INTERVAL_YEAR_TO_MONTH:
        return T_YEARMONTH_MULTI;
    case TDW_C_GUID:
        return T_GUID;
    default:
        return ((TDW_C_STINYINT <= in_type) && (TDW_C_LONG >= in_type)) ? T_INTEGER : T_NONE;
    }
}

// Short names for the table below.
constexpr SqlToCFamily xx = SqlToCFamily::NONE;
constexpr SqlToCFamily CC = SqlToCFamily::CHAR_TO_CHAR;
constexpr SqlToCFamily CV = SqlToCFamily::CHAR_TO_VALUE;
constexpr SqlToCFamily CI = SqlToCFamily::CHAR_TO_INTERVAL;
constexpr SqlToCFamily VB = SqlToCFamily::VARIABLE_TO_BINARY;
constexpr SqlToCFamily FB = SqlToCFamily::FIXED_TO_BINARY;
constexpr SqlToCFamily BV = SqlToCFamily::BIT_TO_VALUE;
constexpr SqlToCFamily BI = SqlToCFamily::BIT_TO_INTERVAL;
constexpr SqlToCFamily BT = SqlToCFamily::BINARY_TO_TEXT;
constexpr SqlToCFamily EV = SqlToCFamily::EXACT_TO_VALUE;
constexpr SqlToCFamily IV = SqlToCFamily::INTEGER_TO_VALUE;
constexpr SqlToCFamily II = SqlToCFamily::INTEGER_TO_INTERVAL;
constexpr SqlToCFamily AV = SqlToCFamily::APPROX_TO_VALUE;
constexpr SqlToCFamily ID = SqlToCFamily::IDENTITY;
constexpr SqlToCFamily RF = SqlToCFamily::REFUSAL;
constexpr SqlToCFamily DT = SqlToCFamily::DATETIME;
constexpr SqlToCFamily GV = SqlToCFamily::GUID_TO_VALUE;
constexpr SqlToCFamily XT = SqlToCFamily::INTERVAL_TO_TEXT;
constexpr SqlToCFamily XN = SqlToCFamily::INTERVAL_TO_NUMBER;
constexpr SqlToCFamily XX = SqlToCFamily::INTERVAL_TO_INTERVAL;

// Rows: SQL groups; columns: C groups, in the order of TargetGroup.
constexpr SqlToCFamily GROUP_FAMILIES[SOURCE_GROUP_COUNT][TARGET_GROUP_COUNT] = {
    //        CHAR BIT WCHAR BIN  NUM  INT  FLT  DBL  DATE TIME TS   DTs  DTm  YMs  YMm  GUID
    /* CHAR */ {CC, CV, CC, VB, CV, CV, CV, CV, CV, CV, CV, CI, CI, CI, CI, CV},
    /* WCHR */ {CC, CV, CC, VB, CV, CV, CV, CV, CV, CV, CV, CI, CI, CI, CI, CV},
    /* BIT  */ {BV, ID, BV, BV, BV, BV, BV, BV, xx, xx, xx, BI, RF, BI, RF, xx},
    /* BIN  */ {BT, xx, BT, VB, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx},
    /* EXCT */ {EV, EV, EV, FB, EV, EV, EV, EV, xx, xx, xx, EV, RF, EV, RF, xx},
    /* INT  */ {IV, IV, IV, FB, IV, IV, IV, IV, xx, xx, xx, II, RF, II, RF, xx},
    /* APRX */ {AV, AV, AV, FB, AV, AV, AV, AV, xx, xx, xx, AV, RF, AV, RF, xx},
    /* DATE */ {DT, xx, DT, FB, xx, xx, xx, xx, ID, xx, DT, xx, xx, xx, xx, xx},
    /* TIME */ {DT, xx, DT, FB, xx, xx, xx, xx, xx, DT, DT, xx, xx, xx, xx, xx},
    /* TS   */ {DT, xx, DT, FB, xx, xx, xx, xx, DT, DT, DT, xx, xx, xx, xx, xx},
    /* DTs  */ {XT, xx, XT, FB, XN, XN, xx, xx, xx, xx, xx, XX, XX, xx, xx, xx},
    /* DTm  */ {XT, xx, XT, FB, xx, xx, xx, xx, xx, xx, xx, XX, XX, xx, xx, xx},
    /* YMs  */ {XT, xx, XT, FB, XN, XN, xx, xx, xx, xx, xx, xx, xx, XX, XX, xx},
    /* YMm  */ {XT, xx, XT, FB, xx, xx, xx, xx, xx, xx, xx, xx, xx, XX, XX, xx},
    /* GUID */ {GV, xx, GV, FB, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, xx, GV},
};

// The integer pairs whose SQL value already has the C layout.
constexpr bool IsIdentityIntegerPair(TDWType in_source, TDWType in_target)
{
    switch (in_source)
    {
    case TDW_SQL_STINYINT:
        return TDW_C_STINYINT == in_target;
    case TDW_SQL_UTINYINT:
        return (TDW_C_UTINYINT == in_target) || (TDW_C_TINYINT == in_target);
    case TDW_SQL_SSMALLINT:
        return (TDW_C_SSHORT == in_target) || (TDW_C_SHORT == in_target);
    case TDW_SQL_USMALLINT:
        return TDW_C_USHORT == in_target;
    case TDW_SQL_SINTEGER:
        return (TDW_C_SLONG == in_target) || (TDW_C_LONG == in_target);
    case TDW_SQL_UINTEGER:
        return TDW_C_ULONG == in_target;
    case TDW_SQL_SBIGINT:
        return TDW_C_SBIGINT == in_target;
    case TDW_SQL_UBIGINT:
        return TDW_C_UBIGINT == in_target;
    default:
        return false;
    }
}

} // namespace SqlToCCells

constexpr SqlToCFamily SqlToCFamilyOf(TDWType in_source, TDWType in_target)
{
    using namespace SqlToCCells;
    const SourceGroup source = SourceGroupOf(in_source);
    const TargetGroup target = TargetGroupOf(in_target);
    if ((S_NONE == source) || (T_NONE == target))
    {
        return SqlToCFamily::NONE;
    }
    // The wide character types have no C LONG cell.
    if ((S_WCHAR == source) && (TDW_C_LONG == in_target))
    {
        return SqlToCFamily::NONE;
    }
    if ((S_INTEGER == source) && IsIdentityIntegerPair(in_source, in_target))
    {
        return SqlToCFamily::IDENTITY;
    }
    // REAL into C FLOAT and FLOAT or DOUBLE into C DOUBLE are copies.
    if ((S_APPROX == source) && (((TDW_SQL_REAL == in_source) && (T_FLOAT == target)) ||
                                 ((TDW_SQL_REAL != in_source) && (T_DOUBLE == target))))
    {
        return SqlToCFamily::IDENTITY;
    }
    return GROUP_FAMILIES[source][target];
}

constexpr int CountSqlToCCells()
{
    int count = 0;
    for (tolva_uint32 s = TDW_SQL_MIN; s <= TDW_SQL_MAX; ++s)
    {
        for (tolva_uint32 c = TDW_C_MIN; c <= TDW_C_MAX; ++c)
        {
            count += (SqlToCFamily::NONE != SqlToCFamilyOf(static_cast<TDWType>(s), static_cast<TDWType>(c))) ? 1 : 0;
        }
    }
    return count;
}

static_assert(890 == CountSqlToCCells(), "the SQL-to-C table has 890 cells");

} // namespace Support
} // namespace Tolva
