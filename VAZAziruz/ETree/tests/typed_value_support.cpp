// What the arithmetic and aggregate tests share.
#include "typed_value_support.h"

#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETValueTypeDispatch.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace ETreeTest {

namespace {

// Maps a base type name to its SQL type code and whether it is unsigned. Multi-word interval names
// such as "DAY TO SECOND" are whole keys, because TypeNamed cuts the name only at the bracket.
const std::map<std::string, std::pair<tolva_int16, bool>>& TypeCodes()
{
    // A function-local static is built once, on the first call, so the returned reference stays
    // valid for later lookups.
    static const std::map<std::string, std::pair<tolva_int16, bool>> codes = {
        {"BIT", {SQL_BIT, false}},
        {"TINYINT", {SQL_TINYINT, false}},
        {"UTINYINT", {SQL_TINYINT, true}},
        {"SMALLINT", {SQL_SMALLINT, false}},
        {"USMALLINT", {SQL_SMALLINT, true}},
        {"INTEGER", {SQL_INTEGER, false}},
        {"UINTEGER", {SQL_INTEGER, true}},
        {"BIGINT", {SQL_BIGINT, false}},
        {"UBIGINT", {SQL_BIGINT, true}},
        {"REAL", {SQL_REAL, false}},
        {"FLOAT", {SQL_FLOAT, false}},
        {"DOUBLE", {SQL_DOUBLE, false}},
        {"NUMERIC", {SQL_NUMERIC, false}},
        {"DECIMAL", {SQL_DECIMAL, false}},
        {"CHAR", {SQL_CHAR, false}},
        {"VARCHAR", {SQL_VARCHAR, false}},
        {"LONGVARCHAR", {SQL_LONGVARCHAR, false}},
        {"WCHAR", {SQL_WCHAR, false}},
        {"WVARCHAR", {SQL_WVARCHAR, false}},
        {"BINARY", {SQL_BINARY, false}},
        {"VARBINARY", {SQL_VARBINARY, false}},
        {"LONGVARBINARY", {SQL_LONGVARBINARY, false}},
        {"DATE", {SQL_TYPE_DATE, false}},
        {"TIME", {SQL_TYPE_TIME, false}},
        {"TIMESTAMP", {SQL_TYPE_TIMESTAMP, false}},
        {"GUID", {SQL_GUID, false}},
        {"YEAR", {SQL_INTERVAL_YEAR, false}},
        {"MONTH", {SQL_INTERVAL_MONTH, false}},
        {"DAY", {SQL_INTERVAL_DAY, false}},
        {"HOUR", {SQL_INTERVAL_HOUR, false}},
        {"MINUTE", {SQL_INTERVAL_MINUTE, false}},
        {"SECOND", {SQL_INTERVAL_SECOND, false}},
        {"YEAR TO MONTH", {SQL_INTERVAL_YEAR_TO_MONTH, false}},
        {"DAY TO HOUR", {SQL_INTERVAL_DAY_TO_HOUR, false}},
        {"DAY TO MINUTE", {SQL_INTERVAL_DAY_TO_MINUTE, false}},
        {"DAY TO SECOND", {SQL_INTERVAL_DAY_TO_SECOND, false}},
        {"HOUR TO MINUTE", {SQL_INTERVAL_HOUR_TO_MINUTE, false}},
        {"HOUR TO SECOND", {SQL_INTERVAL_HOUR_TO_SECOND, false}},
        {"MINUTE TO SECOND", {SQL_INTERVAL_MINUTE_TO_SECOND, false}},
    };
    return codes;
}

// Seventeen significant digits are enough to tell any two different doubles apart, so 0.1 shows as
// 0.10000000000000001 while 2.0 shows as plain 2. A REAL is widened first and shows its exact
// float value to that many digits.
std::string DoubleText(tolva_double64 in_value)
{
    char text[64];
    snprintf(text, sizeof(text), "%.17g", in_value);
    return text;
}

} // namespace

// Splits the name at its bracket, looks up the base and then stores the bracketed numbers where
// that family of types keeps them.
SqlTypeMetadata* TypeNamed(const std::string& in_name)
{
    // Without a bracket, open is npos and substr takes the whole name.
    const size_t open = in_name.find('(');
    const std::string base = in_name.substr(0, open);
    const auto code = TypeCodes().find(base);
    if (TypeCodes().end() == code)
    {
        ADD_FAILURE() << "no type " << in_name;
        // ADD_FAILURE marks the test as failed but lets it run on, so the caller still needs a
        // type it can dereference and own.
        return NewType(SQL_INTEGER);
    }
    // Held by an AutoPtr until Detach, so an exception from a setter does not leak the type.
    AutoPtr<SqlTypeMetadata> type(NewType(code->second.first, code->second.second));
    // -1 stands for "not written". sscanf stops at the first mismatch, so "DAY(2)" fills first
    // with 2 and leaves second at -1.
    int first = -1;
    int second = -1;
    if (std::string::npos != open)
    {
        sscanf(in_name.c_str() + open, "(%d,%d)", &first, &second);
    }
    if (type->IsExactNumericType())
    {
        // "NUMERIC(5,2)" gives precision 5 and scale 2; a bare "NUMERIC" gives 18 and 0.
        type->SetPrecision(static_cast<tolva_int16>((first < 0) ? 18 : first));
        type->SetScale(static_cast<tolva_int16>((second < 0) ? 0 : second));
    }
    else if (type->IsIntervalType())
    {
        // Intervals keep the leading precision in the length slot and the fractional one in the
        // precision slot: "DAY TO SECOND(9,3)" stores 9 and 3, a bare "DAY" 9 and 0.
        type->SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>((first < 0) ? 9 : first));
        type->SetPrecision(static_cast<tolva_int16>((second < 0) ? 0 : second));
    }
    else if (type->IsCharacterOrBinaryType() && (first > 0))
    {
        // With no length written, or a length of 0, the type keeps what NewType gave it.
        type->SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(first));
    }
    return type.Detach();
}

