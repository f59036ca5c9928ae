// A borrowed run of characters: pointer and length.
#pragma once

#include <cstddef>
#include <string>

namespace Tolva {
namespace Support {

class IntervalTextSpan
{
public:
    IntervalTextSpan() : m_data(nullptr), m_size(0) {}
    IntervalTextSpan(const char* in_data, size_t in_size) : m_data(in_data), m_size(in_size) {}

    const char* data() const { return m_data; }
    size_t size() const { return m_size; }
    std::string str() const { return std::string(m_data, m_size); }

private:
    const char* m_data;
    size_t m_size;
};

} // namespace Support
} // namespace Tolva
