/*
 * Dispatches a conditional parse node by its non-terminal kind, checks its child count and builds
 * its parts with the value, boolean, row and when-clause builders, all over the same query scope.
 * The parts are then moved into one AESearchedCase or AESimpleCase, which is stored in m_nodePtr
 * as the result. The coercion handler comes from the scope's data engine context, so the scope and
 * its context must be in place before a visit. A node whose child count does not fit is refused
 * before any part of it is built.
 */
#include "VAZAziruz/AEBuilder/Value/AECaseExprBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEWhenClauseListBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"
#include "VAZAziruz/AETree/Value/AESimpleCase.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_CASE_BUILDER_UNIT[] = "AEBuilder/Value/AECaseExprBuilder";

// The non-terminal kind is asked for only once the node is known to be a parent. A null pointer
// gives false, so callers can pass the result of GetChild unchecked.
bool AEIsNonTerminalOf(const PSParseNode* in_node, PSNonTerminalType in_type)
{
    return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
           (in_type == in_node->GetNonTerminalType());
}

} // namespace

AECaseExprBuilder::AECaseExprBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueExpr, SharedPtr<AEValueExpr> >(in_queryScope)
{
}

ICoercionHandler* AECaseExprBuilder::GetCoercionHandler() const
{
    DSIExtDataEngineContext* context = GetQueryScope()->GetContext();
    TOLVA_ASSERT(context);
    return context->GetCustomBehaviorProvider()->GetCoercionHandler();
}

void AECaseExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(!GetQueryScope().IsNull());
    // Each branch either leaves its result in m_nodePtr or throws. A new conditional kind needs a
    // case here, or the default refuses it.
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_SEARCHED_CASE: BuildSearchedCase(in_node); break;
    case PS_NT_SIMPLE_CASE: BuildSimpleCase(in_node); break;
    case PS_NT_COALESCE: BuildCoalesce(in_node); break;
    case PS_NT_NULLIF: BuildNullIf(in_node); break;
    case PS_NT_IF: BuildIf(in_node); break;
    default: SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
}

SharedPtr<AEValueExpr> AECaseExprBuilder::BuildElse(PSParseNode* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("AEBuilder/AEBuilderBaseT");
    }
    // An ELSE that was not written arrives as a null parse node, not as a null pointer: the
    // pointer is refused above, while the node gives an empty result that the case node receives
    // as its ELSE.
    if (IsNull(in_node))
    {
        return SharedPtr<AEValueExpr>();
    }
    if (!AEIsNonTerminalOf(in_node, PS_NT_ELSE_CLAUSE) || (1 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    AEValueExprBuilder builder(GetQueryScope());
    return builder.Build(in_node->GetChild(0));
}

void AECaseExprBuilder::BuildSearchedCase(PSNonTerminalParseNode* in_node)
{
    // Child 0 holds the WHEN clauses and child 1 the ELSE slot. The slot exists even when no ELSE
    // was written, so the count is 2 either way.
    if (2 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    AEWhenClauseListBuilder listBuilder(GetQueryScope());
    AutoPtr<AEValueList> clauses(listBuilder.Build(in_node->GetChild(0)));
    SharedPtr<AEValueExpr> elseResult(BuildElse(in_node->GetChild(1)));
    m_nodePtr = SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), elseResult, GetCoercionHandler()));
}

