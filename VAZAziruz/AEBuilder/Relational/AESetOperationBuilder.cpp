/*
 * Turns a UNION, EXCEPT or INTERSECT parse node, with or without ALL, into the matching relational
 * node. A table maps the parse kind to the node type, the ALL flag and the word for messages; both
 * the public test for set operations and the builder look kinds up there, so they agree on what a
 * set operation is. The builder has its two operands built by AERelationalExprBuilder, which in
 * turn comes back here for nested set operations, then validates the two select lists against each
 * other and creates the node.
 */
#include "VAZAziruz/AEBuilder/Relational/AESetOperationBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_SET_OPERATION_UNIT[] = "AEBuilder/Relational/AESetOperationBuilder";

// A set operation's parse kind: the node it builds, ALL, and the word the
// messages name it by.
struct AESetOperationKind
{
    PSNonTerminalType m_type;
    AENodeType m_node;
    bool m_isAll;
    const wchar_t* m_word;
};

// The plain and the ALL form of an operation share node type and word and differ in the flag. A
// new node type here also needs a case in VisitNonTerminalParseNode, where the default makes an
// intersection.
const AESetOperationKind AE_SET_OPERATION_KINDS[] = {
    {PS_NT_UNION, AE_NT_RX_UNION, false, L"UNION"},
    {PS_NT_UNION_ALL, AE_NT_RX_UNION, true, L"UNION"},
    {PS_NT_EXCEPT, AE_NT_RX_EXCEPT, false, L"EXCEPT"},
    {PS_NT_EXCEPT_ALL, AE_NT_RX_EXCEPT, true, L"EXCEPT"},
    {PS_NT_INTERSECT, AE_NT_RX_INTERSECT, false, L"INTERSECT"},
    {PS_NT_INTERSECT_ALL, AE_NT_RX_INTERSECT, true, L"INTERSECT"},
};

// Returns null for a kind that is no set operation, which IsSetOperationNode relies on.
const AESetOperationKind* AEFindSetOperationKind(PSNonTerminalType in_type)
{
    for (const AESetOperationKind& kind : AE_SET_OPERATION_KINDS)
    {
        if (kind.m_type == in_type)
        {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

bool Tolva::VAZAziruz::IsSetOperationNode(const PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    return nullptr != AEFindSetOperationKind(in_node->GetNonTerminalType());
}

AESetOperationBuilder::AESetOperationBuilder(SharedPtr<AEQueryScope> in_queryScope, bool in_createNewScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope), m_createNewScope(in_createNewScope), m_isQueryCorrelated(false)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_SET_OPERATION_UNIT);
    }
}

// The node must be one that IsSetOperationNode accepts; this is asserted, whereas a missing
// operand is reported as an invalid parse tree.
void AESetOperationBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const AESetOperationKind* kind = AEFindSetOperationKind(in_node->GetNonTerminalType());
    TOLVA_ASSERT_AS(kind, "IsSetOperationNode(in_node)");
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_SET_OPERATION_UNIT);
    }
    // The left operand follows the caller's choice: with false it is built in this scope, so an
    // ORDER BY held there is bound to the first operand's select list. The right operand gets a
    // scope of its own, which keeps its tables and sort state apart.
    AERelationalExprBuilder leftBuilder(GetQueryScope(), m_createNewScope);
    AutoPtr<AERelationalExpr> left(leftBuilder.Build(GetChildOf(in_node, 0)));
    AERelationalExprBuilder rightBuilder(GetQueryScope(), true);
    AutoPtr<AERelationalExpr> right(rightBuilder.Build(GetChildOf(in_node, 1)));
    m_isQueryCorrelated = leftBuilder.IsQueryCorrelated() || rightBuilder.IsQueryCorrelated();

    DSIExtCustomBehaviorProvider* provider = GetQueryScope()->GetContext()->GetCustomBehaviorProvider();
    TOLVA_ASSERT(provider);
    ISupportedConversions* conversions = provider->GetSupportedConversions();
    TOLVA_ASSERT(conversions);
    // Both operands must be complete by now, since their select lists are compared. Validating
    // before the node is made means the node is created just for lists that passed.
    AESemantics::ValidateSetOpSelLists(*conversions, *left, *right, tolva_wstring(kind->m_word));
    ICoercionHandler* handler = provider->GetCoercionHandler();
    TOLVA_ASSERT(handler);
    switch (kind->m_node)
    {
    case AE_NT_RX_UNION:
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEUnion(handler, left, right, kind->m_isAll));
        break;
    case AE_NT_RX_EXCEPT:
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEExcept(handler, left, right, kind->m_isAll));
        break;
    default:
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEIntersect(*handler, left, right, kind->m_isAll));
        break;
    }
}
