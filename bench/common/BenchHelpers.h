// What the timing programs share: the best of several timed runs, and
// cutting UTF-8 text without splitting a character.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>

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
