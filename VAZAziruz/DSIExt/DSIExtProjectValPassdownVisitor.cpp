// The dispatch of a SELECT-list item to its projection operation.
#include "VAZAziruz/DSIExt/DSIExtProjectValPassdownVisitor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/Value/AEAdd.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECustomScalarFn.h"
#include "VAZAziruz/AETree/Value/AEDivide.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEMultiply.h"
#include "VAZAziruz/AETree/Value/AENativeValueExpr.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/AETree/Value/AENull.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AESimpleCase.h"
#include "VAZAziruz/AETree/Value/AESubtract.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractProjectionHandler.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// The name an enclosing AS gives the node; null without one. The string
// lives in out_alias.
const Support::tolva_wstring* AliasOf(AEValueExpr* in_node, Support::tolva_wstring& out_alias)
{
    // Only the direct parent counts. In "a + 1 AS x" the addition gets the name x, while the
    // column a, whose parent is the addition, gets null.
    AENode* parent = in_node->GetParent();
    if ((nullptr == parent) || (AE_NT_VX_RENAME != parent->GetNodeType()))
    {
        return nullptr;
    }
    parent->GetAsValueExpr()->GetName(out_alias);
    return &out_alias;
}

} // namespace

// The handler is kept without ownership. Nested visitors are built on the same handler, so they
// share its column map and output numbering while each keeps its own m_result.
DSIExtProjectValPassdownVisitor::DSIExtProjectValPassdownVisitor(DSIExtAbstractProjectionHandler* in_handler)
    : m_handler(in_handler), m_result(false)
{
    TOLVA_ASSERT(m_handler);
}

// Returns whether the whole item was taken. m_result is cleared first, so a node whose visit
// method does nothing counts as refused. After a refusal the columns beneath are offered one by
// one, yet the answer stays false because the item itself still has to be computed from them.
bool DSIExtProjectValPassdownVisitor::Passdown(AEValueExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    m_result = false;
    in_node->AcceptVisitor(*this);
    if (!m_result)
    {
        PassdownAllColumns(in_node);
    }
    return m_result;
}

// Offers the table columns a refused expression needs. If "a + b" is refused and a is already
// mapped, only b is passed on.
void DSIExtProjectValPassdownVisitor::PassdownAllColumns(AEValueExpr* in_node)
{
    // A refused column has no smaller part to offer, and returning here keeps Passdown from being
    // repeated on the same node.
    if (AE_NT_VX_COLUMN == in_node->GetNodeType())
    {
        return;
    }
    for (AETreeWalker walker(in_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "nextNode");
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        DSIExtColumnRef ref;
        AEValueExpr* column = node->GetAsValueExpr();
        // The map check prevents duplicates: in "a * a" the first visit records the column and the
        // second is skipped.
        if (GetTableColRef(column, ref) && (0 == m_handler->m_columnMap.count(ref.m_colIndex)))
        {
            // A separate visitor is used so that an accepted column does not turn this visitor's
            // m_result true.
            DSIExtProjectValPassdownVisitor(m_handler).Passdown(column);
        }
    }
}

// Defines one visit method per node type, each leaving the decision to the matching handler
// method. The alias is a local string, so the pointer given to the handler is valid only during
// that call.
#define DSIEXT_PROJECT_VISIT(name) DSIEXT_PROJECT_VISIT_OF(name, AE##name)
#define DSIEXT_PROJECT_VISIT_OF(name, cls)                                                                 \
    void DSIExtProjectValPassdownVisitor::Visit##name(cls* in_node)                                       \
    {                                                                                                       \
        Support::tolva_wstring alias;                                                                       \
        m_result = m_handler->Passdown##name(in_node, AliasOf(in_node, alias));                             \
    }
DSIEXT_PROJECT_VISIT(Add)
DSIEXT_PROJECT_VISIT_OF(BooleanValue, AEBooleanValueExpr)
DSIEXT_PROJECT_VISIT(CountStarAggrFunction)
DSIEXT_PROJECT_VISIT(CustomScalarFn)
DSIEXT_PROJECT_VISIT(Divide)
DSIEXT_PROJECT_VISIT(IntervalLiteral)
DSIEXT_PROJECT_VISIT(Literal)
DSIEXT_PROJECT_VISIT(Multiply)
DSIEXT_PROJECT_VISIT(NativeValueExpr)
DSIEXT_PROJECT_VISIT(Negate)
DSIEXT_PROJECT_VISIT(Null)
DSIEXT_PROJECT_VISIT(ScalarFn)
DSIEXT_PROJECT_VISIT(SearchedCase)
DSIEXT_PROJECT_VISIT(SimpleCase)
DSIEXT_PROJECT_VISIT(Subtract)
DSIEXT_PROJECT_VISIT(ValueSubQuery)
#undef DSIEXT_PROJECT_VISIT
#undef DSIEXT_PROJECT_VISIT_OF

// A parameter whose value varies between the parameter sets of one
// execution is never offered.
void DSIExtProjectValPassdownVisitor::VisitParameter(AEParameter* in_node)
{
    if (!in_node->ValueVariesDuringExecution())
    {
        Support::tolva_wstring alias;
        m_result = m_handler->PassdownParameter(in_node, AliasOf(in_node, alias));
    }
}

// The name itself is not an operation. The operand is offered instead, and AliasOf finds the name
// through its parent.
void DSIExtProjectValPassdownVisitor::VisitRename(AERename* in_node)
{
    AEValueExpr* operand = in_node->GetOperand();
    TOLVA_ASSERT(operand);
    m_result = DSIExtProjectValPassdownVisitor(m_handler).Passdown(operand);
}

// Hands over a column and records its place in the output. The handler's return value is not
// consulted: a column that gets past the table check counts as accepted.
void DSIExtProjectValPassdownVisitor::VisitColumn(AEColumn* in_node)
{
    DSIExtColumnRef ref;
    const bool isTableColumn = GetTableColRef(in_node, ref);
    if (isTableColumn && (ref.m_table.Get() != m_handler->m_table.Get()))
    {
        // An outer reference to another table is not the handler's.
        return;
    }
    Support::tolva_wstring alias;
    m_handler->PassdownColumn(in_node, AliasOf(in_node, alias));
    // The number is taken after the handler's call, so during that call m_nextColumn still holds
    // this column's own position. With m_nextColumn at 2 and table column 5, the map gets 5 to 2,
    // the sources get 2 to 5, and the next output is 3.
    const tolva_uint16 output = m_handler->m_nextColumn++;
    if (isTableColumn)
    {
        // If a column is selected twice, the map keeps the later output, while m_outputSources has
        // an entry for both.
        m_handler->m_columnMap[ref.m_colIndex] = output;
        m_handler->m_outputSources[output] = ref.m_colIndex;
    }
    m_result = true;
}

// Node types without a visit method of their own leave m_result false, so Passdown treats them as
// refused and offers their columns.
void DSIExtProjectValPassdownVisitor::DefaultVisit(AENode*) {}

} // namespace VAZAziruz
} // namespace Tolva
