// What the generated parser and scanner share during one parse: the record being filled, the quoted value seen.
#include "Support/IntervalParser/IntervalParserContext.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace Support {

IntervalData& IntervalParserContext::GetIntervalData()
{
    TOLVA_ASSERT(m_intervalData);
    return *m_intervalData;
}

void IntervalParserContext::OnIntervalStringParsed(IntervalTextSpan in_intervalString)
{
    TOLVA_ASSERT(in_intervalString.data());
    TOLVA_ASSERT(in_intervalString.size() >= 2);
    TOLVA_ASSERT(('\'' == in_intervalString.data()[0]) && ('\'' == in_intervalString.data()[in_intervalString.size() - 1]));
    TOLVA_ASSERT(!m_intervalString);
    m_intervalString = IntervalTextSpan(in_intervalString.data() + 1, in_intervalString.size() - 2);
}

} // namespace Support
} // namespace Tolva
