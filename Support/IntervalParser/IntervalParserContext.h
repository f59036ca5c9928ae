// What the generated parser and scanner share during one parse: the record
// being filled, the quoted value seen, and the allocations of both.
#pragma once

#include "Support/IntervalParser/IntervalData.h"
#include "Support/TrackedMallocWrapper.h"
#include "Support/IntervalParser/IntervalTextSpan.h"

#include <optional>

namespace Tolva {
namespace Support {

class IntervalParserContext
{
public:
    IntervalParserContext() : m_scanner(nullptr), m_intervalData(nullptr) {}
    IntervalParserContext(const IntervalParserContext&) = delete;
    IntervalParserContext& operator=(const IntervalParserContext&) = delete;

    // The record of the parse going on; a broken invariant outside a parse.
    IntervalData& GetIntervalData();
    // Records the quoted value token, without its quotes.
    void OnIntervalStringParsed(IntervalTextSpan in_intervalString);
    TrackedMallocWrapper& GetMallocWrapper() { return m_mallocWrapper; }
    void** GetScannerPtr() { return m_scanner; }

    void** m_scanner;
    IntervalData* m_intervalData;
    std::optional<IntervalTextSpan> m_intervalString;

private:
    TrackedMallocWrapper m_mallocWrapper;
};

} // namespace Support
} // namespace Tolva
