// Double dispatch over the node classes.
#include "VAZAziruz/AETree/AENodeVisitor.h"

#include "VAZAziruz/AETree/AEClassCompleteness.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// The visited node as a BaseT. A node class whose header is not listed
// among the node classes cannot be seen as its base here; no instance of a
// class not yet built can exist, so only null can come for it, and anything
// else is refused as the default visit refuses it.
template <typename BaseT, typename T>
BaseT* AEVisitedAs(T* in_node)
{
    if constexpr (AEIsClassComplete<T>::value && AEIsClassComplete<BaseT>::value)
    {
        if constexpr (std::is_base_of<BaseT, T>::value)
        {
            return in_node;
        }
    }
    if (nullptr != in_node)
    {
        SETHROW_INVALID_OPR("AETree/AENodeVisitor", "DefaultVisit");
    }
    return nullptr;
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
