// The base of the OLE DB schema-rowset adapters: it owns the wrapped
// catalog result and forwards the cursor to it; an adapter gives some
// columns OLE DB types and names and converts their values.
#pragma once

#include "DSI/IResult.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {

class SchemaResultAdapter : public IResult
{
public:
    // InvalidOperationException "FuncNotSupported".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_bulkProcessors) override;
    void CloseCursor() override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    using IResult::RetrieveData;
    ICellmark* MarkCell(tolva_uint16 in_column) override;
    ResultType GetResultType() override;
    bool HasRowCount() override;
    using IResult::GetRowCount;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;
    void SetCursorType(DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;

    // Once, before any other call; a failure leaves the adapter unusable and
    // the result is destroyed with it.
    virtual void TakeResult(AutoPtr<IResult> in_result) = 0;

protected:
    SchemaResultAdapter() {}

    AutoPtr<IResult> m_metadataResult;
};

} // namespace DSI
} // namespace Tolva
