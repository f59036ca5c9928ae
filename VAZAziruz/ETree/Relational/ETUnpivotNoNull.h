// UNPIVOT with EXCLUDE NULLS: the (row, group) pairs whose measures are
// all non-NULL. The cells of a kept row are read once, whole, into a cache
// (long values are read again from the operand), so that a value is never
// cut at the retrieval chunk size.
#pragma once

#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/Relational/ETUnpivot.h"

namespace Tolva {
namespace VAZAziruz {

class ETUnpivotNoNull : public ETUnpivot
{
public:
    ETUnpivotNoNull(Support::AutoPtr<ETRelationalExpr> in_operand,
                    Support::AutoPtr<ETUnpivotGroupDefinitionList> in_groups, const AEUnpivot& in_node);
    ~ETUnpivotNoNull() override;

    // The pairs kept are not known before they are read.
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool DoMove(const ETMoveRequest& in_request) override;

private:
    // Reads the current pair's cells into the cache; false as soon as a
    // measure is NULL.
    bool ShouldKeepRow();

    Support::AutoVector<ETDataRequest> m_cachedRow;
    std::vector<bool> m_isCellCached;
};

} // namespace VAZAziruz
} // namespace Tolva
