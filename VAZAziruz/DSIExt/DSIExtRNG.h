// Uniform random doubles from a 32-bit Mersenne twister: RAND() and the
// hash join draw from one per executor. Seeded from the system's random
// device on first use unless Seed was called. One thread at a time.
#pragma once

#include <memory>
#include <random>

namespace Tolva {
namespace VAZAziruz {

class DSIExtRNG
{
public:
    // Not yet seeded: the twister (5 KB of state) is made by Seed or the
    // first GetNext, so an executor that draws nothing never builds one.
    DSIExtRNG(double in_low = 0.0, double in_high = 1.0);

    void Seed(int in_seed);
    // In [low, high).
    double GetNext();

    bool IsSeeded() const { return m_isSeeded; }

    // A new twister seeded with 624 values of the system's random device.
    static std::mt19937 GetRandomlySeededGenerator();

private:
    std::unique_ptr<std::mt19937> m_engine;
    double m_low;
    double m_high;
    bool m_isSeeded;
};

} // namespace VAZAziruz
} // namespace Tolva
