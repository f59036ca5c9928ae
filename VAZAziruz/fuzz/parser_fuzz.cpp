// The parser's fuzz target: whatever parses must render and parse back to
// the same tree; a fault ends the run with the statement and both trees.
#include "VAZAziruz/Parser/fuzz/PSRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    // Deep nesting is bounded by the parser's stack; this bounds the generator's recursion.
    if (in_size > 4096)
    {
        return 0;
    }
    const std::string sql(reinterpret_cast<const char*>(in_data), in_size);
    const Tolva::VAZAziruz::PSRoundTripResult result = Tolva::VAZAziruz::PSCheckRoundTrip(sql);
    if (result.IsFault())
    {
        std::fprintf(stderr, "round trip fault (%d)\nstatement: %s\nrendered: %s\nfailure: %s\nfirst:\n%s\nsecond:\n%s\n",
                     static_cast<int>(result.m_outcome), sql.c_str(), result.m_text.c_str(),
                     result.m_failure.c_str(), result.m_firstTree.c_str(), result.m_secondTree.c_str());
        std::abort();
    }
    return 0;
}
