// What the timing programs share: the best of several timed runs, the
// median of rounds, and cutting UTF-8 text without splitting a character.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace TolvaBench {

// Best of the repetitions, in seconds.
inline double Best(int in_repetitions, const std::function<void()>& in_run)
{
    double best = 1e30;
    for (int i = 0; i < in_repetitions; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        in_run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The middle value (the mean of the two middle ones for an even count).
inline double Median(std::vector<double> in_values)
{
    if (in_values.empty())
    {
        return 0.0;
    }
    std::sort(in_values.begin(), in_values.end());
    const size_t middle = in_values.size() / 2;
    return (in_values.size() % 2) ? in_values[middle] : (in_values[middle - 1] + in_values[middle]) / 2;
}

// Cuts UTF-8 text in front of the character that starts at or before
// in_size; io_text[in_size] must be readable.
template <typename Text>
void CutBeforeCharacter(Text& io_text, size_t in_size)
{
    size_t cut = in_size;
    while ((cut > 0) && (0x80 == (static_cast<unsigned char>(io_text[cut]) & 0xC0)))
    {
        --cut;
    }
    io_text.resize(cut);
}

} // namespace TolvaBench
