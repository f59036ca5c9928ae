// What the arithmetic functors share: the errors of a row's values, the
// exact-numeric result brought to the result type's scale and precision,
// checked integer arithmetic and the interval checks.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWIntervalTraits.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <limits>
#include <type_traits>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETOperatorUtils
{
public:
    [[noreturn]] static void ThrowDivisionByZero();
    // SE_ERR_INTEGER_OVERFLOW naming the operation and the integer type.
    [[noreturn]] static void ThrowIntegerOverflow(SEArithmeticExprType in_operation, const char* in_typeName);
    // SE_ERR_LEADING_PRECISION_EXCEEDED with the leading field's value as text.
    [[noreturn]] static void ThrowLeadingPrecisionExceeded(const Support::tolva_wstring& in_leadingValue);

    // Rounds (or truncates) io_value to the scale of the result type; a
    // value whose precision is then more than the type's, NUMERIC or
    // DECIMAL alike, raises SE_ERR_ARITHMETIC_OVERFLOW_ERROR with the
    // declared precision, the declared scale and the value's precision. A
    // result type that is not exact is a broken invariant.
    static void CoerceExactNumericResult(Support::TDWExactNumericType& io_value,
                                         const Support::SqlTypeMetadata& in_metadata, bool in_truncate);

    // The digits of an interval's leading field against the leading precision
    // of the result type (nine at most): SE_ERR_LEADING_PRECISION_EXCEEDED
    // when they are more.
    static void CheckLeadingPrecision(tolva_uint32 in_leadingField, const Support::SqlTypeMetadata& in_metadata);
    // The same against a leading precision (0, or above 9, counts as 9).
    static void CheckLeadingPrecision(tolva_uint32 in_leadingField, tolva_unsigned_native in_leadingPrecision);

    // Integer sums, differences, products and quotients that never wrap:
    // SE_ERR_INTEGER_OVERFLOW when the exact result leaves T, and
    // SE_ERR_DIVISION_BY_ZERO for a zero divisor. The quotient truncates
    // toward zero.
    template <class T>
    static T Add(T in_left, T in_right)
    {
        T result;
        if (__builtin_add_overflow(in_left, in_right, &result))
        {
            ThrowIntegerOverflow(SE_ARITH_ADDITION, IntegerTypeName<T>());
        }
        return result;
    }
    template <class T>
    static T Subtract(T in_left, T in_right)
    {
        T result;
        if (__builtin_sub_overflow(in_left, in_right, &result))
        {
            ThrowIntegerOverflow(SE_ARITH_SUBTRACTION, IntegerTypeName<T>());
        }
        return result;
    }
    template <class T>
    static T Multiply(T in_left, T in_right)
    {
        T result;
        if (__builtin_mul_overflow(in_left, in_right, &result))
        {
            ThrowIntegerOverflow(SE_ARITH_MULTIPLICATION, IntegerTypeName<T>());
        }
        return result;
    }
    template <class T>
    static T Divide(T in_left, T in_right)
    {
        if (0 == in_right)
        {
            ThrowDivisionByZero();
        }
        // The most negative value divided by -1 is the one quotient that
        // leaves a signed type (and traps on most machines).
        if (std::is_signed<T>::value && (static_cast<T>(-1) == in_right) &&
            (std::numeric_limits<T>::min() == in_left))
        {
            ThrowIntegerOverflow(SE_ARITH_DIVISION, IntegerTypeName<T>());
        }
        return static_cast<T>(in_left / in_right);
    }

    // The SQL name of the integer type T.
    template <class T>
    static const char* IntegerTypeName()
    {
        static_assert(std::is_integral<T>::value, "integers only");
        switch (sizeof(T))
        {
        case 1: return std::is_signed<T>::value ? "TINYINT" : "TINYINT UNSIGNED";
        case 2: return std::is_signed<T>::value ? "SMALLINT" : "SMALLINT UNSIGNED";
        case 4: return std::is_signed<T>::value ? "INTEGER" : "INTEGER UNSIGNED";
        default: return std::is_signed<T>::value ? "BIGINT" : "BIGINT UNSIGNED";
        }
    }

private:
    ETOperatorUtils() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
