// Owns one interval parser, made on first use.
#include "Support/IntervalParser/IntervalParserFacade.h"

namespace Tolva {
namespace Support {

IntervalParser& IntervalParserFacade::GetParser()
{
    if (!m_intervalParser)
    {
        m_intervalParser.reset(new IntervalParser());
    }
    return *m_intervalParser;
}

} // namespace Support
} // namespace Tolva
