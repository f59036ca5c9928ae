// The rules from which the type lookup tables are generated at compile time.
// Each cell is the result type of one operation family on a pair of SQL
// types (left operand's row, right operand's column), or
// AE_INCOMPATIBLE_TYPES. Rules work on row indices; Cell turns the index of
// the result into its type code.
#pragma once

#include "Support/TolvaTypes.h"

#include <sqlext.h>

namespace Tolva {
namespace VAZAziruz {

// The cell of a pair that no rule accepts.
constexpr tolva_int16 AE_INCOMPATIBLE_TYPES = -999;

// The rows and columns of every table.
enum AETypeIndex : int
{
    // The values index s_traits, so this order must be the order of its rows. An entry added or
    // moved here needs the same change there; a row left out at the end still compiles and is
    // filled with zeros.
    AE_IX_CHAR,
    AE_IX_VARCHAR,
    AE_IX_LONGVARCHAR,
    AE_IX_BIT,
    AE_IX_TINYINT,
    AE_IX_SMALLINT,
    AE_IX_INTEGER,
    AE_IX_BIGINT,
    AE_IX_FLOAT,
    AE_IX_REAL,
    AE_IX_DECIMAL,
    AE_IX_NUMERIC,
    AE_IX_TIMESTAMP,
    AE_IX_WCHAR,
    AE_IX_WVARCHAR,
    AE_IX_WLONGVARCHAR,
    AE_IX_BINARY,
    AE_IX_VARBINARY,
    AE_IX_LONGVARBINARY,
    AE_IX_DOUBLE,
    AE_IX_DATE,
    AE_IX_TIME,
    AE_IX_INTERVAL_DAY,
    AE_IX_INTERVAL_DAY_TO_HOUR,
    AE_IX_INTERVAL_DAY_TO_MINUTE,
    AE_IX_INTERVAL_DAY_TO_SECOND,
    AE_IX_INTERVAL_HOUR,
    AE_IX_INTERVAL_HOUR_TO_MINUTE,
    AE_IX_INTERVAL_HOUR_TO_SECOND,
    AE_IX_INTERVAL_MINUTE,
    AE_IX_INTERVAL_MINUTE_TO_SECOND,
    AE_IX_INTERVAL_MONTH,
    AE_IX_INTERVAL_SECOND,
    AE_IX_INTERVAL_YEAR,
    AE_IX_INTERVAL_YEAR_TO_MONTH,
    AE_IX_GUID,
    // Not a type: the number of entries above, used as the size of s_traits and the bound of the
    // search in IntervalType.
    AE_IX_COUNT,
    // No index: the pair is incompatible.
    AE_IX_NONE = -1
};

// The operation families, one table each.
enum AETypeTableKind : int
{
    // Result needs a case for each of these; a value without one makes every pair incompatible.
    AE_TABLE_PLUS,
    AE_TABLE_MINUS,
    AE_TABLE_MULTIPLY,
    AE_TABLE_DIVIDE,
    AE_TABLE_BOOLEAN,
    AE_TABLE_SET_OPERATION
};

// A lookup runs from Cell through Result to the rule of the table, and comes back as a row index
// or AE_IX_NONE. The rules test their conditions from top to bottom and the first match wins, so
// moving a test can change cells. Many rules are not symmetric: the left and right operand must
// not be swapped before a lookup.
class AESqlTypeRules
{
public:
    // The index must lie from 0 to AE_IX_COUNT - 1. AE_IX_NONE would read before the array, so
    // Cell sorts it out first.
    static constexpr tolva_int16 TypeAt(int in_index) { return s_traits[in_index].m_code; }

