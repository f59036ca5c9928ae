// The builder of any query form.
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Relational/AEJoinedTableBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AENativeRelationExprBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AEQuerySpecBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AESetOperationBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AETableConstructorListBuilder.h"
#include "VAZAziruz/AEBuilder/Statement/AEQueryBuilder.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Statement/AEWithClause.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_RELATIONAL_BUILDER_UNIT[] = "AEBuilder/Relational/AERelationalExprBuilder";

} // namespace

AERelationalExprBuilder::AERelationalExprBuilder(SharedPtr<AEQueryScope> in_queryScope, bool in_createNewScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope), m_createNewScope(in_createNewScope), m_isQueryCorrelated(false)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_RELATIONAL_BUILDER_UNIT);
    }
}

// With m_createNewScope set, each call makes another child scope. Callers therefore call it once
// and keep the result, since the correlation flag has to be read from the very scope the query was
// built in.
SharedPtr<AEQueryScope> AERelationalExprBuilder::ScopeToBuildIn() const
{
    return m_createNewScope ? AEQueryScope::CreateQueryScope(GetQueryScope()) : GetQueryScope();
}

// The parse kind selects the builder. m_isQueryCorrelated starts as false and is set by the
// branches that ask a scope or a nested builder for it.
void AERelationalExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_SELECT_STATEMENT:
        BuildSelectStatement(in_node);
        break;
    case PS_NT_SORTED_SELECT_STATEMENT:
        BuildSortedSelectStatement(in_node);
        break;
    case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
        BuildCommonTableExprScope(in_node);
        break;
    case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
        m_nodePtr = AEQueryBuilder::BuildTopLevelSelectStatement(*in_node, ScopeToBuildIn());
        break;
    case PS_NT_TABLE_VALUE_LIST:
    {
        // A VALUES list is built in the builder's own scope, whatever m_createNewScope says.
        AETableConstructorListBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_NATIVE_QUERY:
        BuildNativeQuery(in_node);
        break;
    case PS_NT_UNION:
    case PS_NT_UNION_ALL:
    case PS_NT_EXCEPT:
    case PS_NT_EXCEPT_ALL:
    case PS_NT_INTERSECT:
    case PS_NT_INTERSECT_ALL:
    {
        // The flag has to be set before the operands are built: the first operand then shares this
        // scope, and its AEQuerySpecBuilder reads the flag to refuse hidden sort items and to keep
        // its own limit. With a new scope the first operand gets a child scope instead, and this
        // one is left unmarked.
        if (!m_createNewScope)
        {
            // The scope's ORDER BY applies to the set operation.
            GetQueryScope()->SetHasSetOperation(true);
        }
        AESetOperationBuilder builder(GetQueryScope(), m_createNewScope);
        m_nodePtr = builder.Build(in_node);
        m_isQueryCorrelated = builder.IsQueryCorrelated();
        break;
    }
    case PS_NT_CROSS_JOIN:
    case PS_NT_INNER_JOIN:
    case PS_NT_LEFT_OUTER_JOIN:
    case PS_NT_OUTER_JOIN:
    case PS_NT_FULL_OUTER_JOIN:
    case PS_NT_OUTER_JOIN_VT:
    {
        // A joined table as an operand of a set operation: every column of
        // the join, as its own query.
        SharedPtr<AEQueryScope> scope(ScopeToBuildIn());
        AEJoinedTableBuilder builder(scope);
        m_nodePtr = builder.Build(in_node);
        m_isQueryCorrelated = scope->IsQueryCorrelated();
        break;
    }
    default:
        SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
    }
}

// The scope is held in a local variable because the correlation is known only once Build has gone
// through the whole query.
void AERelationalExprBuilder::BuildSelectStatement(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_SELECT_STATEMENT == in_node->GetNonTerminalType());
    SharedPtr<AEQueryScope> scope(ScopeToBuildIn());
    AEQuerySpecBuilder builder(scope);
    m_nodePtr = builder.Build(in_node);
    m_isQueryCorrelated = scope->IsQueryCorrelated();
}

void AERelationalExprBuilder::BuildNativeQuery(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_NATIVE_QUERY == in_node->GetNonTerminalType());
    SharedPtr<AEQueryScope> scope(ScopeToBuildIn());
    AENativeRelationExprBuilder builder(scope);
    m_nodePtr = builder.Build(in_node);
    m_isQueryCorrelated = scope->IsQueryCorrelated();
}

// This handles a sub-query with its own ORDER BY. The sort list travels through the scope to
// AEQuerySpecBuilder, which binds the keys and leaves the limit alone; the limit and the bound
// keys then meet again in the top-N sort node made here.
void AERelationalExprBuilder::BuildSortedSelectStatement(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_SORTED_SELECT_STATEMENT == in_node->GetNonTerminalType());
    if (2 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
    }
    PSParseNode* sorted = GetChildOf(in_node, 0);
    // A child that is no parent node is a malformed tree, while a parent of another kind, such as
    // a set operation, is valid syntax and gets the SQL error below.
    if (PS_DT_PARENT != sorted->GetDataType())
    {
        SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
    }
    PSNonTerminalParseNode* select = GetNonTerminalChild(in_node, 0, PS_NT_SELECT_STATEMENT);
    // An ORDER BY is accepted in a sub-query only together with TOP or LIMIT;
    // a set operation or a table value list has neither.
    if ((nullptr == select) || IsNull(GetChildOf(select, 1)))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ORDER_BY_IN_SUBQUERY_WITHOUT_TOP)));
    }
    // A new scope is made even when m_createNewScope is false, because the sort list and the ORDER
    // BY flag set below must not reach the queries around this one.
    SharedPtr<AEQueryScope> scope(AEQueryScope::CreateQueryScope(GetQueryScope()));
    PSNonTerminalParseNode* orderBy = GetNonTerminalChild(in_node, 1, PS_NT_ORDER_BY);
    if ((nullptr == orderBy) || (1 != orderBy->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
    }
    scope->SetPtSortSpecList(GetChildOf(orderBy, 0));
    // Seeing this flag, ProcessSelectLimit adds no TOP node. Otherwise the rows would be cut
    // before they are sorted.
    scope->SetHasOrderBy(true);
    // With false the query is built in this very scope. A child scope would not carry the sort
    // list set above, and the sort specs would not end up where BuildTopNSortNode is given them.
    AERelationalExprBuilder builder(scope, false);
    AutoPtr<AERelationalExpr> query(builder.Build(select));
    m_isQueryCorrelated = scope->IsQueryCorrelated();
    m_nodePtr = AutoPtr<AERelationalExpr>(
        BuildTopNSortNode(GetChildOf(select, 1)->GetAsNonTerminalParseNode(), query, scope).Detach());
}

