// The base of every predicate node: the connectives AND, OR and NOT, the
// constant TRUE and the predicates (comparisons, IN, LIKE, IS NULL, EXISTS).
// A predicate typed at construction owns the SQL type its operands are
// compared in and the column metadata that goes with it; the optimiser marks
// the nodes of a condition it has handled.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AENode.h"

namespace Tolva {
namespace VAZAziruz {

class AEAnd;
class AEBinaryBooleanExpr;
class AEBooleanTrue;
class AEComparison;
class AEExistsPredicate;
class AEInPredicate;
class AELikePredicate;
class AENot;
class AENullPredicate;
class AEOr;
class AEQuantifiedComparison;
class ETBooleanExpr;

class AEBooleanExpr : public AENode
{
public:
    // Deletes the column metadata, then the type.
    ~AEBooleanExpr() override;

    AEBooleanExpr* Clone() const override = 0;

    bool IsBooleanExpr() const override { return true; }
    AEBooleanExpr* GetAsBooleanExpr() override { return this; }
    const AEBooleanExpr* GetAsBooleanExpr() const override { return this; }

    virtual bool IsBinaryBooleanExpr() const { return false; }
    // Each cast throws SEInvalidOperationException naming itself unless the
    // node is of that class; test the kind first.
    virtual AEBinaryBooleanExpr* GetAsBinaryBooleanExpr();
    virtual const AEBinaryBooleanExpr* GetAsBinaryBooleanExpr() const;
    // True for the six predicate classes, false for the connectives.
    virtual bool IsPredicate() const { return false; }

    // Takes in_metadata over and deletes the type held before, unless it is
    // the one held; null leaves the node untyped.
    virtual void SetMetadata(Support::SqlTypeMetadata* in_metadata);
    // Borrowed; null for an untyped node.
    virtual Support::SqlTypeMetadata* GetMetadata() const;
    // The same rule for the column metadata.
    virtual void SetColumnMetadata(DSI::DSIColumnMetadata* in_columnMetadata);
    virtual DSI::DSIColumnMetadata* GetColumnMetadata();
    virtual const DSI::DSIColumnMetadata* GetColumnMetadata() const;
    // A mark of the filter optimiser; nothing in the node reads it.
    virtual void SetHasBeenOptimized(bool in_hasBeenOptimized) { m_hasBeenOptimized = in_hasBeenOptimized; }
    virtual bool HasBeenOptimized() const { return m_hasBeenOptimized; }
    // The execution predicate the materializer built for the node; borrowed.
    ETBooleanExpr* GetMaterializedExpr() const { return m_materializedExpr; }
    void SetMaterializedExpr(ETBooleanExpr* in_expr) { m_materializedExpr = in_expr; }

    virtual AEAnd* GetAsAnd();
    virtual const AEAnd* GetAsAnd() const;
    virtual AEBooleanTrue* GetAsBooleanTrue();
    virtual const AEBooleanTrue* GetAsBooleanTrue() const;
    virtual AEComparison* GetAsComparison();
    virtual const AEComparison* GetAsComparison() const;
    virtual AEExistsPredicate* GetAsExistsPredicate();
    virtual const AEExistsPredicate* GetAsExistsPredicate() const;
    virtual AEInPredicate* GetAsInPredicate();
    virtual const AEInPredicate* GetAsInPredicate() const;
    virtual AELikePredicate* GetAsLikePredicate();
    virtual const AELikePredicate* GetAsLikePredicate() const;
    virtual AENot* GetAsNot();
    virtual const AENot* GetAsNot() const;
    virtual AENullPredicate* GetAsNullPredicate();
    virtual const AENullPredicate* GetAsNullPredicate() const;
    virtual AEOr* GetAsOr();
    virtual const AEOr* GetAsOr() const;
    virtual AEQuantifiedComparison* GetAsQuantifiedComparison();
    virtual const AEQuantifiedComparison* GetAsQuantifiedComparison() const;

protected:
    // Untyped, unmarked, unattached.
    AEBooleanExpr();
    // The mark and clones of the type and column metadata; unattached.
    AEBooleanExpr(const AEBooleanExpr& in_other);

private:
    // Declared in this order so that the column metadata goes first.
    Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
    Support::AutoPtr<DSI::DSIColumnMetadata> m_columnMetadata;
    bool m_hasBeenOptimized;
    ETBooleanExpr* m_materializedExpr = nullptr;
};

} // namespace VAZAziruz
} // namespace Tolva
