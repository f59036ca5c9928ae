// The interval literal parser: a literal it reads, written again in the
// canonical form, reads to the same type, sign, value and precisions.
#include "Support/IntervalParser/IntervalParserFacade.h"
#include "testing/fuzz/FuzzCheck.h"
#include "testing/fuzz/FuzzInternalFault.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The qualifier of each type: its first field, and the last when there are two.
const char* const INTERVAL_FIRST[] = {"MONTH", "YEAR", "YEAR", "DAY",  "HOUR", "MINUTE", "SECOND",
                                      "DAY",   "DAY",  "DAY",  "HOUR", "HOUR", "MINUTE"};
// Both tables are indexed by the raw m_intervalType, so their 13 entries must stay in step with
// each other and with the order of the type constants. A null here marks a single-field type:
// index 6 gives SECOND alone, while index 9 gives DAY TO SECOND.
const char* const INTERVAL_LAST[] = {nullptr, nullptr,  "MONTH",  nullptr,  nullptr,  nullptr, nullptr,
                                     "HOUR",  "MINUTE", "SECOND", "MINUTE", "SECOND", "SECOND"};

// Flattens a result to text so that two parses can be compared as strings. The precision flags are
// part of it, so a precision that was written out differs from an equal one that was not. A
// missing value prints as "-", because the caller also describes results whose value is not yet
// checked.
std::string Describe(const IntervalData& in_data)
{
    return std::to_string(in_data.m_intervalType) + " " + std::to_string(in_data.m_signValue) + " '" +
           (in_data.m_intervalValue ? in_data.m_intervalValue->str() : std::string("-")) + "' " +
           std::to_string(in_data.m_leadingPrecision) + "/" + std::to_string(in_data.m_hasLeadingPrecision) + " " +
           std::to_string(in_data.m_secondsPrecision) + "/" + std::to_string(in_data.m_hasSecondsPrecision);
}

// Needs a type inside the tables and a value that is present; the caller checks both first. With
// value 1 02:03:04.5, type DAY_TO_SECOND and explicit precisions 3 and 2, the result is INTERVAL
// '1 02:03:04.5' DAY(3) TO SECOND(2).
std::string Canonical(const IntervalData& in_data)
{
    const int type = in_data.m_intervalType;
    std::string text = std::string("INTERVAL ") + (in_data.m_signValue ? "-" : "") + "'" +
                       in_data.m_intervalValue->str() + "' " + INTERVAL_FIRST[type];
    const bool single = nullptr == INTERVAL_LAST[type];
    // SECOND alone carries both precisions in one pair of parentheses, told apart by position. The
    // leading one is therefore written even when its flag is clear, as in SECOND(2, 3).
    if (single && (SECOND == type) && in_data.m_hasSecondsPrecision)
    {
        text +=
            "(" + std::to_string(in_data.m_leadingPrecision) + ", " + std::to_string(in_data.m_secondsPrecision) + ")";
    }
    else if (in_data.m_hasLeadingPrecision)
    {
        text += "(" + std::to_string(in_data.m_leadingPrecision) + ")";
    }
    if (!single)
    {
        text += std::string(" TO ") + INTERVAL_LAST[type];
        if (in_data.m_hasSecondsPrecision)
        {
            text += "(" + std::to_string(in_data.m_secondsPrecision) + ")";
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    const std::string text = input.Rest();
    IntervalParserFacade facade;
    IntervalData data;
    bool parsed = false;
    try
    {
        parsed = facade.Parse(IntervalTextSpan(text.data(), text.size()), data);
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, text);
        return 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
    // A pair of fields that makes no interval (YEAR TO DAY) parses with an
    // invalid type, which its users refuse.
    if (!parsed || (INVALIDINTERVALTYPE == data.m_intervalType))
    {
        return 0;
    }
    DocodbcFuzz::Check((data.m_intervalType >= MONTH) && (data.m_intervalType <= MINUTE_TO_SECOND) &&
                           data.m_intervalValue.has_value(),
                       "a parsed literal has a type and a value", Describe(data));
    const std::string before = Describe(data);
    const std::string canonical = Canonical(data);
    IntervalParserFacade again;
    IntervalData reread;
    // This parse stands outside the try block: text built from an accepted literal has no excuse
    // to be refused, so an exception here ends the run as a failure.
    DocodbcFuzz::Check(again.Parse(IntervalTextSpan(canonical.data(), canonical.size()), reread),
                       "the canonical form parses", canonical);
    DocodbcFuzz::Check(before == Describe(reread), "the canonical form reads back",
                       before + "\n" + canonical + "\n" + Describe(reread));
    return 0;
}
