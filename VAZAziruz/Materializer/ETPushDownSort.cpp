/*
 * Holds a requested row order, with or without a row limit, and checks the order a subtree reports
 * against it. SetPushedDownSort accepts one report, and WasFullyPushedDown then compares that
 * stored order with the request. Both rely on AreEqual, which matches a key by column and
 * direction.
 */
#include "VAZAziruz/Materializer/ETPushDownSort.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_PUSH_DOWN_SORT_UNIT = "Materializer/ETPushDownSort";

} // namespace

ETPushDownSort::ETPushDownSort(const std::vector<SESortSpec>& in_sortSpecs, bool in_canTakeAdvantageOfTotalSort,
                               bool in_canPushDownSortPrefix)
    : m_sortSpecs(in_sortSpecs), m_canTakeAdvantageOfTotalSort(in_canTakeAdvantageOfTotalSort),
      m_canPushDownSortPrefix(in_canPushDownSortPrefix), m_hasTopRowCount(false),
      m_topRowCount(std::numeric_limits<tolva_uint64>::max())
{
    if (m_sortSpecs.empty())
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_SORT_UNIT);
    }
}

ETPushDownSort::ETPushDownSort(const std::vector<SESortSpec>& in_sortSpecs, tolva_uint64 in_topRowCount,
                               bool in_canTakeAdvantageOfTotalSort, bool in_canPushDownSortPrefix)
    : m_sortSpecs(in_sortSpecs), m_canTakeAdvantageOfTotalSort(in_canTakeAdvantageOfTotalSort),
      m_canPushDownSortPrefix(in_canPushDownSortPrefix), m_hasTopRowCount(true), m_topRowCount(in_topRowCount)
{
    if (m_sortSpecs.empty())
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_SORT_UNIT);
    }
}

// out_rowCount is left untouched when the result is false, so a caller must test the result before
// reading the value.
bool ETPushDownSort::GetTopRowCount(tolva_uint64& out_rowCount) const
{
    if (!m_hasTopRowCount)
    {
        return false;
    }
    out_rowCount = m_topRowCount;
    return true;
}

bool ETPushDownSort::IsPrefix(const std::vector<SESortSpec>& in_prefix, const std::vector<SESortSpec>& in_specs)
{
    // Besides deciding the result, this keeps in_specs[i] in range in the loop below.
    if (in_prefix.size() > in_specs.size())
    {
        return false;
    }
    for (size_t i = 0; i < in_prefix.size(); ++i)
    {
        if (!AreEqual(in_prefix[i], in_specs[i]))
        {
            return false;
        }
    }
    return true;
}

void ETPushDownSort::SetPushedDownSort(const std::vector<SESortSpec>& in_sortSpecs)
{
    if (!m_pushedDownSort.IsNull())
    {
        SETHROW_INVALID_OPR(ET_PUSH_DOWN_SORT_UNIT, "SetPushedDownSort");
    }
    if (in_sortSpecs.empty())
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_SORT_UNIT);
    }
    // With prefixes allowed, only the first key must match: for a request (a, b), a report of (a,
    // c) is accepted, yet WasFullyPushedDown stays false. Without them, (a) is refused and (a, b,
    // c) accepted. Index 0 exists on both sides because empty orders have already thrown.
    if (m_canPushDownSortPrefix)
    {
        if (!AreEqual(in_sortSpecs[0], m_sortSpecs[0]))
        {
            SETHROW_INVALID_ARG(ET_PUSH_DOWN_SORT_UNIT);
        }
    }
    else if (!IsPrefix(m_sortSpecs, in_sortSpecs))
    {
        SETHROW_INVALID_ARG(ET_PUSH_DOWN_SORT_UNIT);
    }
    // Stored only after the checks, so a refused report leaves the sort unset and a later valid
    // one can still be recorded.
    m_pushedDownSort = new std::vector<SESortSpec>(in_sortSpecs);
}

bool ETPushDownSort::WasFullyPushedDown() const
{
    return !m_pushedDownSort.IsNull() && IsPrefix(m_sortSpecs, *m_pushedDownSort);
}
