// Uniform random doubles from a 32-bit Mersenne twister: RAND() and the hash join draw from one per executor.
#include "VAZAziruz/DSIExt/DSIExtRNG.h"

#include <array>

using namespace Tolva::VAZAziruz;

DSIExtRNG::DSIExtRNG(double in_low, double in_high)
    : m_low(in_low), m_high(in_high), m_isSeeded(false)
{
}

// Replaces any earlier engine, so the same seed restarts the same sequence. Negative seeds wrap:
// -1 seeds like 4294967295.
void DSIExtRNG::Seed(int in_seed)
{
    m_engine.reset(new std::mt19937(static_cast<std::mt19937::result_type>(in_seed)));
    m_isSeeded = true;
}

double DSIExtRNG::GetNext()
{
    if (!m_isSeeded)
    {
        // Reached only if Seed was not called before the first draw; an explicit seed is not
        // overwritten.
        m_engine.reset(new std::mt19937(GetRandomlySeededGenerator()));
        m_isSeeded = true;
    }
    // Scales a value from [0, 1): with bounds 10 and 20, 0.25 gives 12.5. The 53 bits take two
    // 32-bit draws.
    return m_low + (m_high - m_low) * std::generate_canonical<double, 53>(*m_engine);
}

std::mt19937 DSIExtRNG::GetRandomlySeededGenerator()
{
    std::random_device device("default");
    std::array<std::mt19937::result_type, std::mt19937::state_size> words;
    for (std::mt19937::result_type& word : words)
    {
        word = device();
    }
    std::seed_seq sequence(words.begin(), words.end());
    std::mt19937 engine;
    engine.seed(sequence);
    return engine;
}
