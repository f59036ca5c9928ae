// The set-operation pass-down, one procedure for the three operations.
#include "VAZAziruz/AEOptimizer/AEPassdownSetOperations.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/IExceptHandler.h"
#include "VAZAziruz/DSIExt/IIntersectHandler.h"
#include "VAZAziruz/DSIExt/IUnionHandler.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Puts a set operation over two tables before its data-store handler and wraps the answer in a new
// table. Each Passdown method asks the factory for its own kind of handler and gives it, with the
// node, to this one template, which does the checks, the offer and the wrapping. Both operands
// must be tables before the call, which the visitor's PassdownOperands establishes. A null return
// means the operation was not taken, and the caller then leaves the node in the tree.
template <typename NodeT, typename HandlerT>
AutoPtr<AETable> PassdownSetOperation(NodeT* in_node, AutoPtr<HandlerT> in_handler)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetLeftOperand(), "in_node->GetLeftOperand()");
    TOLVA_ASSERT_AS(in_node->GetRightOperand(), "in_node->GetRightOperand()");
    TOLVA_ASSERT_AS(AE_NT_RX_TABLE == in_node->GetLeftOperand()->GetNodeType(),
                    "AE_NT_RX_TABLE == in_node->GetLeftOperand()->GetNodeType()");
    TOLVA_ASSERT_AS(AE_NT_RX_TABLE == in_node->GetRightOperand()->GetNodeType(),
                    "AE_NT_RX_TABLE == in_node->GetRightOperand()->GetNodeType()");
    // No handler from the factory and no result set from the handler end alike: the caller gets
    // null and need not tell them apart.
    if (in_handler.IsNull())
    {
        return AutoPtr<AETable>();
    }
    SharedPtr<DSIExtResultSet> result = in_handler->Passdown(in_node);
    if (result.IsNull())
    {
        return AutoPtr<AETable>();
    }
    // The default sort info claims no order for the rows, unlike a passed-down sort, which records
    // its kind and specs.
    return AutoPtr<AETable>(new AETable(result, in_node->GetLeftOperand()->GetAsTable(), SESortInfo()));
}

} // namespace

AEPassdownUnion::AEPassdownUnion(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "in_opHandlerFactory");
}

AutoPtr<AETable> AEPassdownUnion::Passdown(AEUnion* in_node)
{
    // The handler is made for this one call and owned by the template's parameter, so it is freed
    // whether or not the offer is taken.
    return PassdownSetOperation(in_node, m_opHandlerFactory->CreateUnionHandler());
}

AEPassdownIntersect::AEPassdownIntersect(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "in_opHandlerFactory");
}

AutoPtr<AETable> AEPassdownIntersect::Passdown(AEIntersect* in_node)
{
    return PassdownSetOperation(in_node, m_opHandlerFactory->CreateIntersectHandler());
}

AEPassdownExcept::AEPassdownExcept(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "in_opHandlerFactory");
}

AutoPtr<AETable> AEPassdownExcept::Passdown(AEExcept* in_node)
{
    return PassdownSetOperation(in_node, m_opHandlerFactory->CreateExceptHandler());
}
