// Turns a data-changing statement (INSERT with values or a query, INSERT
// DEFAULT VALUES, searched UPDATE, upsert and DELETE, bare or wrapped to
// hand back the rows it changed) into its execution statement: the target
// table materialized (the WHERE condition offered to it, so an index may
// take it), the rows to insert or the SET values converted to the target
// columns' types, and the statement's memory manager built last.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AERowCountStatement;
class AESearchedSetStatement;
class ETMaterializer;
class IPushDownFilter;
class ETPushDownContainer;
class ETSetClause;
class ETTable;
class ETUpdatableRelationalExpr;

class ETDmlMaterializer : public AENodeVisitor
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETDmlMaterializer(ETMaterializer* in_materializer);
    ~ETDmlMaterializer() override;

    // A row-count statement.
    Support::AutoPtr<ETStatement> Materialize(AERowCountStatement* in_statement);
    // A statement handing back its changed rows.
    Support::AutoPtr<ETStatement> Materialize(AEModifiedRows* in_statement);
    // One SET clause, its value in the column's type; null throws
    // SEInvalidArgumentException.
    Support::SharedPtr<ETSetClause> Materialize(AESetClause* in_clause);

    void VisitInsert(AEInsert* in_node) override;
    void VisitInsertDefaults(AEInsertDefaults* in_node) override;
    void VisitSearchedDelete(AESearchedDelete* in_node) override;
    void VisitSearchedUpdate(AESearchedUpdate* in_node) override;
    void VisitSearchedUpsert(AESearchedUpsert* in_node) override;

    // Whether the connection gives one result for a whole parameter array.
    bool ShouldCoalesceResultsets() const;

private:
    Support::AutoPtr<ETTable> MaterializeInsertTarget(AETable* in_target);
    Support::AutoPtr<ETRelationalExpr> MaterializeInsertValues(AEInsert* in_node);
    // The target with the WHERE condition's conjuncts offered to it.
    // The filters stay the caller's, the container borrows them.
    Support::AutoPtr<ETUpdatableRelationalExpr> MaterializeSearchedTarget(AETable* in_target,
                                                                         AEBooleanExpr* in_condition,
                                                                         Support::AutoVector<IPushDownFilter>& out_filters,
                                                                         ETPushDownContainer& io_container);
    // What the target did not take.
    Support::AutoPtr<ETBooleanExpr> MaterializeCondition(AEBooleanExpr& in_condition,
                                                         ETPushDownContainer& in_container);
    void MaterializeETSearchedUpdate(AESearchedSetStatement* in_node);

    ETMaterializer* m_materializer;
    Support::AutoPtr<ETStatement> m_etDmlStatement;
    AEValueList* m_returnedColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