SharedPtr<ETValueExpr> LiteralOf(const std::string& in_text, SqlTypeMetadata* in_type)
{
    if ("NULL" == in_text)
    {
        return SharedPtr<ETValueExpr>(new ETNull());
    }
    // ETLiteralFactory refuses SQL_BIT with InvalidSqlDataType, so a bit becomes a one-byte test
    // cell instead. std::stoi throws if the text does not start with a number.
    if (SQL_BIT == in_type->GetSqlType())
    {
        return Value(TestCell::Of(static_cast<tolva_uint8>(std::stoi(in_text))));
    }
    if (("NaN" == in_text) || ("-NaN" == in_text))
    {
        // Negating the quiet NaN flips its sign bit, which gives operands that differ only in
        // sign.
        const tolva_double64 nan = ('-' == in_text[0]) ? -std::numeric_limits<tolva_double64>::quiet_NaN()
                                                       : std::numeric_limits<tolva_double64>::quiet_NaN();
        if (SQL_REAL == in_type->GetSqlType())
        {
            return Value(TestCell::Of(static_cast<tolva_double32>(nan)));
        }
        return Value(TestCell::Of(nan));
    }
    return SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring::CreateFromUTF8(in_text), in_type));
}

// The bytes must come from a holder of in_type, since they are reinterpreted as that type's C++
// value.
std::string TextOf(const std::string& in_bytes, const SqlTypeMetadata& in_type)
{
    // Tested before the type, because ReadValue gives this marker for NULL whatever the type. A
    // character value with the same text cannot be told from it.
    if ("<NULL>" == in_bytes)
    {
        return in_bytes;
    }
    // Tested ahead of the general character branch, which would hand the wide bytes back
    // unconverted.
    if (in_type.IsWideCharacterType())
    {
        return FromWide(in_bytes);
    }
    if (in_type.IsCharacterOrBinaryType())
    {
        return in_bytes;
    }
    const tolva_int16 precision = in_type.GetPrecision();
    // The dispatch calls the lambda with a tag naming the C++ type; if constexpr then compiles
    // just the branch that fits it.
    return ETWithFixedValueType(in_type, [&](auto in_tag) -> std::string {
        typedef typename decltype(in_tag)::Type T;
        if constexpr (std::is_void<T>::value)
        {
            return "?";
        }
        else
        {
            // A size mismatch fails the test without stopping it, so the copy below is bounded by
            // the shorter size and a short input leaves the remaining bytes zero.
            EXPECT_EQ(sizeof(T), in_bytes.size());
            // The string's bytes need not be aligned for T, hence the copy into aligned storage
            // before the cast.
            alignas(T) unsigned char raw[sizeof(T)] = {};
            memcpy(raw, in_bytes.data(), std::min(sizeof(T), in_bytes.size()));
            const T value(*reinterpret_cast<const T*>(raw));
            if constexpr (std::is_floating_point<T>::value)
            {
                return DoubleText(value);
            }
            else if constexpr (std::is_integral<T>::value)
            {
                // One-byte integers are promoted to int here, so 65 shows as "65" and not as a
                // letter.
                return std::to_string(value);
            }
            else if constexpr (std::is_same<T, TDWExactNumericType>::value)
            {
                return value.ToString(true);
            }
            else if constexpr (std::is_same<T, TDWDate>::value || std::is_same<T, TDWGuid>::value)
            {
                return value.ToString();
            }
            else if constexpr (std::is_same<T, TDWTime>::value || std::is_same<T, TDWTimestamp>::value)
            {
                // Nanoseconds without their trailing zeros.
                std::string text = value.ToString(9, false);
                // Without a point, stripping zeros would eat into the seconds: "12:30:00" would
                // end as "12:30:". With one, "12:30:00.500000000" becomes "12:30:00.5".
                if (std::string::npos != text.find('.'))
                {
                    text.erase(text.find_last_not_of('0') + 1);
                }
                return text;
            }
            else if constexpr (TDWIntervalTraits<T>::HAS_FRACTION)
            {
                // A zero interval flagged negative gets a minus sign in front, so that tests can
                // tell it from a positive zero.
                return (value.IsNegative && value.IsZero() ? "-" : "") +
                       value.ToString(static_cast<tolva_uint16>(precision), true);
            }
            else
            {
                return (value.IsNegative && value.IsZero() ? "-" : "") + value.ToString();
            }
        }
    });
}

// Reading and formatting use the same type, which keeps the byte count in step with what TextOf
// expects.
std::string TextOfValue(ETValueExpr& in_value, SqlTypeMetadata& in_type)
{
    return TextOf(ReadValue(in_value, in_type), in_type);
}

// Turning errors into text lets one expected string cover both success and failure. Exceptions
// other than ErrorException pass through to the test.
std::string Outcome(const std::function<std::string()>& in_action)
{
    try
    {
        return in_action();
    }
    catch (const ErrorException& e)
    {
        return "error:" + e.GetMessageKeyOrText().GetAsUTF8();
    }
}

} // namespace ETreeTest
