// SQL predicates over one top-level field into MongoDB find filters.
#include "DataStore/DataEngine/Passdown/MDFilterTranslator.h"

#include "DriverSupport/DateTime/DSConversionUtils.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sql.h>
#include <sqlext.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Tolva {
namespace DocODBC {

namespace {

using VAZAziruz::SEComparisonType;

// BSON type numbers.
const int BSON_DOUBLE_TYPE = 1;
const int BSON_ARRAY_TYPE = 4;
const int BSON_BINARY_TYPE = 5;
const int BSON_DATE_TYPE = 9;
const int BSON_INT32_TYPE = 16;
const int BSON_INT64_TYPE = 18;

const char* const OPERATORS[] = {"$eq", "$ne", "$gt", "$gte", "$lt", "$lte"};

// How a column's values are compared: the literal kinds taken, the BSON
// types whose conversion to the column's type keeps their value (the other
// types pass a mixed-type filter unfiltered).
enum class ColumnKind
{
    NONE,
    INTEGER,
    BIGINT,
    DOUBLE,
    TIMESTAMP
};

ColumnKind KindOf(tolva_int16 in_sqlType)
{
    switch (in_sqlType)
    {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return ColumnKind::INTEGER;
    case SQL_BIGINT:
        return ColumnKind::BIGINT;
    case SQL_DOUBLE:
    case SQL_FLOAT:
        return ColumnKind::DOUBLE;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ColumnKind::TIMESTAMP;
    default:
        return ColumnKind::NONE;
    }
}

std::vector<int> ExactTypes(ColumnKind in_kind)
{
    switch (in_kind)
    {
    case ColumnKind::INTEGER:
        return {BSON_INT32_TYPE};
    case ColumnKind::BIGINT:
        return {BSON_INT32_TYPE, BSON_INT64_TYPE};
    case ColumnKind::DOUBLE:
        // An int64 may not fit a double exactly: left to the engine.
        return {BSON_DOUBLE_TYPE, BSON_INT32_TYPE};
    case ColumnKind::TIMESTAMP:
        return {BSON_DATE_TYPE};
    default:
        return {};
    }
}

// One literal as a BSON value: an int64, a double or a date in ms. A
// timestamp with a sub-millisecond fraction keeps its floor and says so.
struct Value
{
    enum Kind
    {
        INT64,
        DOUBLE,
        DATE
    } m_kind = INT64;
    tolva_int64 m_int = 0;
    double m_double = 0;
    bool m_subMillisecond = false;

