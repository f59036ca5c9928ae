// What the fuzz targets share: a failed check ends the process with a
// message (libFuzzer then saves the input), and small readers of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace DocodbcFuzz {

// Ends the process when in_holds is false, naming the check and the input's part.
inline void Check(bool in_holds, const char* in_what, const std::string& in_detail = std::string())
{
    if (!in_holds)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n%s\n", in_what, in_detail.c_str());
        std::abort();
    }
}

// Takes bytes off the front of the input; zeros once it is used up.
class Input
{
public:
    Input(const uint8_t* in_data, size_t in_size) : m_data(in_data), m_size(in_size) {}

    uint8_t Byte()
    {
        if (0 == m_size)
        {
            return 0;
        }
        --m_size;
        return *m_data++;
    }

    // The rest of the input, as text.
    std::string Rest()
    {
        const std::string rest(reinterpret_cast<const char*>(m_data), m_size);
        m_data += m_size;
        m_size = 0;
        return rest;
    }

    size_t Left() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

} // namespace DocodbcFuzz
