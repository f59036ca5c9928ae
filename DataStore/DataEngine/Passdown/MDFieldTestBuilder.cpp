// The tests of one predicate on one field, typed as MongoDB compares.
#include "DataStore/DataEngine/Passdown/MDFieldTestBuilder.h"

#include "DataStore/DataEngine/Passdown/MDLikePattern.h"
#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"
#include "DriverSupport/DateTime/DSConversionUtils.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace Tolva {
namespace DocODBC {

using Support::SqlData;
using Support::SqlTypeMetadata;
using VAZAziruz::SEComparisonType;

namespace {

const char* const TEST_KEY = "t";
const char* const COMPARISON_OPERATORS[] = {"$eq", "$ne", "$gt", "$gte", "$lt", "$lte"};
// 2^53: every integer below it in magnitude is a double.
const double EXACT_DOUBLE_INTEGERS = 9007199254740992.0;

// ---- numbers ----

struct Number
{
    enum Kind
    {
        SIGNED,
        UNSIGNED,
        REAL,
        EXACT
    } m_kind = SIGNED;
    tolva_int64 m_signed = 0;
    tolva_uint64 m_unsigned = 0;
    double m_real = 0;
    Support::TDWExactNumericType m_exact;
};

template <typename T>
T Read(const SqlData& in_value)
{
    T value;
    std::memcpy(&value, const_cast<SqlData&>(in_value).GetBuffer(), sizeof(T));
    return value;
}

// The numeric value of a number or BIT; false for any other type.
bool ReadNumber(const SqlData& in_value, Number& out_number)
{
    switch (in_value.GetMetadata()->GetTDWType())
    {
    case Support::TDW_SQL_BIT:
    case Support::TDW_SQL_UTINYINT:
        out_number.m_kind = Number::UNSIGNED;
        out_number.m_unsigned = Read<tolva_uint8>(in_value);
        return true;
    case Support::TDW_SQL_STINYINT:
        out_number.m_signed = Read<tolva_int8>(in_value);
        return true;
    case Support::TDW_SQL_SSMALLINT:
        out_number.m_signed = Read<tolva_int16>(in_value);
        return true;
    case Support::TDW_SQL_USMALLINT:
        out_number.m_kind = Number::UNSIGNED;
        out_number.m_unsigned = Read<tolva_uint16>(in_value);
        return true;
    case Support::TDW_SQL_SINTEGER:
        out_number.m_signed = Read<tolva_int32>(in_value);
        return true;
    case Support::TDW_SQL_UINTEGER:
        out_number.m_kind = Number::UNSIGNED;
        out_number.m_unsigned = Read<tolva_uint32>(in_value);
        return true;
    case Support::TDW_SQL_SBIGINT:
        out_number.m_signed = Read<tolva_int64>(in_value);
        return true;
    case Support::TDW_SQL_UBIGINT:
        out_number.m_kind = Number::UNSIGNED;
        out_number.m_unsigned = Read<tolva_uint64>(in_value);
        return true;
    case Support::TDW_SQL_REAL:
        out_number.m_kind = Number::REAL;
        out_number.m_real = Read<float>(in_value);
        return true;
    case Support::TDW_SQL_FLOAT:
    case Support::TDW_SQL_DOUBLE:
        out_number.m_kind = Number::REAL;
        out_number.m_real = Read<double>(in_value);
        return true;
    case Support::TDW_SQL_NUMERIC:
    case Support::TDW_SQL_DECIMAL:
        out_number.m_kind = Number::EXACT;
        out_number.m_exact = Read<Support::TDWExactNumericType>(in_value);
        return true;
    default:
        return false;
    }
}

// An integer bound, or one beyond every 64-bit integer.
struct IntegerBound
{
    enum Kind
    {
        BELOW_ALL,
        VALUE,
        ABOVE_ALL
    } m_kind = VALUE;
    tolva_int64 m_value = 0;
};

IntegerBound Saturated(bool in_above)
{
    IntegerBound bound;
    bound.m_kind = in_above ? IntegerBound::ABOVE_ALL : IntegerBound::BELOW_ALL;
    return bound;
}

IntegerBound Exactly(tolva_int64 in_value)
{
    IntegerBound bound;
    bound.m_value = in_value;
    return bound;
}

// The largest integer not above the number and the smallest not below it;
// false for a NaN.
bool IntegerBounds(const Number& in_number, IntegerBound& out_floor, IntegerBound& out_ceil, bool& out_integral)
{
    switch (in_number.m_kind)
    {
    case Number::SIGNED:
        out_floor = out_ceil = Exactly(in_number.m_signed);
        out_integral = true;
        return true;
    case Number::UNSIGNED:
        out_integral = true;
        out_floor = out_ceil = (in_number.m_unsigned > static_cast<tolva_uint64>(std::numeric_limits<tolva_int64>::max()))
                                   ? Saturated(true)
                                   : Exactly(static_cast<tolva_int64>(in_number.m_unsigned));
        return true;
    case Number::REAL:
    {
        const double value = in_number.m_real;
        if (std::isnan(value))
        {
            return false;
        }
        const double low = std::floor(value);
        const double high = std::ceil(value);
        out_integral = low == high;
        const auto bound = [](double in_value) {
            // 2^63 is the first double beyond int64.
            if (in_value >= 9223372036854775808.0)
            {
                return Saturated(true);
            }
            if (in_value < -9223372036854775808.0)
            {
                return Saturated(false);
            }
            return Exactly(static_cast<tolva_int64>(in_value));
        };
        out_floor = bound(low);
        out_ceil = bound(high);
        return true;
    }
    case Number::EXACT:
    {
        Support::TDWExactNumericType whole = in_number.m_exact;
        whole.Truncate(0);
        bool outOfRange = false;
        const tolva_int64 truncated = whole.GetInt64(outOfRange);
        const bool positive = in_number.m_exact.IsPositive();
        out_integral = !in_number.m_exact.HasFraction();
        if (outOfRange)
        {
            out_floor = out_ceil = Saturated(positive);
            return true;
        }
        out_floor = out_ceil = Exactly(truncated);
        if (!out_integral)
        {
            if (positive)
            {
                out_ceil = (std::numeric_limits<tolva_int64>::max() == truncated) ? Saturated(true)
                                                                                  : Exactly(truncated + 1);
            }
            else
            {
                out_floor = (std::numeric_limits<tolva_int64>::min() == truncated) ? Saturated(false)
                                                                                   : Exactly(truncated - 1);
            }
        }
        return true;
    }
    }
    return false;
}

// -1, 0 or 1: in_bit against the number.
int CompareBit(int in_bit, const Number& in_number)
{
    switch (in_number.m_kind)
    {
    case Number::SIGNED:
        return (in_bit < in_number.m_signed) ? -1 : ((in_bit > in_number.m_signed) ? 1 : 0);
    case Number::UNSIGNED:
        return (static_cast<tolva_uint64>(in_bit) < in_number.m_unsigned)
                   ? -1
                   : ((static_cast<tolva_uint64>(in_bit) > in_number.m_unsigned) ? 1 : 0);
    case Number::REAL:
        return (in_bit < in_number.m_real) ? -1 : ((in_bit > in_number.m_real) ? 1 : 0);
    case Number::EXACT:
    {
        const tolva_int32 order = Support::TDWExactNumericType(static_cast<tolva_int32>(in_bit)).Compare(in_number.m_exact);
        return (order < 0) ? -1 : ((order > 0) ? 1 : 0);
    }
    }
    return 0;
}

bool Holds(int in_order, SEComparisonType in_op)
{
    switch (in_op)
    {
    case VAZAziruz::SE_COMP_EQ:
        return 0 == in_order;
    case VAZAziruz::SE_COMP_NE:
        return 0 != in_order;
    case VAZAziruz::SE_COMP_GT:
        return in_order > 0;
    case VAZAziruz::SE_COMP_GE:
        return in_order >= 0;
    case VAZAziruz::SE_COMP_LT:
        return in_order < 0;
    case VAZAziruz::SE_COMP_LE:
        return in_order <= 0;
    }
    return false;
}

// ---- appending ----

void AppendInteger(bson_t* io_document, const char* in_key, tolva_int64 in_value)
{
    if ((in_value >= std::numeric_limits<tolva_int32>::min()) && (in_value <= std::numeric_limits<tolva_int32>::max()))
    {
        bson_append_int32(io_document, in_key, -1, static_cast<tolva_int32>(in_value));
    }
    else
    {
        bson_append_int64(io_document, in_key, -1, in_value);
    }
}

// One value of a test, appended under a key; the caller's appender.
typedef std::function<void(bson_t*, const char*)> Appender;

// {"t": {op: value}} plus more members.
void AddOperatorTest(MDFieldTest& io_test, const char* in_op, const Appender& in_value, bool in_notNaN = false)
{
    bson_t inner;
    bson_t* test = io_test.AddTest();
    bson_append_document_begin(test, TEST_KEY, -1, &inner);
    in_value(&inner, in_op);
    if (in_notNaN)
    {
        bson_append_double(&inner, "$ne", -1, std::numeric_limits<double>::quiet_NaN());
    }
    bson_append_document_end(test, &inner);
}

// {"t": value}.
void AddValueTest(MDFieldTest& io_test, const Appender& in_value)
{
    in_value(io_test.AddTest(), TEST_KEY);
}

// {"t": {"$nin": [values..., null]}} or, with no value, {"t": {"$ne": null}}.
void AddNotInTest(MDFieldTest& io_test, const std::vector<Appender>& in_values)
{
    bson_t inner;
    bson_t* test = io_test.AddTest();
    bson_append_document_begin(test, TEST_KEY, -1, &inner);
    if (in_values.empty())
    {
        bson_append_null(&inner, "$ne", -1);
    }
    else
    {
        bson_t list;
        bson_append_array_begin(&inner, "$nin", -1, &list);
        size_t i = 0;
        for (const Appender& value : in_values)
        {
            value(&list, std::to_string(i++).c_str());
        }
        bson_append_null(&list, std::to_string(i).c_str(), -1);
        bson_append_array_end(&inner, &list);
    }
    bson_append_document_end(test, &inner);
}

void AddInTest(MDFieldTest& io_test, const std::vector<Appender>& in_values)
{
    if (in_values.empty())
    {
        return;
    }
    if (1 == in_values.size())
    {
        AddValueTest(io_test, in_values.front());
        return;
    }
    bson_t inner;
    bson_t list;
    bson_t* test = io_test.AddTest();
    bson_append_document_begin(test, TEST_KEY, -1, &inner);
    bson_append_array_begin(&inner, "$in", -1, &list);
    size_t i = 0;
    for (const Appender& value : in_values)
    {
        value(&list, std::to_string(i++).c_str());
    }
    bson_append_array_end(&inner, &list);
    bson_append_document_end(test, &inner);
}

// The equality, inequality or order of one value: its own test for EQ
// (a bare value), NOT IN for NE, an operator document for the orders.
void AddComparisonTest(MDFieldTest& io_test, SEComparisonType in_op, const Appender& in_value, bool in_notNaN = false)
{
    if (VAZAziruz::SE_COMP_EQ == in_op)
    {
        AddValueTest(io_test, in_value);
    }
    else if (VAZAziruz::SE_COMP_NE == in_op)
    {
        AddNotInTest(io_test, {in_value});
    }
    else
    {
        AddOperatorTest(io_test, COMPARISON_OPERATORS[in_op], in_value, in_notNaN);
    }
}

Appender IntegerValue(tolva_int64 in_value)
{
    return [in_value](bson_t* io_document, const char* in_key) { AppendInteger(io_document, in_key, in_value); };
}

Appender DoubleValue(double in_value)
{
    return [in_value](bson_t* io_document, const char* in_key) { bson_append_double(io_document, in_key, -1, in_value); };
}

Appender RegexValue(const std::string& in_regex)
{
    return [in_regex](bson_t* io_document, const char* in_key) {
        bson_append_regex(io_document, in_key, -1, in_regex.c_str(), "s");
    };
}

Appender TextValue(const std::string& in_text)
{
    return [in_text](bson_t* io_document, const char* in_key) {
        bson_append_utf8(io_document, in_key, -1, in_text.data(), static_cast<int>(in_text.size()));
    };
}

// ---- text ----

size_t CharacterCount(const std::string& in_text)
{
    size_t count = 0;
    for (unsigned char c : in_text)
    {
        count += (0x80 != (c & 0xC0)) ? 1 : 0;
    }
    return count;
}

bool IsLowerHex(const std::string& in_text)
{
    return std::string::npos == in_text.find_first_not_of("0123456789abcdef");
}

bool IsObjectIdText(const std::string& in_text)
{
    return (24 == in_text.size()) && IsLowerHex(in_text);
}

bool StartsWith(const std::string& in_text, const std::string& in_prefix)
{
    return 0 == in_text.compare(0, in_prefix.size(), in_prefix);
}

// The text of a timestamp, "2020-01-02 03:04:05" and a fraction (a year
// before 1 has a "-" first), or (in_isPrefix) the beginning of one.
bool IsTimestampForm(const std::string& in_text, bool in_isPrefix)
{
    static const std::string FORM = "dddd-dd-dd dd:dd:dd";
    const size_t start = (!in_text.empty() && ('-' == in_text[0])) ? 1 : 0;
    for (size_t i = start; i < in_text.size(); ++i)
    {
        const size_t at = i - start;
        const char c = in_text[i];
        const bool digit = (c >= '0') && (c <= '9');
        if (at < FORM.size())
        {
            if (('d' == FORM[at]) ? !digit : (c != FORM[at]))
            {
                return false;
            }
        }
        else if ((at == FORM.size()) ? ('.' != c) : !digit)
        {
            return false;
        }
    }
    const size_t length = in_text.size() - start;
    return in_isPrefix || ((length == FORM.size()) || (length > FORM.size() + 1));
}

// Whether a value of BSON type in_type can read as text equal to in_text
// (in_isPrefix: beginning with it), as the value converter writes each.
bool TextCouldCome(int in_type, const std::string& in_text, bool in_isPrefix)
{
    const auto fits = [&](const std::string& in_form) {
        return in_isPrefix ? StartsWith(in_form, in_text) || StartsWith(in_text, in_form) : in_form == in_text;
    };
    const char first = in_text.empty() ? '\0' : in_text[0];
    switch (in_type)
    {
    case MD_BSON_DOUBLE:
    case MD_BSON_INT32:
    case MD_BSON_INT64:
    case MD_BSON_DECIMAL128:
    {
        // Digits, a point, an exponent and signs, or the names of the
        // values that are no number.
        const bool numeral = std::string::npos == in_text.find_first_not_of("0123456789.eE+-");
        std::string lower;
        for (char c : in_text)
        {
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        bool named = false;
        for (const char* name : {"infinity", "-infinity", "inf", "-inf", "nan"})
        {
            named = named || (in_isPrefix ? StartsWith(name, lower) : (lower == name));
        }
        return numeral || named;
    }
    case MD_BSON_BOOLEAN:
        return fits("0") || fits("1");
    case MD_BSON_DATE:
        return IsTimestampForm(in_text, in_isPrefix);
    case MD_BSON_OBJECT_ID:
        return in_isPrefix ? ((in_text.size() <= 24) && IsLowerHex(in_text)) : IsObjectIdText(in_text);
    case MD_BSON_BINARY:
        // A UUID's hexadecimal form with its hyphens.
        return (std::string::npos == in_text.find_first_not_of("0123456789abcdefABCDEF-")) &&
               (in_isPrefix ? (in_text.size() <= 36) : (36 == in_text.size()));
    case MD_BSON_JAVASCRIPT_SCOPE:
        return fits("Unsupported JavaScript with Scope");
    case MD_BSON_DOCUMENT:
    case MD_BSON_ARRAY:
    case MD_BSON_UNDEFINED:
    case MD_BSON_REGEX:
    case MD_BSON_TIMESTAMP:
    case MD_BSON_MINKEY:
    case MD_BSON_MAXKEY:
        // Extended JSON.
        return in_text.empty() || ('{' == first) || ('[' == first);
    default:
        // JavaScript code and the strings themselves: any text.
        return true;
    }
}

void NarrowByText(const std::string& in_text, bool in_isPrefix, std::set<int>& io_types)
{
    for (auto it = io_types.begin(); it != io_types.end();)
    {
        it = TextCouldCome(*it, in_text, in_isPrefix) ? std::next(it) : io_types.erase(it);
    }
}

// A value read as text the tests can use: UTF-8 without the blanks and
// tabs the collation ignores; false for a NUL (no key or pattern holds one).
bool ReadText(const SqlData& in_value, std::string& out_text)
{
    std::string text;
    SqlDataUtilities::GetAsUTF8(in_value, text);
    if (std::string::npos != text.find('\0'))
    {
        return false;
    }
    out_text = MDFieldTestBuilder::TrimEnd(text);
    return true;
}

bool IsTextEncoding(Support::EncodingType in_encoding)
{
    return (Support::ENC_UTF8 == in_encoding) || (Support::ENC_UTF16_LE == in_encoding) ||
           (Support::ENC_UTF16_BE == in_encoding) || (Support::ENC_UTF32_LE == in_encoding) ||
           (Support::ENC_UTF32_BE == in_encoding);
}

Appender ObjectIdValue(const std::string& in_hex)
{
    return [in_hex](bson_t* io_document, const char* in_key) {
        bson_oid_t oid;
        bson_oid_init_from_string(&oid, in_hex.c_str());
        bson_append_oid(io_document, in_key, -1, &oid);
    };
}

bool ObjectIdComparison(SEComparisonType in_op, const std::string& in_text, MDFieldTest& io_test)
{
    const bool isObjectId = IsObjectIdText(in_text);
    switch (in_op)
    {
    case VAZAziruz::SE_COMP_EQ:
        // No ObjectId reads as other text.
        if (isObjectId)
        {
            AddValueTest(io_test, ObjectIdValue(in_text));
        }
        return true;
    case VAZAziruz::SE_COMP_NE:
        AddNotInTest(io_test, isObjectId ? std::vector<Appender>{ObjectIdValue(in_text)} : std::vector<Appender>{});
        return true;
    default:
        // The hexadecimal text orders as the ObjectId's bytes.
        if (!isObjectId)
        {
            return false;
        }
        AddOperatorTest(io_test, COMPARISON_OPERATORS[in_op], ObjectIdValue(in_text));
        return true;
    }
}

bool TextComparison(const MDColumnModel& in_model, SEComparisonType in_op, const SqlData& in_value,
                    MDFieldTest& io_test)
{
    const SqlTypeMetadata& type = *in_value.GetMetadata();
    std::string text;
    if (!type.IsAnyCharacterType() || !IsTextEncoding(type.GetEncoding()) || !ReadText(in_value, text))
    {
        return false;
    }
    const bool isEquality = (VAZAziruz::SE_COMP_EQ == in_op) || (VAZAziruz::SE_COMP_NE == in_op);
    if (isEquality)
    {
        NarrowByText(text, false, io_test.m_otherTypes);
    }
    if (MDColumnModel::OBJECT_ID_TEXT == in_model.m_family)
    {
        return ObjectIdComparison(in_op, text, io_test);
    }
    const unsigned size = in_model.m_columnSize;
    const size_t length = CharacterCount(text);
    // No cell of the column is longer than its size.
    const bool tooLong = (0 != size) && (length > size);
    if (VAZAziruz::SE_COMP_EQ == in_op)
    {
        if (!tooLong)
        {
            AddValueTest(io_test, RegexValue(MDFieldTestBuilder::EqualityRegex(text, size)));
        }
        return true;
    }
    if (VAZAziruz::SE_COMP_NE == in_op)
    {
        AddNotInTest(io_test, tooLong ? std::vector<Appender>{}
                                      : std::vector<Appender>{RegexValue(MDFieldTestBuilder::EqualityRegex(text, size))});
        return true;
    }
    // MongoDB orders strings by their UTF-8 bytes, the collation by the
    // bytes of the value's encoding: the same order only in UTF-8.
    if (Support::ENC_UTF8 != type.GetEncoding())
    {
        return false;
    }
    io_test.m_isSuperset = true;
    if ((VAZAziruz::SE_COMP_GT == in_op) || (VAZAziruz::SE_COMP_GE == in_op))
    {
        // A cell above the text is a string at least as far above it.
        AddOperatorTest(io_test, COMPARISON_OPERATORS[in_op], TextValue(text));
        return true;
    }
    // A cell below the text may be a string that goes on with blanks or
    // tabs, still below the text when nothing in it sorts below a blank,
    // and when no string is cut to the size to come below it.
    for (unsigned char c : text)
    {
        if (c < 0x20)
        {
            return false;
        }
    }
    if ((0 != size) && (length >= size))
    {
        return false;
    }
    if (VAZAziruz::SE_COMP_LT == in_op)
    {
        AddOperatorTest(io_test, "$lt", TextValue(text));
    }
    else
    {
        AddOperatorTest(io_test, "$lt", TextValue(text + "!"));
    }
    return true;
}

// ---- the other families ----

bool IntegerComparison(SEComparisonType in_op, const Number& in_number, MDFieldTest& io_test)
{
    IntegerBound low;
    IntegerBound high;
    bool integral = false;
    if (!IntegerBounds(in_number, low, high, integral))
    {
        return false;
    }
    // A cell is an integer: a fraction moves each bound to the integer
    // that keeps the same cells.
    switch (in_op)
    {
    case VAZAziruz::SE_COMP_EQ:
        if (integral && (IntegerBound::VALUE == low.m_kind))
        {
            AddValueTest(io_test, IntegerValue(low.m_value));
        }
        return true;
    case VAZAziruz::SE_COMP_NE:
        AddNotInTest(io_test, (integral && (IntegerBound::VALUE == low.m_kind))
                                  ? std::vector<Appender>{IntegerValue(low.m_value)}
                                  : std::vector<Appender>{});
        return true;
    default:
        break;
    }
    const bool lowerBound = (VAZAziruz::SE_COMP_GT == in_op) || (VAZAziruz::SE_COMP_GE == in_op);
    // > and <= take the floor, >= and < the ceiling.
    const IntegerBound& bound =
        ((VAZAziruz::SE_COMP_GT == in_op) || (VAZAziruz::SE_COMP_LE == in_op)) ? low : high;
    if (IntegerBound::VALUE != bound.m_kind)
    {
        const bool everything = lowerBound == (IntegerBound::BELOW_ALL == bound.m_kind);
        if (everything)
        {
            AddNotInTest(io_test, {});
        }
        return true;
    }
    AddOperatorTest(io_test, COMPARISON_OPERATORS[in_op], IntegerValue(bound.m_value));
    return true;
}

bool DoubleComparison(SEComparisonType in_op, const SqlData& in_value, const MDFieldTestBuilder::Options& in_options,
                      MDFieldTest& io_test)
{
    const Support::TDWType type = in_value.GetMetadata()->GetTDWType();
    if ((Support::TDW_SQL_DOUBLE != type) && (Support::TDW_SQL_FLOAT != type))
    {
        // Another comparison type converts the cells first.
        return false;
    }
    const double value = Read<double>(in_value);
    if (std::isnan(value))
    {
        return false;
    }
    // Servers differ on where NaN sorts; no ordering takes it in SQL.
    const bool notNaN = in_options.m_capabilities.m_nanInFilter;
    if (std::isfinite(value) && (std::fabs(value) >= EXACT_DOUBLE_INTEGERS))
    {
        // A 64-bit integer reads as the nearest double: one ulp either way.
        io_test.m_isSuperset = true;
        const double below = std::nextafter(value, -INFINITY);
        const double above = std::nextafter(value, INFINITY);
        switch (in_op)
        {
        case VAZAziruz::SE_COMP_EQ:
        {
            bson_t inner;
            bson_t* test = io_test.AddTest();
            bson_append_document_begin(test, TEST_KEY, -1, &inner);
            bson_append_double(&inner, "$gte", -1, below);
            bson_append_double(&inner, "$lte", -1, above);
            bson_append_document_end(test, &inner);
            return true;
        }
        case VAZAziruz::SE_COMP_NE:
            AddNotInTest(io_test, {});
            return true;
        case VAZAziruz::SE_COMP_GT:
        case VAZAziruz::SE_COMP_GE:
            AddOperatorTest(io_test, "$gte", DoubleValue(below), notNaN);
            return true;
        default:
            AddOperatorTest(io_test, "$lte", DoubleValue(above), notNaN);
            return true;
        }
    }
    AddComparisonTest(io_test, in_op, DoubleValue(value), notNaN);
    return true;
}

// A decimal128 from the exact value's text; false when it does not hold
// the value (more than 34 digits).
bool DecimalValue(const Support::TDWExactNumericType& in_value, Appender& out_value)
{
    const std::string text = in_value.ToString(true);
    size_t digits = 0;
    for (char c : text)
    {
        digits += ((c >= '0') && (c <= '9')) ? 1 : 0;
    }
    bson_decimal128_t decimal;
    if ((digits > 34) || !bson_decimal128_from_string(text.c_str(), &decimal))
    {
        return false;
    }
    out_value = [decimal](bson_t* io_document, const char* in_key) {
        bson_append_decimal128(io_document, in_key, -1, &decimal);
    };
    return true;
}

bool DecimalComparison(SEComparisonType in_op, const Number& in_number, const MDFieldTestBuilder::Options& in_options,
                       MDFieldTest& io_test)
{
    Appender value;
    if (!in_options.m_capabilities.m_decimal128 || (Number::EXACT != in_number.m_kind) ||
        !DecimalValue(in_number.m_exact, value))
    {
        return false;
    }
    AddComparisonTest(io_test, in_op, value);
    return true;
}

Appender BooleanValue(bool in_value)
{
    return [in_value](bson_t* io_document, const char* in_key) { bson_append_bool(io_document, in_key, -1, in_value); };
}

// The booleans whose cell (0 or 1) satisfies the comparison.
bool BitComparison(SEComparisonType in_op, const Number& in_number, MDFieldTest& io_test)
{
    if ((Number::REAL == in_number.m_kind) && std::isnan(in_number.m_real))
    {
        return false;
    }
    std::vector<Appender> values;
    for (int bit = 0; bit < 2; ++bit)
    {
        if (Holds(CompareBit(bit, in_number), in_op))
        {
            values.push_back(BooleanValue(1 == bit));
        }
    }
    AddInTest(io_test, values);
    return true;
}

// Milliseconds and whether the value has a part below them; false beyond
// the years the conversion is exact for.
bool ReadTimestamp(const SqlData& in_value, tolva_int64& out_milliseconds, bool& out_subMillisecond)
{
    if (Support::TDW_SQL_TYPE_TIMESTAMP != in_value.GetMetadata()->GetTDWType())
    {
        return false;
    }
    const Support::TDWTimestamp timestamp = Read<Support::TDWTimestamp>(in_value);
    if (!timestamp.IsValid() || (timestamp.Year < 1) || (timestamp.Year > 2199) ||
        !DriverSupport::DSConversionUtils::ConvertTimestampToMs(timestamp, out_milliseconds))
    {
        return false;
    }
    out_subMillisecond = 0 != (timestamp.Fraction % 1000000);
    return true;
}

Appender DateValue(tolva_int64 in_milliseconds)
{
    return [in_milliseconds](bson_t* io_document, const char* in_key) {
        bson_append_date_time(io_document, in_key, -1, in_milliseconds);
    };
}

bool TimestampComparison(SEComparisonType in_op, const SqlData& in_value, MDFieldTest& io_test)
{
    tolva_int64 milliseconds = 0;
    bool subMillisecond = false;
    if (!ReadTimestamp(in_value, milliseconds, subMillisecond))
    {
        return false;
    }
    if (!subMillisecond)
    {
        AddComparisonTest(io_test, in_op, DateValue(milliseconds));
        return true;
    }
    // Dates hold whole milliseconds: none equals the value, and each bound
    // moves to the millisecond that keeps the same dates.
    switch (in_op)
    {
    case VAZAziruz::SE_COMP_EQ:
        return true;
    case VAZAziruz::SE_COMP_NE:
        AddNotInTest(io_test, {});
        return true;
    case VAZAziruz::SE_COMP_GT:
    case VAZAziruz::SE_COMP_GE:
        AddOperatorTest(io_test, "$gt", DateValue(milliseconds));
        return true;
    default:
        AddOperatorTest(io_test, "$lte", DateValue(milliseconds));
        return true;
    }
}

// A deep copy of a value, appended where the appender is called.
Appender CopiedValue(const bson_value_t& in_value)
{
    auto copy = std::shared_ptr<bson_value_t>(new bson_value_t, [](bson_value_t* in_copy) {
        bson_value_destroy(in_copy);
        delete in_copy;
    });
    bson_value_copy(&in_value, copy.get());
    return [copy](bson_t* io_document, const char* in_key) { bson_append_value(io_document, in_key, -1, copy.get()); };
}

// The one value a cell must equal for the value to be in an IN list, or
// none when no cell can equal it; false when the list cannot be written.
bool ListElement(const MDColumnModel& in_model, const SqlData& in_value, const MDFieldTestBuilder::Options& in_options,
                 std::vector<Appender>& io_values)
{
    if (in_model.IsText())
    {
        std::string text;
        if (!in_value.GetMetadata()->IsAnyCharacterType() || !IsTextEncoding(in_value.GetMetadata()->GetEncoding()) ||
            !ReadText(in_value, text))
        {
            return false;
        }
        if (MDColumnModel::OBJECT_ID_TEXT == in_model.m_family)
        {
            if (IsObjectIdText(text))
            {
                io_values.push_back(ObjectIdValue(text));
            }
        }
        else if ((0 == in_model.m_columnSize) || (CharacterCount(text) <= in_model.m_columnSize))
        {
            io_values.push_back(RegexValue(MDFieldTestBuilder::EqualityRegex(text, in_model.m_columnSize)));
        }
        return true;
    }
    MDFieldTest single;
    bool made = false;
    Number number;
    switch (in_model.m_family)
    {
    case MDColumnModel::INTEGER:
    case MDColumnModel::BIGINT:
    case MDColumnModel::UNSIGNED_BIGINT:
        made = ReadNumber(in_value, number) && IntegerComparison(VAZAziruz::SE_COMP_EQ, number, single);
        break;
    case MDColumnModel::DOUBLE:
        made = DoubleComparison(VAZAziruz::SE_COMP_EQ, in_value, in_options, single);
        break;
    case MDColumnModel::DECIMAL:
        made = ReadNumber(in_value, number) && DecimalComparison(VAZAziruz::SE_COMP_EQ, number, in_options, single);
        break;
    case MDColumnModel::BIT:
        made = ReadNumber(in_value, number) && BitComparison(VAZAziruz::SE_COMP_EQ, number, single);
        break;
    case MDColumnModel::TIMESTAMP:
        made = TimestampComparison(VAZAziruz::SE_COMP_EQ, in_value, single);
        break;
    default:
        return false;
    }
    // A wider test (a range) has no place in a list.
    if (!made || single.m_isSuperset)
    {
        return false;
    }
    for (const MDBsonHolder& test : single.m_tests)
    {
        // The bare value under "t" (a BIT's both booleans come as "$in").
        bson_iter_t iter;
        if (!bson_iter_init_find(&iter, test.Get(), TEST_KEY))
        {
            return false;
        }
        if (BSON_ITER_HOLDS_DOCUMENT(&iter))
        {
            bson_iter_t inner;
            bson_iter_t list;
            if (!bson_iter_recurse(&iter, &inner) || !bson_iter_find(&inner, "$in") || !bson_iter_recurse(&inner, &list))
            {
                return false;
            }
            while (bson_iter_next(&list))
            {
                io_values.push_back(CopiedValue(*bson_iter_value(&list)));
            }
            continue;
        }
        io_values.push_back(CopiedValue(*bson_iter_value(&iter)));
    }
    return true;
}

void StartTest(const MDColumnModel& in_model, const MDFieldTestBuilder::Options& in_options, MDFieldTest& out_test)
{
    out_test = MDFieldTest();
    out_test.m_ownTypes = in_model.m_ownTypes;
    if (in_options.m_mixedTypes)
    {
        out_test.m_otherTypes = in_model.m_convertedTypes;
    }
    // A Decimal128 NaN or infinity is NULL in an exact column, where servers
    // compare it (and sort NaN differently): the engine checks the rows again.
    if (MDColumnModel::DECIMAL == in_model.m_family)
    {
        out_test.m_isSuperset = true;
    }
}

// {"t": {"$in": [NaN, Infinity, -Infinity]}}: numbers an exact column reads
// as NULL (a server that matches NaN by equality finds the Decimal128 NaN).
void AddNonFiniteTest(MDFieldTest& io_test)
{
    AddInTest(io_test, {DoubleValue(std::numeric_limits<double>::quiet_NaN()),
                        DoubleValue(std::numeric_limits<double>::infinity()),
                        DoubleValue(-std::numeric_limits<double>::infinity())});
}

} // namespace

std::string MDFieldTestBuilder::TrimEnd(const std::string& in_text)
{
    const size_t end = in_text.find_last_not_of(" \t");
    return (std::string::npos == end) ? std::string() : in_text.substr(0, end + 1);
}

std::string MDFieldTestBuilder::EqualityRegex(const std::string& in_text, unsigned in_columnSize)
{
    const std::string text = TrimEnd(in_text);
    std::string regex = "^";
    for (char c : text)
    {
        MDLikePattern::AppendLiteralCharToRegex(c, regex);
    }
    if (0 == in_columnSize)
    {
        return regex + "[ \\t]*\\z";
    }
    // Cut at the size, the cell keeps the text and blanks up to the size,
    // whatever comes after them.
    const size_t rest = in_columnSize - std::min<size_t>(in_columnSize, CharacterCount(text));
    return regex + "(?:[ \\t]*\\z|[ \\t]{" + std::to_string(rest) + "}.)";
}

bool MDFieldTestBuilder::Supports(const MDColumnModel& in_model, const SqlTypeMetadata& in_comparisonType,
                                  SEComparisonType in_op, const Options& in_options)
{
    const bool numeric = in_comparisonType.IsIntegerType() || in_comparisonType.IsExactNumericType() ||
                         in_comparisonType.IsApproximateNumericType() ||
                         (Support::TDW_SQL_BIT == in_comparisonType.GetTDWType());
    const bool ordered = (VAZAziruz::SE_COMP_EQ != in_op) && (VAZAziruz::SE_COMP_NE != in_op);
    switch (in_model.m_family)
    {
    case MDColumnModel::TEXT:
        return in_comparisonType.IsAnyCharacterType() && IsTextEncoding(in_comparisonType.GetEncoding()) &&
               (!ordered || (Support::ENC_UTF8 == in_comparisonType.GetEncoding()));
    case MDColumnModel::OBJECT_ID_TEXT:
        return in_comparisonType.IsAnyCharacterType() && IsTextEncoding(in_comparisonType.GetEncoding());
    case MDColumnModel::INTEGER:
    case MDColumnModel::BIGINT:
    case MDColumnModel::UNSIGNED_BIGINT:
    case MDColumnModel::BIT:
        return numeric;
    case MDColumnModel::DOUBLE:
        return (Support::TDW_SQL_DOUBLE == in_comparisonType.GetTDWType()) ||
               (Support::TDW_SQL_FLOAT == in_comparisonType.GetTDWType());
    case MDColumnModel::DECIMAL:
        return in_options.m_capabilities.m_decimal128 && in_comparisonType.IsExactNumericType();
    case MDColumnModel::TIMESTAMP:
        return Support::TDW_SQL_TYPE_TIMESTAMP == in_comparisonType.GetTDWType();
    default:
        return false;
    }
}

bool MDFieldTestBuilder::Comparison(const MDColumnModel& in_model, SEComparisonType in_op, const SqlData& in_value,
                                    const Options& in_options, MDFieldTest& out_test)
{
    StartTest(in_model, in_options, out_test);
    if (in_model.IsText())
    {
        return TextComparison(in_model, in_op, in_value, out_test);
    }
    Number number;
    switch (in_model.m_family)
    {
    case MDColumnModel::INTEGER:
    case MDColumnModel::BIGINT:
    case MDColumnModel::UNSIGNED_BIGINT:
    {
        if (!ReadNumber(in_value, number) || !IntegerComparison(in_op, number, out_test))
        {
            return false;
        }
        // A boolean reads as 0 or 1.
        MDFieldTest bits;
        BitComparison(in_op, number, bits);
        if (bits.m_tests.empty())
        {
            out_test.m_otherTypes.erase(MD_BSON_BOOLEAN);
        }
        return true;
    }
    case MDColumnModel::DOUBLE:
        return DoubleComparison(in_op, in_value, in_options, out_test);
    case MDColumnModel::DECIMAL:
        return ReadNumber(in_value, number) && DecimalComparison(in_op, number, in_options, out_test);
    case MDColumnModel::BIT:
        return ReadNumber(in_value, number) && BitComparison(in_op, number, out_test);
    case MDColumnModel::TIMESTAMP:
        return TimestampComparison(in_op, in_value, out_test);
    default:
        return false;
    }
}

bool MDFieldTestBuilder::InList(const MDColumnModel& in_model, bool in_negated,
                                const std::vector<const SqlData*>& in_values, const Options& in_options,
                                MDFieldTest& out_test)
{
    StartTest(in_model, in_options, out_test);
    std::vector<Appender> values;
    bool hasNull = false;
    std::set<int> otherTypes;
    for (const SqlData* value : in_values)
    {
        if ((nullptr == value) || value->IsNull())
        {
            hasNull = true;
            continue;
        }
        if (!ListElement(in_model, *value, in_options, values))
        {
            return false;
        }
        if (in_model.IsText() && !in_negated)
        {
            std::set<int> types = in_model.m_convertedTypes;
            std::string text;
            ReadText(*value, text);
            NarrowByText(text, false, types);
            otherTypes.insert(types.begin(), types.end());
        }
    }
    if (in_negated)
    {
        // NOT IN a list that holds NULL is never true.
        if (hasNull)
        {
            out_test.m_otherTypes.clear();
            return true;
        }
        AddNotInTest(out_test, values);
        return true;
    }
    // IN: a NULL in the list takes nothing.
    AddInTest(out_test, values);
    if (in_model.IsText() && in_options.m_mixedTypes)
    {
        out_test.m_otherTypes = otherTypes;
    }
    return true;
}

bool MDFieldTestBuilder::Like(const MDColumnModel& in_model, bool in_negated, const MDLikePattern& in_pattern,
                              const Options& in_options, MDFieldTest& out_test)
{
    StartTest(in_model, in_options, out_test);
    if ((MDColumnModel::TEXT != in_model.m_family) || !in_pattern.IsValid() || (in_negated && !in_pattern.IsExact()))
    {
        return false;
    }
    out_test.m_isSuperset = !in_pattern.IsExact();
    if (in_negated)
    {
        bson_t inner;
        bson_t* test = out_test.AddTest();
        bson_append_document_begin(test, TEST_KEY, -1, &inner);
        bson_append_regex(&inner, "$not", -1, in_pattern.GetRegex().c_str(), "s");
        bson_append_null(&inner, "$ne", -1);
        bson_append_document_end(test, &inner);
        return true;
    }
    if (in_options.m_mixedTypes)
    {
        NarrowByText(in_pattern.GetPrefix(), true, out_test.m_otherTypes);
    }
    const std::string& prefix = in_pattern.GetPrefix();
    const unsigned char last = prefix.empty() ? 0 : static_cast<unsigned char>(prefix.back());
    if (in_pattern.IsPrefixOnly() && in_pattern.IsExact() && !prefix.empty() && (last < 0x7F))
    {
        // The strings from the prefix up to the next one of its length.
        std::string next = prefix;
        next.back() = static_cast<char>(last + 1);
        bson_t inner;
        bson_t* test = out_test.AddTest();
        bson_append_document_begin(test, TEST_KEY, -1, &inner);
        bson_append_utf8(&inner, "$gte", -1, prefix.data(), static_cast<int>(prefix.size()));
        bson_append_utf8(&inner, "$lt", -1, next.data(), static_cast<int>(next.size()));
        bson_append_document_end(test, &inner);
        return true;
    }
    AddValueTest(out_test, RegexValue(in_pattern.GetRegex()));
    return true;
}

void MDFieldTestBuilder::Null(const MDColumnModel& in_model, bool in_negated, bool in_inArray,
                              const Options& in_options, MDFieldTest& out_test)
{
    StartTest(in_model, in_options, out_test);
    // The test judges every type. Where fields may hold other types, a
    // value the column's type cannot read is NULL too: text reads every
    // value but binary data, the other families what they convert, which
    // for some types depends on the value (text that is no number). The
    // engine checks the rows again.
    out_test.m_otherTypes.clear();
    if (in_options.m_mixedTypes)
    {
        out_test.m_isSuperset = true;
        if (!in_negated && in_model.IsText())
        {
            out_test.m_otherTypes = {MD_BSON_BINARY};
        }
        else if (!in_negated)
        {
            for (int type : {MD_BSON_DOUBLE, MD_BSON_STRING, MD_BSON_DOCUMENT, MD_BSON_ARRAY, MD_BSON_BINARY,
                             MD_BSON_UNDEFINED, MD_BSON_OBJECT_ID, MD_BSON_BOOLEAN, MD_BSON_DATE, MD_BSON_REGEX,
                             MD_BSON_DBPOINTER, MD_BSON_JAVASCRIPT, MD_BSON_SYMBOL, MD_BSON_JAVASCRIPT_SCOPE,
                             MD_BSON_INT32, MD_BSON_TIMESTAMP, MD_BSON_INT64, MD_BSON_DECIMAL128, MD_BSON_MINKEY,
                             MD_BSON_MAXKEY})
            {
                if (0 == in_model.m_ownTypes.count(type))
                {
                    out_test.m_otherTypes.insert(type);
                }
            }
        }
    }
    if (in_negated && in_inArray)
    {
        // "$ne": null over an array wants no element without the field.
        bson_t inner;
        bson_t* test = out_test.AddTest();
        bson_append_document_begin(test, TEST_KEY, -1, &inner);
        bson_append_bool(&inner, "$exists", -1, true);
        bson_append_document_end(test, &inner);
        out_test.m_isSuperset = true;
        return;
    }
    // An array reads as its text or its count, never as NULL; MongoDB's
    // null test also takes an array holding a null, and on some servers
    // undefined, which reads as its text.
    std::vector<int> notNull;
    if (in_options.m_mixedTypes)
    {
        notNull.push_back(MD_BSON_ARRAY);
        if (in_options.m_capabilities.m_everyTypeNumber)
        {
            notNull.push_back(MD_BSON_UNDEFINED);
        }
    }
    const auto appendTypes = [&](bson_t* io_document, const char* in_key) {
        if (1 == notNull.size())
        {
            bson_append_int32(io_document, in_key, -1, notNull.front());
            return;
        }
        bson_t list;
        bson_append_array_begin(io_document, in_key, -1, &list);
        for (size_t i = 0; i < notNull.size(); ++i)
        {
            bson_append_int32(&list, std::to_string(i).c_str(), -1, notNull[i]);
        }
        bson_append_array_end(io_document, &list);
    };
    bson_t inner;
    bson_t* test = out_test.AddTest();
    bson_append_document_begin(test, TEST_KEY, -1, &inner);
    bson_append_null(&inner, in_negated ? "$ne" : "$eq", -1);
    if (!in_negated && !notNull.empty())
    {
        bson_t negation;
        bson_append_document_begin(&inner, "$not", -1, &negation);
        appendTypes(&negation, "$type");
        bson_append_document_end(&inner, &negation);
    }
    bson_append_document_end(test, &inner);
    if (in_negated && !notNull.empty())
    {
        AddOperatorTest(out_test, "$type", appendTypes);
    }
    if (!in_negated && !out_test.m_otherTypes.empty() && !in_model.IsText() &&
        !in_options.m_capabilities.m_everyTypeNumber)
    {
        // An array is no value of these families: NULL, whatever its
        // elements, which the types left out judge instead (a list of the
        // other types names it).
        AddOperatorTest(out_test, "$type", [](bson_t* io_document, const char* in_key) {
            bson_append_int32(io_document, in_key, -1, MD_BSON_ARRAY);
        });
    }
    if (!in_negated && (MDColumnModel::DECIMAL == in_model.m_family) && in_options.m_capabilities.m_decimal128)
    {
        AddNonFiniteTest(out_test);
    }
    out_test.m_takesNull = !in_negated;
}

} // namespace DocODBC
} // namespace Tolva
