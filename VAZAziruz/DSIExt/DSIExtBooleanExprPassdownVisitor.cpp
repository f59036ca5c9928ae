// The dispatch of a boolean node to its handler operation.
#include "VAZAziruz/DSIExt/DSIExtBooleanExprPassdownVisitor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractBooleanExprHandler.h"

namespace Tolva {
namespace VAZAziruz {

// Turns one call on a boolean node into a call of the handler operation for the node's concrete
// kind. Passdown has the node accept this visitor, the node calls back a Visit method, and that
// method leaves the handler's answer in m_result, which Passdown then returns. The handler is held
// as a plain pointer and is not deleted here, so it must outlive the visitor.
DSIExtBooleanExprPassdownVisitor::DSIExtBooleanExprPassdownVisitor(DSIExtAbstractBooleanExprHandler* in_handler)
    : m_handler(in_handler), m_result(false)
{
    TOLVA_ASSERT(m_handler);
}

bool DSIExtBooleanExprPassdownVisitor::Passdown(AEBooleanExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Cleared on each call, so an answer kept from an earlier node cannot come back for this one.
    m_result = false;
    in_node->AcceptVisitor(*this);
    return m_result;
}

#define DSIEXT_BOOLEAN_VISIT(name)                                                                          \
    void DSIExtBooleanExprPassdownVisitor::Visit##name(AE##name* in_node)                                  \
    {                                                                                                       \
        m_result = m_handler->Passdown##name(in_node);                                                      \
    }
DSIEXT_BOOLEAN_VISIT(And)
DSIEXT_BOOLEAN_VISIT(BooleanTrue)
DSIEXT_BOOLEAN_VISIT(Comparison)
DSIEXT_BOOLEAN_VISIT(ExistsPredicate)
DSIEXT_BOOLEAN_VISIT(InPredicate)
DSIEXT_BOOLEAN_VISIT(LikePredicate)
DSIEXT_BOOLEAN_VISIT(Not)
DSIEXT_BOOLEAN_VISIT(NullPredicate)
DSIEXT_BOOLEAN_VISIT(Or)
DSIEXT_BOOLEAN_VISIT(QuantifiedComparison)
#undef DSIEXT_BOOLEAN_VISIT

} // namespace VAZAziruz
} // namespace Tolva
