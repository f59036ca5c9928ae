// The root of every node of the execution tree: children, kind, log text and
// double dispatch to a visitor. A node has no parent pointer: a parent owns
// (relational and boolean children) or shares (value children) its children.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETNodeIterator.h"
#include "VAZAziruz/ETree/ETNodeType.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class ETNodeVisitor;

class ETNode
{
public:
    virtual ~ETNode() {}

    // Calls the visitor's operation for the node's own class; a null visitor
    // is a broken invariant.
    virtual void AcceptVisitor(ETNodeVisitor* in_visitor) = 0;
    virtual ETNodeType GetNodeType() const = 0;
    virtual size_t GetChildCount() const = 0;
    // Borrowed; an index the node does not have throws.
    virtual ETNode* GetChild(size_t in_index) = 0;
    // How the node names itself in tree logs.
    virtual Support::tolva_wstring GetLogString() const = 0;
    virtual bool IsRelationalExpr() const { return false; }
    virtual bool IsValueExpr() const { return false; }

    ETNodeIterator GetChildren() { return ETNodeIterator(this); }

protected:
    ETNode() = default;

private:
    ETNode(const ETNode&) = delete;
    ETNode& operator=(const ETNode&) = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
