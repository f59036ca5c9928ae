// A relation that data-changing statements write through: the row and batch
// operations of the data store's table.
#pragma once

#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETUpdatableRelationalExpr : public ETRelationalExpr
{
public:
    bool IsUpdatableRelationalExpr() const override { return true; }
    ETUpdatableRelationalExpr* GetAsUpdatableRelationalExpr() override { return this; }

    virtual void AppendRow() = 0;
    virtual void DeleteRow() = 0;
    // The rows the batch hands back, if any.
    virtual Support::AutoPtr<DSI::IResult> OnFinishDMLBatch() = 0;
    virtual void OnFinishRowUpdate() = 0;
    virtual void OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount,
                                 const std::vector<tolva_uint16>& in_columns) = 0;
    virtual void OnStartRowUpdate() = 0;
    // in_sqlData is null exactly when in_isDefault asks for the column's
    // default; true when the value did not fit the column.
    virtual bool WriteData(tolva_uint16 in_column, Support::SqlData* in_sqlData, tolva_signed_native in_offset,
                           bool in_isDefault) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
