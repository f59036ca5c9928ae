// MERGE INTO target USING source ON condition, with WHEN MATCHED THEN
// UPDATE SET ... (the SET list, empty without the clause) and WHEN NOT
// MATCHED THEN INSERT [(columns)] VALUES (...) (the values, empty without
// the clause). The node types the inserted values by their columns and
// checks the statement while it is made. The execution refuses MERGE.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEQuinaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"

namespace Tolva {
namespace VAZAziruz {

class ISupportedConversions;

class AEMerge : public AEQuinaryExprT<AERowCountStatement, AETable, AERelationalExpr, AEBooleanExpr, AESetClauseList,
                                      AEValueList>
{
public:
    // A null operand or column list throws SEInvalidArgumentException; the
    // checks raise InvalidNumberInsertValues, DuplicateInsertColumn,
    // NoMergeOperationSpecified or IncompatibleInsertType, and no node
    // results.
    AEMerge(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AERelationalExpr> in_source,
            Support::AutoPtr<AEBooleanExpr> in_onCondition, Support::AutoPtr<AESetClauseList> in_matchedSetClauses,
            Support::AutoPtr<AEValueList> in_insertColumnList, Support::AutoPtr<AEValueList> in_insertValues,
            ISupportedConversions& in_conversions);
    ~AEMerge() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The copy goes through the clone validator, which refuses MERGE.
    AEMerge* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_MERGE; }
    Support::tolva_wstring GetLogString() const override;
    // 0 target, 1 source, 2 condition, 3 SET list, then the insert column
    // list while it is not empty, then the insert values.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The checks, once; the children are not validated.
    void Validate() override;
    AEMerge* GetAsMerge() override { return this; }
    const AEMerge* GetAsMerge() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    bool HasWhenMatchedClause() const;
    bool HasWhenNotMatchedClause() const;

    AETable* GetTargetTable() { return GetFirstOperand(); }
    AERelationalExpr* GetSource() { return GetSecondOperand(); }
    // Null while taken.
    AEBooleanExpr* GetOnCondition() { return GetThirdOperand(); }
    AESetClauseList* GetMatchedSetClauses() { return GetFourthOperand(); }
    AEValueList* GetInsertValues() { return GetFifthOperand(); }
    // Possibly empty; null only while taken.
    AEValueList* GetInsertColumnList() { return m_insertColumnList.Get(); }
    const AEValueList* GetInsertColumnList() const { return m_insertColumnList.Get(); }
    // Null throws SEInvalidArgumentException, a list already held
    // SEInvalidOperationException naming SetInsertColumnList.
    void SetInsertColumnList(Support::AutoPtr<AEValueList> in_insertColumnList);
    // Without a list throws SEInvalidOperationException naming
    // TakeInsertColumnList.
    Support::AutoPtr<AEValueList> TakeInsertColumnList();

    // Whether the target occurs in the source; worked out on the first call.
    bool IsRecursive();

    // The counts of the inserted values and listed columns against the
    // target, and the duplicates of the column list.
    void ValidateNumberColumns();
    // The counts, that there is a WHEN clause, and the types of the
    // inserted values.
    void UpdateMetadataAndValidate();

private:
    AEMerge(const AEMerge& in_other);

    Support::AutoPtr<AEValueList> m_insertColumnList;
    ISupportedConversions* m_supportedConversions;
    bool m_isRecursiveChecked;
    bool m_isRecursive;
    bool m_isValidated;
};

} // namespace VAZAziruz
} // namespace Tolva