void AECaseExprBuilder::BuildSimpleCase(PSNonTerminalParseNode* in_node)
{
    // The operand comes first here, so the WHEN clauses and the ELSE slot move to children 1 and
    // 2.
    if (3 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    AEValueExprBuilder operandBuilder(GetQueryScope());
    SharedPtr<AEValueExpr> operand(operandBuilder.Build(in_node->GetChild(0)));
    AEWhenClauseListBuilder listBuilder(GetQueryScope());
    AutoPtr<AEValueList> clauses(listBuilder.Build(in_node->GetChild(1)));
    SharedPtr<AEValueExpr> elseResult(BuildElse(in_node->GetChild(2)));
    m_nodePtr =
        SharedPtr<AEValueExpr>(new AESimpleCase(operand, std::move(clauses), elseResult, GetCoercionHandler()));
}

AutoPtr<AEValueList> AECaseExprBuilder::BuildArgumentRow(PSParseNode* in_node)
{
    // A row of two or more values, such as (a, b), is refused, since the shorthands test and
    // return single values.
    if (!AEIsNonTerminalOf(in_node, PS_NT_ROW_VALUE_LIST) || (1 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    AERowValueListBuilder builder(GetQueryScope());
    return builder.Build(in_node);
}

// Relies on BuildArgumentRow having accepted the same row before: neither the kind nor the child
// count is tested again, and child 0 is taken as the only value.
SharedPtr<AEValueExpr> AECaseExprBuilder::BuildArgumentAgain(PSParseNode* in_row)
{
    AEValueExprBuilder builder(GetQueryScope());
    return builder.Build(in_row->GetChild(0));
}

void AECaseExprBuilder::BuildCoalesce(PSNonTerminalParseNode* in_node)
{
    // COALESCE(x1, ..., xn) is CASE WHEN x1 IS NOT NULL THEN x1 ... END.
    if ((1 != in_node->GetChildCount()) || !AEIsNonTerminalOf(in_node->GetChild(0), PS_NT_COALESCE_LIST) ||
        (2 > in_node->GetChild(0)->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    PSParseNode* arguments = in_node->GetChild(0);
    AutoPtr<AEValueList> clauses(new AEValueList());
    // COALESCE(a, b, c) gives three clauses, tested in the order of the arguments. The last
    // argument gets a clause of its own too instead of becoming the ELSE.
    for (size_t i = 0; i < arguments->GetChildCount(); ++i)
    {
        AutoPtr<AEValueList> row(BuildArgumentRow(arguments->GetChild(i)));
        SharedPtr<AEValueExpr> argument(BuildArgumentAgain(arguments->GetChild(i)));
        // The row moves into the null test and cannot be used after this line, so the THEN result
        // is the second tree, built above.
        AutoPtr<AEBooleanExpr> isNotNull(new AENot(AutoPtr<AEBooleanExpr>(new AENullPredicate(std::move(row)))));
        clauses->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(isNotNull), argument)));
    }
    // The ELSE is left empty: when all arguments are null no clause matches, and a CASE without
    // ELSE yields NULL, which is also the result of COALESCE.
    m_nodePtr =
        SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), SharedPtr<AEValueExpr>(), GetCoercionHandler()));
}

void AECaseExprBuilder::BuildNullIf(PSNonTerminalParseNode* in_node)
{
    // NULLIF(a, b) is CASE WHEN a = b THEN NULL ELSE a END.
    if (2 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    // The first argument is needed as the left side of the comparison and as the ELSE result, so
    // it is built twice; the second is only compared, so it is built once.
    AutoPtr<AEValueList> left(BuildArgumentRow(in_node->GetChild(0)));
    AutoPtr<AEValueList> right(BuildArgumentRow(in_node->GetChild(1)));
    SharedPtr<AEValueExpr> argument(BuildArgumentAgain(in_node->GetChild(0)));
    // A comparison with null is not true, so the clause is then passed over: NULLIF(5, 5) gives
    // NULL, but NULLIF(5, NULL) gives 5 through the ELSE.
    AutoPtr<AEBooleanExpr> isEqual(
        new AEComparison(GetQueryScope()->GetContext(), SE_COMP_EQ, std::move(left), std::move(right)));
    AutoPtr<AEValueList> clauses(new AEValueList());
    clauses->AddNode(
        SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(isEqual), SharedPtr<AEValueExpr>(new AENull()))));
    m_nodePtr = SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), argument, GetCoercionHandler()));
}

void AECaseExprBuilder::BuildIf(PSNonTerminalParseNode* in_node)
{
    // IF(c, t, e) is CASE WHEN c THEN t ELSE e END.
    if (3 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_CASE_BUILDER_UNIT);
    }
    // The condition is a predicate and needs the boolean builder. Each of the three arguments is
    // used once, so none has to be built again as in the other two shorthands.
    AEBooleanExprBuilder conditionBuilder(GetQueryScope());
    AutoPtr<AEBooleanExpr> condition(conditionBuilder.Build(in_node->GetChild(0)));
    AEValueExprBuilder builder(GetQueryScope());
    SharedPtr<AEValueExpr> whenTrue(builder.Build(in_node->GetChild(1)));
    SharedPtr<AEValueExpr> otherwise(builder.Build(in_node->GetChild(2)));
    AutoPtr<AEValueList> clauses(new AEValueList());
    clauses->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), whenTrue)));
    m_nodePtr = SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), otherwise, GetCoercionHandler()));
}