    void Append(bson_t* io_document, const char* in_key, tolva_int64 in_dateOffset = 0) const
    {
        switch (m_kind)
        {
        case INT64:
            BSON_APPEND_INT64(io_document, in_key, m_int);
            break;
        case DOUBLE:
            BSON_APPEND_DOUBLE(io_document, in_key, m_double);
            break;
        case DATE:
            BSON_APPEND_DATE_TIME(io_document, in_key, m_int + in_dateOffset);
            break;
        }
    }
};

bool ParseInteger(const MDFilterTranslator::Literal& in_literal, tolva_int64& out_value)
{
    const std::string& text = in_literal.m_text;
    if (text.empty() || (text.find_first_not_of("0123456789") != std::string::npos))
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(text.c_str(), &end, 10);
    const unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<tolva_int64>::max());
    if ((0 != errno) || (magnitude > limit))
    {
        return false;
    }
    out_value = in_literal.m_negated ? -static_cast<tolva_int64>(magnitude) : static_cast<tolva_int64>(magnitude);
    return true;
}

bool ParseDouble(const MDFilterTranslator::Literal& in_literal, double& out_value)
{
    const std::string& text = in_literal.m_text;
    if (text.empty() || (text.find_first_not_of("0123456789.eE+-") != std::string::npos))
    {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if ((0 != errno) || (end != text.c_str() + text.size()) || !std::isfinite(value))
    {
        return false;
    }
    out_value = in_literal.m_negated ? -value : value;
    return true;
}

bool ParseTimestamp(const MDFilterTranslator::Literal& in_literal, Value& out_value)
{
    if (in_literal.m_negated)
    {
        return false;
    }
    // A literal built by hand may keep its quotes.
    std::string text = in_literal.m_text;
    if ((text.size() >= 2) && ('\'' == text.front()) && ('\'' == text.back()))
    {
        text = text.substr(1, text.size() - 2);
    }
    Support::TDWTimestamp timestamp;
    try
    {
        timestamp.Set(text, true);
    }
    catch (...)
    {
        // The engine reports a bad literal itself.
        return false;
    }
    // Past 2199 the conversion goes through the C library's calendar.
    if (!timestamp.IsValid() || (timestamp.Year < 1) || (timestamp.Year > 2199))
    {
        return false;
    }
    tolva_int64 milliseconds = 0;
    if (!DriverSupport::DSConversionUtils::ConvertTimestampToMs(timestamp, milliseconds))
    {
        return false;
    }
    out_value.m_kind = Value::DATE;
    out_value.m_int = milliseconds;
    out_value.m_subMillisecond = (0 != (timestamp.Fraction % 1000000));
    return true;
}

// The literal in the column's terms; false when it is not translated (the
// engine would compare in another type, or the value does not fit).
bool ValueOf(ColumnKind in_kind, const MDFilterTranslator::Literal& in_literal, Value& out_value)
{
    switch (in_kind)
    {
    case ColumnKind::INTEGER:
    case ColumnKind::BIGINT:
        out_value.m_kind = Value::INT64;
        return (VAZAziruz::PS_LITERAL_USINT == in_literal.m_type) && ParseInteger(in_literal, out_value.m_int);
    case ColumnKind::DOUBLE:
        if (VAZAziruz::PS_LITERAL_USINT == in_literal.m_type)
        {
            // Integers past 2^53 are not all doubles.
            out_value.m_kind = Value::INT64;
            return ParseInteger(in_literal, out_value.m_int) && (std::llabs(out_value.m_int) <= (1LL << 53));
        }
        out_value.m_kind = Value::DOUBLE;
        return (VAZAziruz::PS_LITERAL_APPROXNUM == in_literal.m_type) && ParseDouble(in_literal, out_value.m_double);
    case ColumnKind::TIMESTAMP:
        return (VAZAziruz::PS_LITERAL_TIMESTAMP == in_literal.m_type) && ParseTimestamp(in_literal, out_value);
    default:
        return false;
    }
}

// {field: {op: value}}, appended to io_parent as in_key.
void AppendTest(bson_t* io_parent, const char* in_key, const std::string& in_field, const char* in_op,
                const Value& in_value, tolva_int64 in_dateOffset = 0)
{
    bson_t test;
    bson_t inner;
    BSON_APPEND_DOCUMENT_BEGIN(io_parent, in_key, &test);
    BSON_APPEND_DOCUMENT_BEGIN(&test, in_field.c_str(), &inner);
    in_value.Append(&inner, in_op, in_dateOffset);
    bson_append_document_end(&test, &inner);
    bson_append_document_end(io_parent, &test);
}

// Builds {"$or": [test, {field: {$type: 4}}, exclusions...]}
// or, with one element, the element itself.
class Alternatives
{
public:
    explicit Alternatives(const std::string& in_field) : m_field(in_field) {}

    // The key of the next element, which the caller appends. Called once
    // per element: libbson's append macros read their key twice.
    std::string NextKey()
    {
        m_keys.push_back(std::to_string(m_keys.size()));
        return m_keys.back();
    }
    bson_t* Array() { return &m_array; }

    void AddArrayCatch()
    {
        bson_t element;
        bson_t inner;
        const std::string key = NextKey();
        BSON_APPEND_DOCUMENT_BEGIN(&m_array, key.c_str(), &element);
        BSON_APPEND_DOCUMENT_BEGIN(&element, m_field.c_str(), &inner);
        BSON_APPEND_INT32(&inner, "$type", BSON_ARRAY_TYPE);
        bson_append_document_end(&element, &inner);
        bson_append_document_end(&m_array, &element);
    }

    // Every document whose field holds none of the types.
    void AddExclusion(const std::vector<int>& in_types)
    {
        bson_t element;
        bson_t list;
        const std::string key = NextKey();
        BSON_APPEND_DOCUMENT_BEGIN(&m_array, key.c_str(), &element);
        BSON_APPEND_ARRAY_BEGIN(&element, "$and", &list);
        for (size_t i = 0; i < in_types.size(); ++i)
        {
            bson_t test;
            bson_t negation;
            bson_t type;
            BSON_APPEND_DOCUMENT_BEGIN(&list, std::to_string(i).c_str(), &test);
            BSON_APPEND_DOCUMENT_BEGIN(&test, m_field.c_str(), &negation);
            BSON_APPEND_DOCUMENT_BEGIN(&negation, "$not", &type);
            BSON_APPEND_INT32(&type, "$type", in_types[i]);
            bson_append_document_end(&negation, &type);
            bson_append_document_end(&test, &negation);
            bson_append_document_end(&list, &test);
        }
        bson_append_array_end(&element, &list);
        bson_append_document_end(&m_array, &element);
    }

    MDBsonHolder Build()
    {
        if (1 == m_keys.size())
        {
            bson_iter_t iter;
            bson_iter_init(&iter, &m_array);
            bson_iter_next(&iter);
            const uint8_t* data = nullptr;
            uint32_t length = 0;
            bson_iter_document(&iter, &length, &data);
            MDBsonHolder single(bson_new_from_data(data, length));
            return single;
        }
        MDBsonHolder filter(bson_new());
        BSON_APPEND_ARRAY(filter.Get(), "$or", &m_array);
        return filter;
    }

    ~Alternatives() { bson_destroy(&m_array); }

private:
    std::string m_field;
    bson_t m_array = BSON_INITIALIZER;
    std::vector<std::string> m_keys;
};

} // namespace

bool MDFilterTranslator::IsFilterableField(const std::string& in_field)
{
    return !in_field.empty() && (std::string::npos == in_field.find_first_of(".*$")) &&
           (std::string::npos == in_field.find('\0'));
}

MDBsonHolder MDFilterTranslator::Comparison(const std::string& in_field, tolva_int16 in_sqlType,
                                            const Literal& in_literal, SEComparisonType in_op, bool& out_exact) const
{
    out_exact = false;
    const ColumnKind kind = KindOf(in_sqlType);
    Value value;
    if ((ColumnKind::NONE == kind) || (in_op < VAZAziruz::SE_COMP_EQ) || (in_op > VAZAziruz::SE_COMP_LE) ||
        !IsFilterableField(in_field) || !ValueOf(kind, in_literal, value))
    {
        return MDBsonHolder();
    }
    // How the engine orders NaN is its own, and a filter cannot let NaN
    // through on every server (some refuse NaN in a filter): a double
    // column is only tested for equality, which NaN never meets.
    if ((ColumnKind::DOUBLE == kind) && (VAZAziruz::SE_COMP_EQ != in_op))
    {
        return MDBsonHolder();
    }
    const char* op = OPERATORS[in_op];
    tolva_int64 offset = 0;
    bool exact = true;
    if (value.m_subMillisecond)
    {
        // Dates hold whole milliseconds: the bound moves outward to the
        // next one and the engine rechecks. No date equals the value.
        switch (in_op)
        {
        case VAZAziruz::SE_COMP_GT:
        case VAZAziruz::SE_COMP_GE:
            op = "$gte";
            break;
        case VAZAziruz::SE_COMP_LT:
        case VAZAziruz::SE_COMP_LE:
            op = "$lte";
            offset = 1;
            break;
        default:
            return MDBsonHolder();
        }
        exact = false;
    }
    Alternatives alternatives(in_field);
    if (VAZAziruz::SE_COMP_NE == in_op)
    {
        // {$ne: v} alone would also take a missing or null field, which
        // SQL's <> never does.
        bson_t both;
        bson_t list;
        const std::string key = alternatives.NextKey();
        BSON_APPEND_DOCUMENT_BEGIN(alternatives.Array(), key.c_str(), &both);
        BSON_APPEND_ARRAY_BEGIN(&both, "$and", &list);
        AppendTest(&list, "0", in_field, op, value, offset);
        bson_t guard;
        bson_t inner;
        BSON_APPEND_DOCUMENT_BEGIN(&list, "1", &guard);
        BSON_APPEND_DOCUMENT_BEGIN(&guard, in_field.c_str(), &inner);
        BSON_APPEND_NULL(&inner, "$ne");
        bson_append_document_end(&guard, &inner);
        bson_append_document_end(&list, &guard);
        bson_append_array_end(&both, &list);
        bson_append_document_end(alternatives.Array(), &both);
    }
    else
    {
        AppendTest(alternatives.Array(), alternatives.NextKey().c_str(), in_field, op, value, offset);
    }
    if (m_useMixedTypeFilter)
    {
        alternatives.AddArrayCatch();
        alternatives.AddExclusion(ExactTypes(kind));
        exact = false;
    }
    if (ColumnKind::DOUBLE == kind)
    {
        exact = false;
    }
    out_exact = exact;
    return alternatives.Build();
}

MDBsonHolder MDFilterTranslator::InList(const std::string& in_field, tolva_int16 in_sqlType,
                                        const std::vector<Literal>& in_list, bool in_negated, bool& out_exact) const
{
    out_exact = false;
    const ColumnKind kind = KindOf(in_sqlType);
    // NOT IN on a double column would meet NaN (see Comparison).
    if ((ColumnKind::NONE == kind) || in_list.empty() || !IsFilterableField(in_field) ||
        (in_negated && (ColumnKind::DOUBLE == kind)))
    {
        return MDBsonHolder();
    }
    std::vector<Value> values(in_list.size());
    for (size_t i = 0; i < in_list.size(); ++i)
    {
        if (!ValueOf(kind, in_list[i], values[i]) || values[i].m_subMillisecond)
        {
            return MDBsonHolder();
        }
    }
    Alternatives alternatives(in_field);
    MDBsonHolder test(bson_new());
    bson_t inner;
    bson_t array;
    BSON_APPEND_DOCUMENT_BEGIN(test.Get(), in_field.c_str(), &inner);
    BSON_APPEND_ARRAY_BEGIN(&inner, in_negated ? "$nin" : "$in", &array);
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i].Append(&array, std::to_string(i).c_str());
    }
    bson_append_array_end(&inner, &array);
    bson_append_document_end(test.Get(), &inner);
    const std::string key = alternatives.NextKey();
    if (in_negated)
    {
        // {$nin: [...]} alone would also take a missing or null field.
        bson_t both;
        bson_t list;
        bson_t guard;
        BSON_APPEND_DOCUMENT_BEGIN(alternatives.Array(), key.c_str(), &both);
        BSON_APPEND_ARRAY_BEGIN(&both, "$and", &list);
        BSON_APPEND_DOCUMENT(&list, "0", test.Get());
        BSON_APPEND_DOCUMENT_BEGIN(&list, "1", &guard);
        BSON_APPEND_DOCUMENT_BEGIN(&guard, in_field.c_str(), &inner);
        BSON_APPEND_NULL(&inner, "$ne");
        bson_append_document_end(&guard, &inner);
        bson_append_document_end(&list, &guard);
        bson_append_array_end(&both, &list);
        bson_append_document_end(alternatives.Array(), &both);
    }
    else
    {
        BSON_APPEND_DOCUMENT(alternatives.Array(), key.c_str(), test.Get());
    }
    bool exact = (ColumnKind::DOUBLE != kind);
    if (m_useMixedTypeFilter)
    {
        alternatives.AddArrayCatch();
        alternatives.AddExclusion(ExactTypes(kind));
        exact = false;
    }
    out_exact = exact;
    return alternatives.Build();
}

