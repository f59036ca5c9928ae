/*
 * Turns the clause list of a CASE into an AEValueList holding one when-clause node per child, in
 * child order. VisitNonTerminalParseNode picks the searched or the simple path by node type; that
 * path puts a new list in m_nodePtr and its item method appends to it, so the item methods need
 * the list to exist. The parts of a clause come from nested builders over the same query scope. A
 * node of the wrong kind or child count ends in SETHROW_INVALID_PT.
 */
#include "VAZAziruz/AEBuilder/Value/AEWhenClauseListBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"
#include "VAZAziruz/AETree/Value/AESimpleWhenClause.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_WHEN_LIST_UNIT[] = "AEBuilder/Value/AEWhenClauseListBuilder";

// The two children of a WHEN clause of in_type.
void AECheckWhenClause(PSParseNode* in_node, PSNonTerminalType in_type)
{
    TOLVA_ASSERT(in_node);
    // The data type is tested first, so a node that is no parent is turned away before its
    // non-terminal type is asked for. Two children make GetChild(0) and GetChild(1) valid for the
    // callers.
    if ((PS_DT_PARENT != in_node->GetDataType()) || (in_type != in_node->GetNonTerminalType()) ||
        (2 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_WHEN_LIST_UNIT);
    }
}

} // namespace

AEWhenClauseListBuilder::AEWhenClauseListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueList>(in_queryScope)
{
}

void AEWhenClauseListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_SEARCHED_WHEN_CLAUSE_LIST: BuildSearchedWhenClauseList(in_node); break;
    case PS_NT_SIMPLE_WHEN_CLAUSE_LIST: BuildSimpleWhenClauseList(in_node); break;
    default: SETHROW_INVALID_PT(AE_WHEN_LIST_UNIT);
    }
}

void AEWhenClauseListBuilder::BuildSearchedWhenClauseList(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_SEARCHED_WHEN_CLAUSE_LIST == in_node->GetNonTerminalType());
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_nodePtr);
    // Made before the loop because each item is appended to it; a node without children gives an
    // empty list, not null.
    m_nodePtr = AutoPtr<AEValueList>(new AEValueList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        BuildSearchedWhenClauseListItem(in_node->GetChild(i));
    }
}

void AEWhenClauseListBuilder::BuildSimpleWhenClauseList(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_SIMPLE_WHEN_CLAUSE_LIST == in_node->GetNonTerminalType());
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_nodePtr);
    m_nodePtr = AutoPtr<AEValueList>(new AEValueList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        BuildSimpleWhenClauseListItem(in_node->GetChild(i));
    }
}

void AEWhenClauseListBuilder::BuildSearchedWhenClauseListItem(PSParseNode* in_node)
{
    AECheckWhenClause(in_node, PS_NT_SEARCHED_WHEN_CLAUSE);
    AEBooleanExprBuilder conditionBuilder(GetQueryScope());
    AutoPtr<AEBooleanExpr> condition(conditionBuilder.Build(in_node->GetChild(0)));
    AEValueExprBuilder resultBuilder(GetQueryScope());
    SharedPtr<AEValueExpr> result(resultBuilder.Build(in_node->GetChild(1)));
    // The condition is moved into the clause, so the local must not be used after this.
    m_nodePtr->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), result)));
}

void AEWhenClauseListBuilder::BuildSimpleWhenClauseListItem(PSParseNode* in_node)
{
    AECheckWhenClause(in_node, PS_NT_SIMPLE_WHEN_CLAUSE);
    // One builder serves both parts in turn: for WHEN 1 THEN 'x' the comparand is 1 and the result
    // 'x'.
    AEValueExprBuilder builder(GetQueryScope());
    SharedPtr<AEValueExpr> comparand(builder.Build(in_node->GetChild(0)));
    SharedPtr<AEValueExpr> result(builder.Build(in_node->GetChild(1)));
    m_nodePtr->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(comparand, result)));
}
