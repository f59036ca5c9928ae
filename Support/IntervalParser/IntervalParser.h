// One reentrant interval literal parser with its scanner and text copy,
// reused for any number of literals, one at a time.
#pragma once

#include "Support/IntervalParser/IntervalData.h"
#include "Support/IntervalParser/IntervalParserContext.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

class IntervalParser
{
public:
    IntervalParser();
    ~IntervalParser();
    IntervalParser(const IntervalParser&) = delete;
    IntervalParser& operator=(const IntervalParser&) = delete;

    // True for a complete literal, false on a syntax error. The value span
    // in out_data points into this parser's copy of the text.
    bool Parse(IntervalTextSpan in_text, IntervalData& out_data);

private:
    IntervalParserContext m_context;
    void* m_scanner;
    std::vector<char> m_scanBuff;
};

} // namespace Support
} // namespace Tolva
