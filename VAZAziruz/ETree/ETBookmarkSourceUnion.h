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
    // An input out of comparator order is sorted first (in_compress: the
    // sort's swap files are compressed).
    ETBookmarkSourceUnion(Support::AutoPtr<ETBookmarkSource> in_first, Support::AutoPtr<ETBookmarkSource> in_second,
                          const DSIExtExecutorContext& in_context, bool in_compress)
        : ETBookmarkSourceSetOperation(in_first, in_second, in_context, in_compress)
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