    // INTEGER with INTEGER gives SQL_BIGINT in the PLUS table, SQL_DOUBLE in the DIVIDE table and
    // SQL_INTEGER in the BOOLEAN table.
    static constexpr tolva_int16 Cell(AETypeTableKind in_table, int in_left, int in_right)
    {
        const int result = Result(in_table, in_left, in_right);
        return (AE_IX_NONE == result) ? AE_INCOMPATIBLE_TYPES : TypeAt(result);
    }

private:
    // Bits that are combined per type: one for the family and, for character and binary types,
    // possibly one for the form. The form bits K_LONG and K_FIXED are shared by character and
    // binary types, so they say something only once the family is known.
    enum Kind : unsigned
    {
        K_NARROW = 1u << 0,
        K_WIDE = 1u << 1,
        K_LONG = 1u << 2,
        // CHAR, WCHAR and BINARY, as opposed to the varying and long forms.
        K_FIXED = 1u << 3,
        K_BINARY = 1u << 4,
        // Kept apart from K_INTEGER because several rules take integers but not BIT, such as
        // adding a number to a DATE.
        K_BIT = 1u << 5,
        K_INTEGER = 1u << 6,
        // DECIMAL and NUMERIC only; the integer types are not marked as exact.
        K_EXACT = 1u << 7,
        K_APPROX = 1u << 8,
        K_DATETIME = 1u << 9,
        K_DAY_TIME = 1u << 10,
        K_YEAR_MONTH = 1u << 11,
        K_GUID = 1u << 12
    };

    // Day-time fields DAY 0, HOUR 1, MINUTE 2, SECOND 3; year-month fields
    // YEAR 0, MONTH 1.
    struct Traits
    {
        tolva_int16 m_code;
        unsigned m_kind;
        // Integer rank, TINYINT 1 to BIGINT 4.
        int m_rank;
        // The lower the number, the more significant the field. An interval of a single field has
        // it as both leading and trailing field. Types that are not intervals hold 0 in both,
        // which is also DAY and YEAR, so the kind must be tested before the fields are read.
        int m_leadingField;
        int m_trailingField;
    };

    // One row per AETypeIndex value, in the same order.
    static constexpr Traits s_traits[AE_IX_COUNT] = {
        {SQL_CHAR, K_NARROW | K_FIXED, 0, 0, 0},
        {SQL_VARCHAR, K_NARROW, 0, 0, 0},
        {SQL_LONGVARCHAR, K_NARROW | K_LONG, 0, 0, 0},
        {SQL_BIT, K_BIT, 0, 0, 0},
        {SQL_TINYINT, K_INTEGER, 1, 0, 0},
        {SQL_SMALLINT, K_INTEGER, 2, 0, 0},
        {SQL_INTEGER, K_INTEGER, 3, 0, 0},
        {SQL_BIGINT, K_INTEGER, 4, 0, 0},
        {SQL_FLOAT, K_APPROX, 0, 0, 0},
        {SQL_REAL, K_APPROX, 0, 0, 0},
        {SQL_DECIMAL, K_EXACT, 0, 0, 0},
        {SQL_NUMERIC, K_EXACT, 0, 0, 0},
        {SQL_TYPE_TIMESTAMP, K_DATETIME, 0, 0, 0},
        {SQL_WCHAR, K_WIDE | K_FIXED, 0, 0, 0},
        {SQL_WVARCHAR, K_WIDE, 0, 0, 0},
        {SQL_WLONGVARCHAR, K_WIDE | K_LONG, 0, 0, 0},
        {SQL_BINARY, K_BINARY | K_FIXED, 0, 0, 0},
        {SQL_VARBINARY, K_BINARY, 0, 0, 0},
        {SQL_LONGVARBINARY, K_BINARY | K_LONG, 0, 0, 0},
        {SQL_DOUBLE, K_APPROX, 0, 0, 0},
        {SQL_TYPE_DATE, K_DATETIME, 0, 0, 0},
        {SQL_TYPE_TIME, K_DATETIME, 0, 0, 0},
        {SQL_INTERVAL_DAY, K_DAY_TIME, 0, 0, 0},
        {SQL_INTERVAL_DAY_TO_HOUR, K_DAY_TIME, 0, 0, 1},
        {SQL_INTERVAL_DAY_TO_MINUTE, K_DAY_TIME, 0, 0, 2},
        {SQL_INTERVAL_DAY_TO_SECOND, K_DAY_TIME, 0, 0, 3},
        {SQL_INTERVAL_HOUR, K_DAY_TIME, 0, 1, 1},
        {SQL_INTERVAL_HOUR_TO_MINUTE, K_DAY_TIME, 0, 1, 2},
        {SQL_INTERVAL_HOUR_TO_SECOND, K_DAY_TIME, 0, 1, 3},
        {SQL_INTERVAL_MINUTE, K_DAY_TIME, 0, 2, 2},
        {SQL_INTERVAL_MINUTE_TO_SECOND, K_DAY_TIME, 0, 2, 3},
        {SQL_INTERVAL_MONTH, K_YEAR_MONTH, 0, 1, 1},
        {SQL_INTERVAL_SECOND, K_DAY_TIME, 0, 3, 3},
        {SQL_INTERVAL_YEAR, K_YEAR_MONTH, 0, 0, 0},
        {SQL_INTERVAL_YEAR_TO_MONTH, K_YEAR_MONTH, 0, 0, 1},
        {SQL_GUID, K_GUID, 0, 0, 0},
    };

