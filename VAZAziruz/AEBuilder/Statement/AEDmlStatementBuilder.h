// The builder of the statements that change data: INSERT (VALUES, a query
// or DEFAULT VALUES), searched UPDATE and DELETE, UPSERT, MERGE and the
// return escape that reports the rows an INSERT, UPDATE or DELETE changed.
// Every statement is refused on a read-only connection before a table is
// opened, and its shape is checked before a name is resolved; the written
// table is opened for writing, every other table for reading.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilderBase.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"

#include <set>

namespace Tolva {
namespace VAZAziruz {

class AEDmlStatementBuilder : public AEStatementBuilderBase
{
public:
    // Shows a caller the scope in which a statement's target was registered
    // once the statement is built.
    class IUseQueryScope
    {
    public:
        virtual ~IUseQueryScope() {}
        virtual void Use(Support::SharedPtr<AEQueryScope> in_queryScope) = 0;
    };

    explicit AEDmlStatementBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildInsert(PSNonTerminalParseNode* in_node, IUseQueryScope* in_useQueryScope);
    void BuildUpdate(PSNonTerminalParseNode* in_node, IUseQueryScope* in_useQueryScope);
    void BuildDelete(PSNonTerminalParseNode* in_node, IUseQueryScope* in_useQueryScope);
    void BuildUpsert(PSNonTerminalParseNode* in_node);
    void BuildMerge(PSNonTerminalParseNode& in_node);
    void BuildModifiedRows(PSNonTerminalParseNode& in_node);
    // The columns and values of WHEN NOT MATCHED (none for a placeholder).
    void BuildWhenNotMatchedClause(PSParseNode& in_node, Support::SharedPtr<AEQueryScope> in_targetScope,
                                   Support::SharedPtr<AEQueryScope> in_statementScope, AETable& in_target,
                                   Support::AutoPtr<AEValueList>& io_insertColumns,
                                   Support::AutoPtr<AEValueList>& io_insertValues);

    // The read-only check of the connection for in_operation.
    void CheckReadOnly(const Support::tolva_wstring& in_operation) const;
    // A new top-level scope that opens its tables for writing.
    Support::SharedPtr<AEQueryScope> CreateStatementScope() const;
    // The written table of a PS_NT_TABLE_NAME, registered in the scope
    // under its name.
    Support::AutoPtr<AETable> BuildTarget(PSParseNode* in_tableName, Support::SharedPtr<AEQueryScope> in_scope);
    // The MERGE target, registered under its correlation name when it has
    // one, marked as updated in every column.
    Support::AutoPtr<AETable> BuildTargetTable(PSNonTerminalParseNode& in_node,
                                               Support::SharedPtr<AEQueryScope> in_scope);
    // The condition of an optional WHERE clause, TRUE without one.
    Support::AutoPtr<AEBooleanExpr> BuildSearchCondition(PSParseNode* in_where,
                                                         Support::SharedPtr<AEQueryScope> in_scope);
    // The columns a column-name list names, resolved in the scope (empty
    // for a placeholder); an entry that is no identifier throws
    // SEInvalidParseTreeException.
    static Support::AutoPtr<AEValueList> BuildColumnList(PSParseNode& in_node,
                                                         Support::SharedPtr<AEQueryScope> in_scope);
    // The column numbers the SET clauses write, each once.
    static std::set<tolva_uint16> UpdatedColumns(const AESetClauseList& in_setClauses);
    // SET targets resolve in in_columnScope, values in in_valueScope; an
    // empty list throws SEInvalidParseTreeException, a column set twice
    // raises "DuplicatedUpdateColumnName".
    Support::AutoPtr<AESetClauseList> BuildSetClauseList(PSParseNode& in_node,
                                                         Support::SharedPtr<AEQueryScope> in_columnScope,
                                                         Support::SharedPtr<AEQueryScope> in_valueScope);
};

} // namespace VAZAziruz
} // namespace Tolva
