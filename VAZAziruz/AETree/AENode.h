// The base of every node of the algebraic tree: its kind, the parent link,
// children by index, the visitor entry, cloning, validation, equality and the
// family tests and casts. Children are kept by the concrete classes (see the
// operand templates); the node base holds only the parent link.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/AETree/AENodeIterator.h"
#include "VAZAziruz/AETree/AENodeType.h"

#include <cstddef>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AENodeVisitor;
class AEQueryOperation;
class AERelationalExpr;
class AESetClause;
class AESetClauseList;
class AEStatement;
class AEUnpivotGroupDefinition;
class AEValueExpr;
class AEValueList;
class AEWithClause;
class DSIExtDataEngineContext;

class AENode
{
public:
    virtual ~AENode() {}

    // Calls the visitor's operation of the node's own class with the node.
    virtual void AcceptVisitor(AENodeVisitor& in_visitor) = 0;
    // A deep copy of the node and its children, detached; owned by the caller.
    virtual AENode* Clone() const = 0;
    virtual AENodeType GetNodeType() const = 0;
    // The class name, with detail of some classes.
    virtual Support::tolva_wstring GetLogString() const = 0;
    virtual size_t GetChildCount() const = 0;
    // An index outside the children throws SEInvalidArgumentException. A
    // child slot may be empty (null) while its operand is taken.
    virtual AENode* GetChild(size_t in_index) = 0;
    virtual const AENode* GetChild(size_t in_index) const = 0;

    // Validates every child in index order.
    virtual void Validate();
    // IsEqual, then the same child count and every child equivalent in turn.
    virtual bool IsEquivalent(const AENode* in_another) const;

    virtual bool IsBooleanExpr() const { return false; }
    virtual bool IsQueryOperation() const { return false; }
    virtual bool IsRelationalExpr() const { return false; }
    virtual bool IsStatement() const { return false; }
    virtual bool IsValueExpr() const { return false; }

    // Each throws SEInvalidOperationException naming the operation unless the
    // node is of that family.
    virtual AEBooleanExpr* GetAsBooleanExpr();
    virtual const AEBooleanExpr* GetAsBooleanExpr() const;
    virtual AEQueryOperation* GetAsQueryOperation();
    virtual const AEQueryOperation* GetAsQueryOperation() const;
    virtual AERelationalExpr* GetAsRelationalExpr();
    virtual const AERelationalExpr* GetAsRelationalExpr() const;
    virtual AESetClause* GetAsSetClause();
    virtual const AESetClause* GetAsSetClause() const;
    virtual AESetClauseList* GetAsSetClauseList();
    virtual const AESetClauseList* GetAsSetClauseList() const;
    virtual AEStatement* GetAsStatement();
    virtual const AEStatement* GetAsStatement() const;
    virtual AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition();
    virtual const AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition() const;
    virtual AEValueExpr* GetAsValueExpr();
    virtual const AEValueExpr* GetAsValueExpr() const;
    virtual AEValueList* GetAsValueList();
    virtual const AEValueList* GetAsValueList() const;
    virtual AEWithClause* GetAsWithClause();
    virtual const AEWithClause* GetAsWithClause() const;

    // Appends the operands the node depends on, in child order; nothing here.
    virtual void GetDirectDependencies(std::vector<AENode*>& out_dependencies);
    // The entry of a type refresh: the reference form, then true. The
    // context must not be null.
    virtual bool UpdateMetadata(DSIExtDataEngineContext* in_context);
    // Recomputes the node's type from its operands; nothing here.
    virtual void UpdateMetadata(DSIExtDataEngineContext& in_context);
    // The node alone: the same kind here; classes compare their attributes.
    virtual bool IsEqual(const AENode* in_another) const;

    AENode* GetParent() const { return m_parent; }
    void SetParent(AENode* in_parent) { m_parent = in_parent; }
    // The topmost node above this one, or the node itself.
    AENode* GetRoot();
    AENodeIterator GetChildren() { return AENodeIterator(this); }

protected:
    AENode() : m_parent(nullptr) {}
    // A copy is never attached.
    AENode(const AENode&) : m_parent(nullptr) {}
    AENode& operator=(const AENode&) = delete;

private:
    AENode* m_parent;
};

} // namespace VAZAziruz
} // namespace Tolva