    // True when at least one of the given bits is set, not when all are: a mask of several kinds
    // asks for either of them. A test for two properties at once needs two calls.
    static constexpr bool Is(int in_index, unsigned in_kinds) { return 0 != (s_traits[in_index].m_kind & in_kinds); }
    static constexpr bool IsChar(int in_index) { return Is(in_index, K_NARROW | K_WIDE); }
    static constexpr bool IsBitOrInteger(int in_index) { return Is(in_index, K_BIT | K_INTEGER); }
    // Includes BIT, so a rule that treats BIT differently must test for it before it asks this.
    static constexpr bool IsNumber(int in_index) { return Is(in_index, K_BIT | K_INTEGER | K_EXACT | K_APPROX); }
    static constexpr bool IsInterval(int in_index) { return Is(in_index, K_DAY_TIME | K_YEAR_MONTH); }
    // TIME is left out, which is why adding an integer to a TIME, or subtracting one TIME from
    // another, ends as incompatible.
    static constexpr bool IsDateOrTimestamp(int in_index)
    {
        return AE_IX_DATE == in_index || AE_IX_TIMESTAMP == in_index;
    }
    static constexpr int Min(int in_a, int in_b) { return (in_a < in_b) ? in_a : in_b; }
    static constexpr int Max(int in_a, int in_b) { return (in_a > in_b) ? in_a : in_b; }

    static constexpr int Result(AETypeTableKind in_table, int in_left, int in_right)
    {
        switch (in_table)
        {
        case AE_TABLE_PLUS: return Plus(in_left, in_right);
        case AE_TABLE_MINUS: return Minus(in_left, in_right);
        case AE_TABLE_MULTIPLY: return Multiply(in_left, in_right);
        case AE_TABLE_DIVIDE: return Divide(in_left, in_right);
        case AE_TABLE_BOOLEAN: return Boolean(in_left, in_right);
        case AE_TABLE_SET_OPERATION: return SetOperation(in_left, in_right);
        }
        // Reached only for a value that is none of the listed tables.
        return AE_IX_NONE;
    }

    // The character type of the given width and form.
    static constexpr int CharType(bool in_wide, bool in_long, bool in_fixed)
    {
        // Long takes precedence over fixed: callers may pass both, as for CHAR + LONGVARCHAR, and
        // get the long type.
        if (in_long)
        {
            return in_wide ? AE_IX_WLONGVARCHAR : AE_IX_LONGVARCHAR;
        }
        if (in_fixed)
        {
            return in_wide ? AE_IX_WCHAR : AE_IX_CHAR;
        }
        return in_wide ? AE_IX_WVARCHAR : AE_IX_VARCHAR;
    }

