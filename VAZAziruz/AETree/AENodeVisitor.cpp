// Double dispatch over the node classes.
#include "VAZAziruz/AETree/AENodeVisitor.h"

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <type_traits>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// The visited node as a BaseT: every node class is a kind of its visit's base.
template <typename BaseT, typename T>
BaseT* AEVisitedAs(T* in_node)
{
    static_assert(std::is_base_of<BaseT, T>::value, "a node's visit forwards to one of its bases");
    return in_node;
}

template <typename T>
void AEForwardVisit(AENodeVisitor& io_visitor, T* in_node)
{
    io_visitor.DefaultVisit(AEVisitedAs<AENode>(in_node));
}

// CAST and CONVERT are scalar functions to a pass that does not tell them apart.
void AEForwardVisit(AENodeVisitor& io_visitor, AECastFn* in_node)
{
    io_visitor.VisitScalarFn(AEVisitedAs<AEScalarFn>(in_node));
}

} // namespace

AENodeVisitor::~AENodeVisitor()
{
}

#define AE_NODE_VISIT_DEFINITION(name, cls)                                                                 \
    void AENodeVisitor::Visit##name(cls* in_node)                                                           \
    {                                                                                                       \
        AEForwardVisit(*this, in_node);                                                                     \
    }
AE_NODE_VISIT_ROWS(AE_NODE_VISIT_DEFINITION)
#undef AE_NODE_VISIT_DEFINITION

void AENodeVisitor::DefaultVisit(AENode*)
{
    SETHROW_INVALID_OPR("AETree/AENodeVisitor", "DefaultVisit");
}
