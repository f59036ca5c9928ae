// The answer of a predicate in SQL's three-valued logic. True is 0, not 1;
// a filter keeps a row only on ET_TRUE.
#pragma once

namespace Tolva {
namespace VAZAziruz {

enum ETBooleanValue
{
    ET_TRUE = 0,
    ET_FALSE = 1,
    ET_UNKNOWN = 2
};

class ETBoolean
{
public:
    ETBoolean(ETBooleanValue in_value) : m_value(in_value) {}

    operator ETBooleanValue() const { return m_value; }
    ETBooleanValue GetValue() const { return m_value; }

    // True and false swap, unknown stays; any other value is a broken invariant.
    ETBoolean operator!() const;

private:
    ETBooleanValue m_value;
};

} // namespace VAZAziruz
} // namespace Tolva