    // The interval of the given family running from one field to another.
    static constexpr int IntervalType(unsigned in_family, int in_leadingField, int in_trailingField)
    {
        // The family has to be part of the match because the field numbers of the two families
        // overlap: fields 0 to 1 are DAY TO HOUR in one and YEAR TO MONTH in the other.
        for (int i = 0; i < AE_IX_COUNT; ++i)
        {
            if (Is(i, in_family) && s_traits[i].m_leadingField == in_leadingField &&
                s_traits[i].m_trailingField == in_trailingField)
            {
                return i;
            }
        }
        // Intervals does not get here: the table has a row for every pair of fields of a family
        // whose leading field is not below its trailing field in significance.
        return AE_IX_NONE;
    }

    // Two intervals of one family give the interval from the more significant
    // leading field to the less significant trailing field; DAY with HOUR is
    // DAY TO HOUR, YEAR with MONTH is YEAR TO MONTH.
    static constexpr int Intervals(int in_left, int in_right)
    {
        // The last resort of Plus, Minus, Boolean and SetOperation, so it also receives pairs that
        // are not intervals at all and must answer AE_IX_NONE for them. A day-time with a
        // year-month interval is refused too.
        unsigned family = 0;
        if (Is(in_left, K_DAY_TIME) && Is(in_right, K_DAY_TIME))
        {
            family = K_DAY_TIME;
        }
        else if (Is(in_left, K_YEAR_MONTH) && Is(in_right, K_YEAR_MONTH))
        {
            family = K_YEAR_MONTH;
        }
        else
        {
            return AE_IX_NONE;
        }
        // HOUR (1 to 1) with MINUTE TO SECOND (2 to 3) takes the smaller leading field 1 and the
        // larger trailing field 3, which is HOUR TO SECOND.
        return IntervalType(family, Min(s_traits[in_left].m_leadingField, s_traits[in_right].m_leadingField),
                            Max(s_traits[in_left].m_trailingField, s_traits[in_right].m_trailingField));
    }

    // Numbers under the four arithmetic operators. In_exactIntegers: a sum
    // or difference of BIT and integer values is exact, BIGINT, or NUMERIC
    // when a BIGINT takes part and the result can outgrow it; a DOUBLE would
    // lose the digits of BIGINT values above 2^53.
    static constexpr int Arithmetic(int in_left, int in_right, bool in_exactIntegers)
    {
        // Plus and Minus ask for exact integers, Multiply and Divide do not, so INTEGER * INTEGER
        // is DOUBLE while INTEGER + INTEGER is BIGINT.
        if (IsBitOrInteger(in_left) && IsBitOrInteger(in_right))
        {
            if (!in_exactIntegers)
            {
                return AE_IX_DOUBLE;
            }
            // Two INTEGER values cannot sum beyond BIGINT, but the largest BIGINT plus a BIT of 1
            // already does, hence NUMERIC as soon as one side is BIGINT.
            return (AE_IX_BIGINT == in_left || AE_IX_BIGINT == in_right) ? AE_IX_NUMERIC : AE_IX_BIGINT;
        }
        // The order of the operands matters here and in the next test: INTEGER with NUMERIC gives
        // NUMERIC, NUMERIC with INTEGER gives DECIMAL.
        if (IsBitOrInteger(in_left) && Is(in_right, K_EXACT))
        {
            return in_right;
        }
        if (Is(in_left, K_EXACT) && IsBitOrInteger(in_right))
        {
            return AE_IX_DECIMAL;
        }
        if (Is(in_left, K_EXACT) && Is(in_right, K_EXACT))
        {
            return (in_left == in_right) ? in_left : AE_IX_DECIMAL;
        }
        if ((IsBitOrInteger(in_left) && Is(in_right, K_APPROX)) || (Is(in_left, K_APPROX) && IsBitOrInteger(in_right)))
        {
            return AE_IX_DOUBLE;
        }
        // Only DECIMAL and NUMERIC give FLOAT with a FLOAT. An integer with FLOAT has already
        // become DOUBLE above, and FLOAT with FLOAT becomes DOUBLE below.
        if ((Is(in_left, K_EXACT) && AE_IX_FLOAT == in_right) || (AE_IX_FLOAT == in_left && Is(in_right, K_EXACT)))
        {
            return AE_IX_FLOAT;
        }
        // Accepts any two numbers, so it has to stay behind the more specific tests.
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            // Exact with REAL or DOUBLE, and approximate with approximate.
            return AE_IX_DOUBLE;
        }
        return AE_IX_NONE;
    }

