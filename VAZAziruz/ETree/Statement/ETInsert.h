// INSERT ... VALUES or ... SELECT reporting the rows inserted per parameter
// set; one batch spans all sets of an execution.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Statement/ETDMLStatementWrapper.h"
#include "VAZAziruz/ETree/Statement/ETDoInsert.h"

namespace Tolva {
namespace VAZAziruz {

class ETInsert : public ETDMLStatementWrapper<ETDoInsert>
{
public:
    // Takes the trees; the insert column list may be null. Errors as ETDoInsert's.
    ETInsert(Support::AutoPtr<ETTable> in_target, Support::AutoPtr<DSI::IColumns> in_columns,
             Support::AutoPtr<ETValueList> in_insertColumns, Support::AutoPtr<ETRelationalExpr> in_rowSource,
             Support::AutoPtr<ETMemoryManager> in_memoryManager, const DSI::CancelFlag& in_isCanceled);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INSERT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInsert"); }
    ETValueList* GetInsertColumns() const { return GetWork().GetInsertColumns(); }
};

} // namespace VAZAziruz
} // namespace Tolva