// The definitions are built in the order written, then the body, all below one WITH scope. The
// children, from 0, are the definition list, the body and an optional RECURSIVE flag. The result
// counts as correlated as soon as one definition or the body is.
void AERelationalExprBuilder::BuildCommonTableExprScope(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE == in_node->GetNonTerminalType());
    if ((3 != in_node->GetChildCount()) || (nullptr == GetNonTerminalChild(in_node, 0, PS_NT_WITH_CLAUSE_LIST)))
    {
        SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
    }
    PSParseNode* recursive = GetChildOf(in_node, 2);
    if (!IsNull(recursive))
    {
        if ((PS_DT_FLAG == recursive->GetDataType()) && (PS_FLAG_RECURSIVE == recursive->GetFlagValue()))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_RECURSIVE_WITH_CLAUSE_NOT_SUPP)));
        }
        SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
    }
    // The clause is owned here until the scope node takes it; the WITH scope gets a plain pointer.
    AutoPtr<AEWithClause> withClause(new AEWithClause());
    SharedPtr<AEQueryScope> withScope(AEQueryScope::CreateQueryScope(GetQueryScope()));
    // Names resolved in the WITH scope or below it find the definitions
    // added so far: each sees those before it, not itself.
    withScope->SetWithClause(withClause.Get());
    PSParseNode* list = GetChildOf(in_node, 0);
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        PSParseNode* element = GetChildOf(list, i);
        // The children of a definition are its query, its name, an optional column name list and
        // an optional SEARCH or CYCLE clause.
        if ((PS_DT_PARENT != element->GetDataType()) ||
            (PS_NT_COMMON_TABLE_EXPRESSION != element->GetNonTerminalType()) || (4 != element->GetChildCount()) ||
            (PS_DT_IDENTIFIER != GetChildOf(element, 1)->GetDataType()))
        {
            SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
        }
        PSParseNode* searchOrCycle = GetChildOf(element, 3);
        if (!IsNull(searchOrCycle))
        {
            if ((PS_DT_PARENT == searchOrCycle->GetDataType()) &&
                (PS_NT_SEARCH_OR_CYCLE_CLAUSE == searchOrCycle->GetNonTerminalType()))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_SEARCH_OR_CYCLE_WITHOUT_REC)));
            }
            SETHROW_INVALID_PT(AE_RELATIONAL_BUILDER_UNIT);
        }
        // Each definition gets its own child of the WITH scope, so the tables and clause state of
        // one do not mix with those of another or of the body.
        AERelationalExprBuilder queryBuilder(withScope, true);
        AutoPtr<AERelationalExpr> query(queryBuilder.Build(GetChildOf(element, 0)));
        AutoPtr<AENamedRelationalExpr> definition(new AESubQuery(query, GetChildOf(element, 1)->ToString(),
                                                                 queryBuilder.IsQueryCorrelated(),
                                                                 AESubQuery::NO_CLAUSE));
        PSParseNode* columnNames = GetChildOf(element, 2);
        if (!IsNull(columnNames))
        {
            // The names are replaced before the definition joins the clause, so later definitions
            // and the body see the names from the list, as in WITH t(x) AS (SELECT a ...), where
            // the column is x.
            definition->OverrideColumnNames(
                GetIdentifierList(columnNames, PS_NT_COLUMN_NAME_LIST, AE_RELATIONAL_BUILDER_UNIT));
        }
        if (queryBuilder.IsQueryCorrelated())
        {
            m_isQueryCorrelated = true;
        }
        // Adding comes last in the round. In WITH a AS (...), b AS (...), the query of b finds a,
        // and the query of a finds neither.
        withClause->AddCommonTableExpression(definition);
    }
    // The body is built directly in the WITH scope, which is why the clause must stay set there
    // until Build has returned.
    AERelationalExprBuilder bodyBuilder(withScope, false);
    AutoPtr<AERelationalExpr> body(bodyBuilder.Build(GetChildOf(in_node, 1)));
    const tolva_int32 scopeId = withScope->GetContext()->GenerateCommonTableExprScopeID();
    // The scope node owns the clause from here on; the WITH scope no longer
    // refers to it.
    withScope->SetWithClause(nullptr);
    m_nodePtr = AutoPtr<AERelationalExpr>(
        new AECommonTableExprScope(withClause, body, static_cast<tolva_uint32>(scopeId)));
    // The flag is only ever raised here, so a correlated definition is not forgotten when the body
    // is uncorrelated.
    if (bodyBuilder.IsQueryCorrelated())
    {
        m_isQueryCorrelated = true;
    }
}
