// Owns one interval parser, made on first use, so that converters set the
// scanner up once rather than once per value.
#pragma once

#include "Support/IntervalParser/IntervalData.h"
#include "Support/IntervalParser/IntervalParser.h"

#include <memory>

namespace Tolva {
namespace Support {

class IntervalParserFacade
{
public:
    IntervalParserFacade() = default;
    IntervalParserFacade(const IntervalParserFacade&) = delete;
    IntervalParserFacade& operator=(const IntervalParserFacade&) = delete;

    IntervalParser& GetParser();
    bool Parse(IntervalTextSpan in_text, IntervalData& out_data) { return GetParser().Parse(in_text, out_data); }

private:
    std::unique_ptr<IntervalParser> m_intervalParser;
};

} // namespace Support
} // namespace Tolva