MDBsonHolder MDFilterTranslator::IsNull(const std::string& in_field, tolva_int16 in_sqlType, bool in_isNull,
                                        bool& out_exact) const
{
    // The engine's NULL is a missing field or a BSON null, and a value the
    // column's type cannot read. MongoDB's null test also takes an array
    // holding a null (and, on older servers, undefined), so the engine
    // rechecks.
    out_exact = false;
    if (!IsFilterableField(in_field))
    {
        return MDBsonHolder();
    }
    MDBsonHolder filter(bson_new());
    bson_t inner;
    if (in_isNull && m_useMixedTypeFilter)
    {
        return NullOrUnreadable(in_field, in_sqlType);
    }
    if (in_isNull)
    {
        BSON_APPEND_DOCUMENT_BEGIN(filter.Get(), in_field.c_str(), &inner);
        BSON_APPEND_NULL(&inner, "$eq");
        bson_append_document_end(filter.Get(), &inner);
        return filter;
    }
    // {$ne: null} drops an array holding a null, whose cell is not NULL.
    Alternatives alternatives(in_field);
    bson_t test;
    const std::string key = alternatives.NextKey();
    BSON_APPEND_DOCUMENT_BEGIN(alternatives.Array(), key.c_str(), &test);
    BSON_APPEND_DOCUMENT_BEGIN(&test, in_field.c_str(), &inner);
    BSON_APPEND_NULL(&inner, "$ne");
    bson_append_document_end(&test, &inner);
    bson_append_document_end(alternatives.Array(), &test);
    alternatives.AddArrayCatch();
    return alternatives.Build();
}

