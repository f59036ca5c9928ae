// The base of every relational operator node: rows with numbered output
// columns. It adds checked casts to each relational kind, the unary, binary
// and named classification, the registry of the column references that
// resolve to the relation, data-needed marks, the may-cache and outer-join
// flags, the execution operator built for the node, the node a copy was
// made from, and the node's index metadata.
#pragma once

#include "VAZAziruz/AETree/AEQueryOperation.h"
#include "VAZAziruz/DSIExt/DSIExtIndexMetadataList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEAggregate;
class AEBinaryRelationalExpr;
class AEColumn;
class AEColumnInfo;
class AECrossJoin;
class AEDistinct;
class AEDummyTable;
class AEExcept;
class AEInsertionTable;
class AEIntersect;
class AEJoin;
class AENamedRelationalExpr;
class AENativeRelationalExpr;
class AEPivot;
class AEProcedure;
class AEProject;
class AESelect;
class AESubQuery;
class AETable;
class AETableConstructor;
class AETop;
class AEUnaryRelationalExpr;
class AEUnion;
class AEUnpivot;
class ETRelationalExpr;
struct AEQColumnName;

class AERelationalExpr : public AEQueryOperation
{
public:
    // Tells every registered column reference, in order, that the relation
    // is gone.
    ~AERelationalExpr() override;

    AERelationalExpr* Clone() const override = 0;
    bool IsRelationalExpr() const override { return true; }
    AERelationalExpr* GetAsRelationalExpr() override { return this; }
    const AERelationalExpr* GetAsRelationalExpr() const override { return this; }

    virtual bool IsBinaryRelationalExpr() const { return false; }
    virtual bool IsUnaryRelationalExpr() const { return false; }
    virtual bool IsNamed() const { return false; }

    // Each cast throws SEInvalidOperationException naming itself unless
    // the node is of that family or kind; test the kind first.
    virtual AEBinaryRelationalExpr* GetAsBinaryRelationalExpr();
    virtual const AEBinaryRelationalExpr* GetAsBinaryRelationalExpr() const;
    virtual AEUnaryRelationalExpr* GetAsUnaryRelationalExpr();
    virtual const AEUnaryRelationalExpr* GetAsUnaryRelationalExpr() const;
    virtual AENamedRelationalExpr* GetAsNamedRelationalExpr();
    virtual const AENamedRelationalExpr* GetAsNamedRelationalExpr() const;

    virtual void SetIsOuterJoinExpr(bool in_isOuterJoinExpr) { m_isOuterJoinExpr = in_isOuterJoinExpr; }
    virtual bool IsOuterJoinExpr() const { return m_isOuterJoinExpr; }
    // Lets an operand cache its rows where the kind allows it; nothing here.
    virtual void EvaluateUseCaching() {}
    // Resolves a qualified column name among the output columns of a named
    // relation; throws SEInvalidOperationException here.
    virtual bool FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                             bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info);
    // The node's own list here; a table answers its result set's list.
    virtual const IIndexMetadataList& GetIndexes() const { return m_indexes; }

    virtual AEAggregate* GetAsAggregate();
    virtual const AEAggregate* GetAsAggregate() const;
    virtual AECrossJoin* GetAsCrossJoin();
    virtual const AECrossJoin* GetAsCrossJoin() const;
    virtual AEDistinct* GetAsDistinct();
    virtual const AEDistinct* GetAsDistinct() const;
    virtual AEDummyTable* GetAsDummyTable();
    virtual const AEDummyTable* GetAsDummyTable() const;
    virtual AEExcept* GetAsExcept();
    virtual const AEExcept* GetAsExcept() const;
    virtual AEIntersect* GetAsIntersect();
    virtual const AEIntersect* GetAsIntersect() const;
    virtual AEJoin* GetAsJoin();
    virtual const AEJoin* GetAsJoin() const;
    virtual AEProcedure* GetAsProcedure();
    virtual const AEProcedure* GetAsProcedure() const;
    virtual AEProject* GetAsProject();
    virtual const AEProject* GetAsProject() const;
    virtual AESelect* GetAsSelect();
    virtual const AESelect* GetAsSelect() const;
    virtual AESubQuery* GetAsSubQuery();
    virtual const AESubQuery* GetAsSubQuery() const;
    virtual AETable* GetAsTable();
    virtual const AETable* GetAsTable() const;
    virtual AETableConstructor* GetAsTableConstructor();
    virtual const AETableConstructor* GetAsTableConstructor() const;
    virtual AETop* GetAsTop();
    virtual const AETop* GetAsTop() const;
    virtual AEUnion* GetAsUnion();
    virtual const AEUnion* GetAsUnion() const;
    virtual AEUnpivot* GetAsUnpivot();
    virtual const AEUnpivot* GetAsUnpivot() const;
    virtual AEPivot* GetAsPivot();
    virtual const AEPivot* GetAsPivot() const;
    virtual AEInsertionTable* GetAsInsertionTable();
    virtual const AEInsertionTable* GetAsInsertionTable() const;
    virtual AENativeRelationalExpr* GetAsNativeRelationalExpr();
    virtual const AENativeRelationalExpr* GetAsNativeRelationalExpr() const;

    // The column references resolving to the relation, in registration
    // order; a column may be listed more than once.
    virtual void AddReferencedColumn(AEColumn* in_column);
    virtual const std::vector<AEColumn*>& GetReferencedColumns() const { return m_referencedColumns; }
    // Removes the first entry of the column; nothing when it is absent.
    virtual void RemoveReferencedColumn(AEColumn* in_column);
    // Whether output column in_column will be read.
    virtual void SetDataNeeded(tolva_uint16 in_column, bool in_needed) = 0;
    // Points every registered column at the execution relation, then passes
    // the call to the relational children.
    virtual void UpdateReferencedColumns(ETRelationalExpr* in_relation);

    bool CanUseCache() const { return m_canUseCache; }
    // Sets the flag here and on every relational node below through
    // relational children only.
    void SetCanUseCache(bool in_canUseCache);
    // Borrowed; valid while the execution tree that owns it lives.
    ETRelationalExpr* GetMaterializedExpr() const { return m_materializedExpr; }
    void SetMaterializedExpr(ETRelationalExpr* in_expr) { m_materializedExpr = in_expr; }
    // The node this one was copied from; null for an original.
    AERelationalExpr* GetOrigin() const { return m_origin; }

protected:
    AERelationalExpr();
    // Copies the flags and records the source as origin; no indexes, no
    // registered columns, no execution operator.
    AERelationalExpr(const AERelationalExpr& in_other);

    DSIExtIndexMetadataList& GetIndexList() { return m_indexes; }

private:
    DSIExtIndexMetadataList m_indexes;
    bool m_canUseCache;
    ETRelationalExpr* m_materializedExpr;
    AERelationalExpr* m_origin;
    std::vector<AEColumn*> m_referencedColumns;
    bool m_isOuterJoinExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
