// The bookmarks of either stream, each once, in comparator order (an OR of
// two indexable predicates).
#pragma once

#include "VAZAziruz/ETree/ETBookmarkSourceSetOperation.h"

namespace Tolva {
namespace VAZAziruz {

class ETBookmarkSourceUnion : public ETBookmarkSourceSetOperation
{
public:
    ETBookmarkSourceUnion(Support::AutoPtr<ETBookmarkSource> in_first, Support::AutoPtr<ETBookmarkSource> in_second)
        : ETBookmarkSourceSetOperation(in_first, in_second)
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_BOOKMARK_SOURCE_UNION; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETBookmarkSourceUnion");
    }
    bool MoveNext() override;
};

} // namespace VAZAziruz
} // namespace Tolva
