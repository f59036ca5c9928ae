// The base of every builder of the algebraic tree: one builder builds one
// parse node (or a few in turn) into a node of class NodeT held by PtrT,
// resolving names in its query scope. Build lets the parse node call back
// the builder's visit of its kind; an owned result (AutoPtr) moves to the
// caller, a shared one (SharedPtr, value expressions) is handed out as a
// second reference.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseTreeVisitor.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"

#include <utility>

namespace Tolva {
namespace VAZAziruz {

template <typename NodeT, typename PtrT = Support::AutoPtr<NodeT> >
class AEBuilderBaseT : public AEParseTreeVisitor
{
public:
    // A node still held (after a failed build) is freed.
    ~AEBuilderBaseT() override { AEHolderTraits<PtrT>::Drop(m_nodePtr); }

    // Builds in_node; a null node throws SEInvalidArgumentException. The
    // previous result is dropped first.
    PtrT Build(PSParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SETHROW_INVALID_ARG("AEBuilder/AEBuilderBaseT");
        }
        AEHolderTraits<PtrT>::Drop(m_nodePtr);
        in_node->AcceptVisitor(*this);
        TOLVA_ASSERT_AS(!m_nodePtr.IsNull(), "!this->m_nodePtr.IsNull()");
        return HandOver();
    }

    const Support::SharedPtr<AEQueryScope>& GetQueryScope() const { return m_queryScope; }

protected:
    AEBuilderBaseT() {}
    explicit AEBuilderBaseT(Support::SharedPtr<AEQueryScope> in_queryScope) : m_queryScope(std::move(in_queryScope))
    {
    }

    // The node built by the last visit.
    PtrT m_nodePtr;

private:
    AEBuilderBaseT(const AEBuilderBaseT&) = delete;
    AEBuilderBaseT& operator=(const AEBuilderBaseT&) = delete;

    template <typename T>
    static Support::AutoPtr<T> HandOverFrom(Support::AutoPtr<T>& io_node)
    {
        Support::AutoPtr<T> node(io_node.Detach());
        return node;
    }

    template <typename T>
    static Support::SharedPtr<T> HandOverFrom(Support::SharedPtr<T>& in_node)
    {
        return in_node;
    }

    PtrT HandOver() { return HandOverFrom(m_nodePtr); }

    Support::SharedPtr<AEQueryScope> m_queryScope;
};

} // namespace VAZAziruz
} // namespace Tolva
