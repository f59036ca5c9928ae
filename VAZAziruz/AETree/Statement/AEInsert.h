// INSERT ... VALUES and INSERT ... SELECT: the target table, the source
// relation and the target columns written in the statement (an empty list
// stands for every column of the target in table order). The node checks
// itself while it is made: the counts agree, each source column (each value
// of the rows of VALUES) converts to its target column, no column is named
// twice; DEFAULT values and numeric literals of table constructors in the
// source take the types of their target columns first.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AEInsert : public AEBinaryExprT<AERowCountStatement, AETable, AERelationalExpr>
{
public:
    // Takes the three trees. A null target, source, column list or context
    // throws SEInvalidArgumentException; the typing and the checks raise
    // their errors (InvalidNumberInsertValues, IncompatibleInsertType,
    // DuplicateInsertColumn), and no node results.
    AEInsert(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AEValueList> in_insertColumns,
             Support::AutoPtr<AERelationalExpr> in_source, DSIExtDataEngineContext* in_context);
    ~AEInsert() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator.
    AEInsert* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_INSERT; }
    Support::tolva_wstring GetLogString() const override;
    // 0 the target, 1 the source, 2 the column list while it is not empty.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The conversions again, and the children; the counts and duplicates
    // only on the first call.
    void Validate() override;
    AEInsert* GetAsInsert() override { return this; }
    const AEInsert* GetAsInsert() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    AETable* GetTargetTable() { return GetLeftOperand(); }
    const AETable* GetTargetTable() const { return GetLeftOperand(); }
    AERelationalExpr* GetSource() { return GetRightOperand(); }
    const AERelationalExpr* GetSource() const { return GetRightOperand(); }
    // Possibly empty; null only while taken.
    AEValueList* GetInsertColumns() const { return m_insertColumns.Get(); }
    // Null throws SEInvalidArgumentException, a list already held
    // SEInvalidOperationException naming SetInsertColumns.
    void SetInsertColumns(Support::AutoPtr<AEValueList> in_insertColumns);
    // Without a list throws SEInvalidOperationException naming
    // TakeInsertColumns.
    Support::AutoPtr<AEValueList> TakeInsertColumns();

    // Whether the target table occurs in the source (INSERT INTO t SELECT
    // ... FROM t): the source must then be read whole before writing.
    // Worked out on the first call.
    bool IsRecursive();

    // The value counts against the target columns.
    void ValidateNumberColumns();
    // The counts, then the types of DEFAULT values and literals of the
    // table constructors in the source.
    void UpdateDefaultAndLiteralMetadata();

private:
    AEInsert(const AEInsert& in_other);

    // The target column's type at each position.
    std::vector<Support::SqlTypeMetadata*> TargetTypes() const;
    // The conversion from source column j to a target column of in_target.
    void CheckConversion(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_target) const;
    // Each value of the rows of VALUES against its target column.
    void CheckInsertedRows();

    Support::AutoPtr<AEValueList> m_insertColumns;
    DSIExtDataEngineContext* m_dataEngineContext;
    bool m_isRecursiveChecked;
    bool m_isRecursive;
    bool m_isValidated;
};

} // namespace VAZAziruz
} // namespace Tolva
