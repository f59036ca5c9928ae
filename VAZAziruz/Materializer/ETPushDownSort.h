// A requested row order and the order a subtree reports it delivers. The
// request is fully satisfied when the delivered order begins with it.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/Materializer/IPushDownSort.h"

namespace Tolva {
namespace VAZAziruz {

class ETPushDownSort : public IPushDownSort
{
public:
    // An empty order throws SEInvalidArgumentException.
    ETPushDownSort(const std::vector<SESortSpec>& in_sortSpecs, bool in_canTakeAdvantageOfTotalSort,
                   bool in_canPushDownSortPrefix);
    ETPushDownSort(const std::vector<SESortSpec>& in_sortSpecs, tolva_uint64 in_topRowCount,
                   bool in_canTakeAdvantageOfTotalSort, bool in_canPushDownSortPrefix);

    bool CanPushDownSortPrefix() const override { return m_canPushDownSortPrefix; }
    bool CanTakeAdvantageOfTotalSort() const override { return m_canTakeAdvantageOfTotalSort; }
    const std::vector<SESortSpec>* GetPushedDownSort() const override { return m_pushedDownSort.Get(); }
    const std::vector<SESortSpec>& GetSortSpecs() const override { return m_sortSpecs; }
    bool GetTopRowCount(tolva_uint64& out_rowCount) const override;
    // A second report throws SEInvalidOperationException
    // ("SetPushedDownSort"); an empty order, or one that does not begin with
    // the request (only its first key when prefixes are allowed),
    // SEInvalidArgumentException.
    void SetPushedDownSort(const std::vector<SESortSpec>& in_sortSpecs) override;
    bool WasFullyPushedDown() const override;

    // Whether in_prefix is no longer than in_specs and equal to its start.
    static bool IsPrefix(const std::vector<SESortSpec>& in_prefix, const std::vector<SESortSpec>& in_specs);
    static bool AreEqual(const SESortSpec& in_left, const SESortSpec& in_right)
    {
        return (in_left.m_column == in_right.m_column) && (in_left.m_isAscending == in_right.m_isAscending);
    }

private:
    std::vector<SESortSpec> m_sortSpecs;
    Support::AutoPtr<std::vector<SESortSpec>> m_pushedDownSort;
    bool m_canTakeAdvantageOfTotalSort;
    bool m_canPushDownSortPrefix;
    bool m_hasTopRowCount;
    tolva_uint64 m_topRowCount;
};

} // namespace VAZAziruz
} // namespace Tolva
