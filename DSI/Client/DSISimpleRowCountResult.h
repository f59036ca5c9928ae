// A row-count result with a stored count; the all-ones count is unknown.
#pragma once

#include "DSI/Client/DSIRowCountResult.h"

namespace Tolva {
namespace DSI {

class DSISimpleRowCountResult : public DSIRowCountResult
{
public:
    explicit DSISimpleRowCountResult(tolva_unsigned_native in_rowCount);
    DSISimpleRowCountResult(tolva_uint64 in_rowCount, bool in_rowCountIsKnown);

    bool HasRowCount() override;
    using DSIRowCountResult::GetRowCount;
    // False, out untouched, when the count is unknown.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    // The all-ones count makes it unknown.
    virtual void SetRowCount(tolva_unsigned_native in_rowCount);
    virtual void SetRowCount(tolva_uint64 in_rowCount, bool in_rowCountIsKnown);

private:
    tolva_uint64 m_rowCount;
    bool m_rowCountIsKnown;
};

} // namespace DSI
} // namespace Tolva