MDBsonHolder MDFilterTranslator::NullOrUnreadable(const std::string& in_field, tolva_int16 in_sqlType)
{
    const ColumnKind kind = KindOf(in_sqlType);
    const bool text = (SQL_CHAR == in_sqlType) || (SQL_VARCHAR == in_sqlType) || (SQL_LONGVARCHAR == in_sqlType) ||
                      (SQL_WCHAR == in_sqlType) || (SQL_WVARCHAR == in_sqlType) || (SQL_WLONGVARCHAR == in_sqlType);
    if ((ColumnKind::NONE == kind) && !text)
    {
        // Too many kinds of value read as NULL here: the engine tests them all.
        return MDBsonHolder();
    }
    Alternatives alternatives(in_field);
    bson_t test;
    bson_t inner;
    const std::string key = alternatives.NextKey();
    BSON_APPEND_DOCUMENT_BEGIN(alternatives.Array(), key.c_str(), &test);
    BSON_APPEND_DOCUMENT_BEGIN(&test, in_field.c_str(), &inner);
    BSON_APPEND_NULL(&inner, "$eq");
    bson_append_document_end(&test, &inner);
    bson_append_document_end(alternatives.Array(), &test);
    if (text)
    {
        // Text reads every value but binary data.
        const std::string typeKey = alternatives.NextKey();
        BSON_APPEND_DOCUMENT_BEGIN(alternatives.Array(), typeKey.c_str(), &test);
        BSON_APPEND_DOCUMENT_BEGIN(&test, in_field.c_str(), &inner);
        BSON_APPEND_INT32(&inner, "$type", BSON_BINARY_TYPE);
        bson_append_document_end(&test, &inner);
        bson_append_document_end(alternatives.Array(), &test);
        return alternatives.Build();
    }
    alternatives.AddArrayCatch();
    alternatives.AddExclusion(ExactTypes(kind));
    return alternatives.Build();
}

MDBsonHolder MDFilterTranslator::AndFilters(std::vector<MDBsonHolder>& io_filters)
{
    if (io_filters.empty())
    {
        return MDBsonHolder();
    }
    if (1 == io_filters.size())
    {
        MDBsonHolder single = std::move(io_filters.front());
        io_filters.clear();
        return single;
    }
    MDBsonHolder combined(bson_new());
    bson_t list;
    BSON_APPEND_ARRAY_BEGIN(combined.Get(), "$and", &list);
    for (size_t i = 0; i < io_filters.size(); ++i)
    {
        BSON_APPEND_DOCUMENT(&list, std::to_string(i).c_str(), io_filters[i].Get());
    }
    bson_append_array_end(combined.Get(), &list);
    io_filters.clear();
    return combined;
}

} // namespace DocODBC
} // namespace Tolva