    // A datetime moved by an interval: DATE by whole days or year-month
    // intervals, TIME by intervals below a day, TIMESTAMP by any.
    static constexpr int DatetimeByInterval(int in_datetime, int in_interval)
    {
        // DAY TO HOUR and the other day-time intervals with a part below the day do not fit a DATE
        // and end as incompatible.
        if (AE_IX_DATE == in_datetime && (AE_IX_INTERVAL_DAY == in_interval || Is(in_interval, K_YEAR_MONTH)))
        {
            return AE_IX_DATE;
        }
        // A leading field other than 0 means that the interval does not start at DAY: HOUR TO
        // SECOND is accepted, DAY TO SECOND is not. The family test is needed as well, since MONTH
        // has leading field 1 too.
        if (AE_IX_TIME == in_datetime && Is(in_interval, K_DAY_TIME) && 0 != s_traits[in_interval].m_leadingField)
        {
            return AE_IX_TIME;
        }
        if (AE_IX_TIMESTAMP == in_datetime && IsInterval(in_interval))
        {
            return AE_IX_TIMESTAMP;
        }
        return AE_IX_NONE;
    }

    static constexpr int Plus(int in_left, int in_right)
    {
        // CHAR + VARCHAR is CHAR and VARCHAR + CHAR is VARCHAR. One wide or one long operand is
        // enough to make the result wide or long: CHAR + WVARCHAR is WCHAR.
        if (IsChar(in_left) && IsChar(in_right))
        {
            // Concatenation keeps the left operand's form.
            return CharType(Is(in_left, K_WIDE) || Is(in_right, K_WIDE), Is(in_left, K_LONG) || Is(in_right, K_LONG),
                            Is(in_left, K_FIXED));
        }
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            return Arithmetic(in_left, in_right, true);
        }
        // Holds for this order and for VARCHAR only; VARCHAR + DECIMAL finds no rule.
        if (Is(in_left, K_EXACT) && AE_IX_VARCHAR == in_right)
        {
            return AE_IX_DECIMAL;
        }
        // Integer types only: BIT, exact and approximate numbers do not combine with a DATE or
        // TIMESTAMP.
        if (Is(in_left, K_INTEGER) && IsDateOrTimestamp(in_right))
        {
            return in_right;
        }
        if (IsDateOrTimestamp(in_left) && Is(in_right, K_INTEGER))
        {
            return in_left;
        }
        if (Is(in_left, K_DATETIME) && IsInterval(in_right))
        {
            return DatetimeByInterval(in_left, in_right);
        }
        // An interval on the left goes with TIMESTAMP alone: DATE + INTERVAL DAY is DATE, but
        // INTERVAL DAY + DATE is incompatible.
        if (IsInterval(in_left) && AE_IX_TIMESTAMP == in_right)
        {
            return AE_IX_TIMESTAMP;
        }
        return Intervals(in_left, in_right);
    }

