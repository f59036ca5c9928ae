// INSERT ... VALUES or ... SELECT handing back the listed columns of the
// rows it inserted: per parameter set, or, coalesced, for all sets at once.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Statement/ETDoInsert.h"
#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatementWrapper.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class ETInsertModifiedRows : public ETModifiedRowsStatementWrapper<ETDoInsert>
{
public:
    // The returned values are references to the target's columns.
    ETInsertModifiedRows(Support::AutoPtr<ETTable> in_target, Support::AutoPtr<DSI::IColumns> in_columns,
                         Support::AutoPtr<ETValueList> in_insertColumns, Support::AutoPtr<ETRelationalExpr> in_rowSource,
                         Support::AutoPtr<ETMemoryManager> in_memoryManager, const DSI::CancelFlag& in_isCanceled,
                         AEValueList& in_returnedValues, bool in_coalesce);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INSERT_MODIFIED_ROWS; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInsertModifiedRows"); }
};

} // namespace VAZAziruz
} // namespace Tolva
