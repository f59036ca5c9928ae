// A data-changing statement (INSERT, INSERT DEFAULT VALUES, searched
// DELETE, UPDATE or UPSERT) that hands back the listed columns of the rows
// it changed: child 0 the returned columns (references to columns of the
// statement's target table), child 1 the statement.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AETable;

class AEModifiedRows : public AEBinaryExprT<AEStatement, AEValueList, AERowCountStatement>
{
public:
    // A null operand, or a statement of another kind (MERGE, a query),
    // throws SEInvalidArgumentException; no node results.
    AEModifiedRows(Support::AutoPtr<AEValueList> in_returnedColumns, Support::AutoPtr<AERowCountStatement> in_statement);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The statement copied through its own Clone; the returned columns
    // read the copy's target table.
    AEModifiedRows* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_MODIFIEDROWS; }
    Support::tolva_wstring GetLogString() const override;
    AEModifiedRows* GetAsModifiedRows() override { return this; }
    const AEModifiedRows* GetAsModifiedRows() const override { return this; }
    // Code 0 and an empty description.
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    AEValueList* GetReturnedColumns() { return GetLeftOperand(); }
    AERowCountStatement* GetStatement() { return GetRightOperand(); }
    // The result set of the statement's target table; a statement of
    // another kind throws SEInvalidOperationException naming GetTargetTable.
    Support::SharedPtr<DSIExtResultSet> GetTargetTable() const;

    // The target-table position of each returned column, in order. The
    // list holds 1 to 65534 column references.
    static std::vector<tolva_uint16> ColumnsToIndices(AEValueList& in_columns);

private:
    AEModifiedRows(const AEModifiedRows& in_other);

    // The target node of a statement of the kinds wrapped; null otherwise.
    static const AETable* TargetOf(const AERowCountStatement& in_statement);
};

} // namespace VAZAziruz
} // namespace Tolva
