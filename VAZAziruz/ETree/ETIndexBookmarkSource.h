// The bookmarks of the table rows an index scan finds, optionally screened
// by a predicate over the index entries (a row passes only on true).
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/Boolean/ETScreeningPredicate.h"
#include "VAZAziruz/ETree/ETBookmarkSource.h"
#include "VAZAziruz/ETree/Relational/ETIndex.h"

namespace Tolva {
namespace VAZAziruz {

class ETIndexBookmarkSource : public ETBookmarkSource
{
public:
    // An index that cannot give table bookmarks throws
    // SEInvalidArgumentException; the screening predicate may be null.
    ETIndexBookmarkSource(Support::AutoPtr<ETIndex> in_index, Support::AutoPtr<ETScreeningPredicate> in_screening,
                          bool in_mustRespectOrder);
    ~ETIndexBookmarkSource() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INDEX_BOOKMARK_SOURCE; }
    size_t GetChildCount() const override { return m_screening.IsNull() ? 1 : 2; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETIndexBookmarkSource");
    }

    void Open() override;
    void Close() override;
    bool IsSorted() const override { return IsInBookmarkComparatorOrder(); }
    bool ResetStream() override;
    bool IsInBookmarkComparatorOrder() const override;
    bool MoveNext() override;
    bool MustRespectOrder() const override { return m_mustRespectOrder; }

private:
    Support::AutoPtr<ETIndex> m_index;
    bool m_mustRespectOrder;
    Support::AutoPtr<ETScreeningPredicate> m_screening;
};

} // namespace VAZAziruz
} // namespace Tolva