    static constexpr int Minus(int in_left, int in_right)
    {
        // This pair and the next are the only ones with a character operand that can be
        // subtracted; the exact type and side both count.
        if (AE_IX_VARCHAR == in_left && AE_IX_TIMESTAMP == in_right)
        {
            return AE_IX_INTEGER;
        }
        if (AE_IX_TIMESTAMP == in_left && AE_IX_CHAR == in_right)
        {
            return AE_IX_DOUBLE;
        }
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            return Arithmetic(in_left, in_right, true);
        }
        // Unlike in Plus, the integer may stand only on the right.
        if (IsDateOrTimestamp(in_left) && Is(in_right, K_INTEGER))
        {
            return in_left;
        }
        // The difference is a number, not an interval, also when a DATE and a TIMESTAMP are mixed.
        if (IsDateOrTimestamp(in_left) && IsDateOrTimestamp(in_right))
        {
            return AE_IX_DOUBLE;
        }
        if (Is(in_left, K_DATETIME) && IsInterval(in_right))
        {
            return DatetimeByInterval(in_left, in_right);
        }
        return Intervals(in_left, in_right);
    }

    static constexpr int Multiply(int in_left, int in_right)
    {
        // Among two integers or BITs the product is DOUBLE, but INTEGER * DECIMAL stays DECIMAL,
        // as Arithmetic turns to its integer flag only when both sides are BIT or integer.
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            return Arithmetic(in_left, in_right, false);
        }
        // Scaling leaves the interval's fields as they are, whichever side the number is on.
        if (IsNumber(in_left) && IsInterval(in_right))
        {
            return in_right;
        }
        if (IsInterval(in_left) && IsNumber(in_right))
        {
            return in_left;
        }
        return AE_IX_NONE;
    }

    static constexpr int Divide(int in_left, int in_right)
    {
        // Must precede the general rule for numbers, which would answer DOUBLE for this pair.
        if (AE_IX_DOUBLE == in_left && AE_IX_BIT == in_right)
        {
            return AE_IX_NONE;
        }
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            return Arithmetic(in_left, in_right, false);
        }
        // An interval can be divided by a number, but not a number by an interval.
        if (IsInterval(in_left) && IsNumber(in_right))
        {
            return in_left;
        }
        return AE_IX_NONE;
    }

    // The common type to which two compared operands are brought.
    static constexpr int Boolean(int in_left, int in_right)
    {
        // Two operands of the same binary type are refused as well, in line with
        // ValidatePredicateOperands.
        if (Is(in_left, K_BINARY) || Is(in_right, K_BINARY))
        {
            return AE_IX_NONE;
        }
        // Must come before the GUID test further down, whose condition two character operands also
        // meet and which would turn them into GUID.
        if (IsChar(in_left) && IsChar(in_right))
        {
            return ComparedChars(in_left, in_right);
        }
        if (IsChar(in_left) && IsNumber(in_right))
        {
            // The character operand is brought to the number's type, except for the long forms:
            // VARCHAR with INTEGER compares as INTEGER, LONGVARCHAR with INTEGER as LONGVARCHAR.
            return Is(in_left, K_LONG) ? in_left : in_right;
        }
        if (IsNumber(in_left) && IsChar(in_right))
        {
            return Is(in_right, K_LONG) ? in_right : in_left;
        }
        // Here the datetime type wins even against a long character type.
        if (IsChar(in_left) && Is(in_right, K_DATETIME))
        {
            return in_right;
        }
        if (Is(in_left, K_DATETIME) && IsChar(in_right))
        {
            return in_left;
        }
        // Only for a character operand on the left; an interval on the left with a character type
        // falls through to Intervals and is incompatible.
        if (IsChar(in_left) && IsInterval(in_right))
        {
            return in_right;
        }
        // At least one side is a GUID by now, because two character operands have returned above.
        if ((IsChar(in_left) || Is(in_left, K_GUID)) && (IsChar(in_right) || Is(in_right, K_GUID)))
        {
            return AE_IX_GUID;
        }
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            return ComparedNumbers(in_left, in_right);
        }
        if (IsNumber(in_left) && Is(in_right, K_DATETIME))
        {
            // With the number on the left, FLOAT with TIMESTAMP is the one pair refused; INTEGER
            // with TIMESTAMP gives TIMESTAMP.
            return (AE_IX_TIMESTAMP == in_right && AE_IX_FLOAT == in_left) ? AE_IX_NONE : in_right;
        }
        if (Is(in_left, K_DATETIME) && IsNumber(in_right))
        {
            // Stricter than with the number on the left: TIMESTAMP takes only DOUBLE here, so
            // TIMESTAMP with INTEGER is incompatible. DATE and TIME take any number.
            if (AE_IX_TIMESTAMP == in_left)
            {
                return (AE_IX_DOUBLE == in_right) ? AE_IX_TIMESTAMP : AE_IX_NONE;
            }
            return in_left;
        }
        if (Is(in_left, K_DATETIME) && Is(in_right, K_DATETIME))
        {
            if (in_left == in_right)
            {
                return in_left;
            }
            // Without a TIMESTAMP, two different datetime types can only be DATE and TIME, which
            // compare as DATE.
            return (AE_IX_TIMESTAMP == in_left || AE_IX_TIMESTAMP == in_right) ? AE_IX_TIMESTAMP : AE_IX_DATE;
        }
        return Intervals(in_left, in_right);
    }

    static constexpr int ComparedChars(int in_left, int in_right)
    {
        const bool leftWide = Is(in_left, K_WIDE);
        // With equal widths the result is fixed only if both are: CHAR with VARCHAR gives VARCHAR,
        // where Plus would keep CHAR.
        if (leftWide == Is(in_right, K_WIDE))
        {
            return CharType(leftWide, Is(in_left, K_LONG) || Is(in_right, K_LONG),
                            Is(in_left, K_FIXED) && Is(in_right, K_FIXED));
        }
        const int wide = leftWide ? in_left : in_right;
        const int narrow = leftWide ? in_right : in_left;
        // Tested before the narrow long type, so WLONGVARCHAR with LONGVARCHAR stays wide. WCHAR
        // with LONGVARCHAR, in contrast, gives the narrow LONGVARCHAR, and WCHAR with VARCHAR
        // gives WCHAR.
        if (AE_IX_WLONGVARCHAR == wide)
        {
            return AE_IX_WLONGVARCHAR;
        }
        return (AE_IX_LONGVARCHAR == narrow) ? AE_IX_LONGVARCHAR : wide;
    }

    // Works up through BIT, integers, exact and approximate types; each pair of tests removes one
    // group, and the later ones rely on that. With two groups the higher one wins: INTEGER with
    // REAL is REAL.
    static constexpr int ComparedNumbers(int in_left, int in_right)
    {
        if (AE_IX_BIT == in_left)
        {
            return in_right;
        }
        if (AE_IX_BIT == in_right)
        {
            return in_left;
        }
        if (Is(in_left, K_INTEGER) && Is(in_right, K_INTEGER))
        {
            // SMALLINT (rank 2) with BIGINT (rank 4) gives BIGINT.
            return (s_traits[in_left].m_rank >= s_traits[in_right].m_rank) ? in_left : in_right;
        }
        if (Is(in_left, K_INTEGER))
        {
            return in_right;
        }
        if (Is(in_right, K_INTEGER))
        {
            return in_left;
        }
        if (Is(in_left, K_EXACT) && Is(in_right, K_EXACT))
        {
            return (in_left == in_right) ? in_left : AE_IX_DECIMAL;
        }
        if (Is(in_left, K_EXACT))
        {
            return in_right;
        }
        if (Is(in_right, K_EXACT))
        {
            return in_left;
        }
        if (in_left == in_right)
        {
            return in_left;
        }
        // Two different approximate types are left: REAL with DOUBLE gives REAL, FLOAT with DOUBLE
        // gives FLOAT.
        return (AE_IX_REAL == in_left || AE_IX_REAL == in_right) ? AE_IX_REAL : AE_IX_FLOAT;
    }

    // UNION, EXCEPT and INTERSECT.
    static constexpr int SetOperation(int in_left, int in_right)
    {
        // The result is never a fixed form: even CHAR with CHAR gives VARCHAR.
        if (IsChar(in_left) && IsChar(in_right))
        {
            return CharType(Is(in_left, K_WIDE) || Is(in_right, K_WIDE), Is(in_left, K_LONG) || Is(in_right, K_LONG),
                            false);
        }
        if (Is(in_left, K_BINARY) && Is(in_right, K_BINARY))
        {
            if (Is(in_left, K_LONG) || Is(in_right, K_LONG))
            {
                return AE_IX_LONGVARBINARY;
            }
            // Unlike CHAR, two BINARY operands keep the fixed form.
            return (AE_IX_VARBINARY == in_left || AE_IX_VARBINARY == in_right) ? AE_IX_VARBINARY : AE_IX_BINARY;
        }
        // BIT on the left goes only with BIT, while a number on the left accepts BIT on the right:
        // INTEGER with BIT is INTEGER, BIT with INTEGER is incompatible. Together with the next
        // test this keeps BIT out of SetOfNumbers.
        if (AE_IX_BIT == in_left)
        {
            return (AE_IX_BIT == in_right) ? AE_IX_BIT : AE_IX_NONE;
        }
        if (IsNumber(in_left) && AE_IX_BIT == in_right)
        {
            // An approximate type widens to DOUBLE, so REAL with BIT is DOUBLE.
            return Is(in_left, K_APPROX) ? AE_IX_DOUBLE : in_left;
        }
        if (IsNumber(in_left) && IsNumber(in_right))
        {
            return SetOfNumbers(in_left, in_right);
        }
        if (Is(in_left, K_DATETIME) && Is(in_right, K_DATETIME))
        {
            // DATE with TIME has no common type here, although Boolean compares the two as DATE.
            if (in_left == in_right || AE_IX_TIMESTAMP == in_left || AE_IX_TIMESTAMP == in_right)
            {
                return (in_left == in_right) ? in_left : AE_IX_TIMESTAMP;
            }
            return AE_IX_NONE;
        }
        // A GUID matches only a GUID; character types, which Boolean accepts beside it, are
        // refused.
        if (Is(in_left, K_GUID) && Is(in_right, K_GUID))
        {
            return AE_IX_GUID;
        }
        return Intervals(in_left, in_right);
    }

    // Neither operand is BIT.
    static constexpr int SetOfNumbers(int in_left, int in_right)
    {
        if (Is(in_left, K_INTEGER) && Is(in_right, K_INTEGER))
        {
            return (s_traits[in_left].m_rank >= s_traits[in_right].m_rank) ? in_left : in_right;
        }
        if (Is(in_left, K_INTEGER) && Is(in_right, K_EXACT))
        {
            return in_right;
        }
        if (Is(in_left, K_EXACT) && Is(in_right, K_INTEGER))
        {
            return in_left;
        }
        if (Is(in_left, K_EXACT) && Is(in_right, K_EXACT))
        {
            return (in_left == in_right) ? in_left : AE_IX_DECIMAL;
        }
        // Exactly one side is exact by now and the other approximate: DECIMAL with FLOAT is FLOAT,
        // DECIMAL with REAL is DOUBLE.
        if (Is(in_left, K_EXACT) || Is(in_right, K_EXACT))
        {
            return (AE_IX_FLOAT == in_left || AE_IX_FLOAT == in_right) ? AE_IX_FLOAT : AE_IX_DOUBLE;
        }
        // Integer with approximate, or two approximate types.
        return (in_left == in_right) ? in_left : AE_IX_DOUBLE;
    }
};

} // namespace VAZAziruz
} // namespace Tolva
