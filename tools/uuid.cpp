// Process-unique 16-byte identifiers.
#include "tools/uuid.h"

#include "tools/tools_util.h"

#include <atomic>
#include <cstdint>

namespace Tolva {

namespace {

// Tells processes apart; taken once at load.
const double s_loadTime = tick();

// Several connections hand out identifiers at once: each number is taken once.
std::atomic<uint64_t> s_counter(0);

} // namespace

void uuid_gen(UUID* uuid)
{
    const double seed[2] = {s_loadTime, static_cast<double>(s_counter.fetch_add(1, std::memory_order_relaxed) + 1)};
    static_assert(sizeof(seed) == sizeof(uuid->b), "two doubles make an identifier");
    memcpy(uuid->b, seed, sizeof(seed));
}

} // namespace Tolva
