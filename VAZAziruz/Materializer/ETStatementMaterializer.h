// The entry of materialization for one algebraic statement: it records the
// statement as the one being materialized while it dispatches on the kind,
// lets the materializer build the kinds the engine runs and refuses the rest.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/ETree/ETStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AEStatement;
class ETMaterializer;

class ETStatementMaterializer : public AENodeVisitor
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETStatementMaterializer(ETMaterializer* in_materializer);
    ~ETStatementMaterializer() override;

    // A null statement throws SEInvalidArgumentException. The record of the
    // statement being materialized is cleared however the visit ends.
    Support::AutoPtr<ETStatement> Materialize(AEStatement* in_statement);

    void VisitModifiedRows(AEModifiedRows* in_node) override;
    void VisitAlterTable(AEAlterTable* in_node) override;
    void VisitCreateIndex(AECreateIndex* in_node) override;
    void VisitCreateTable(AECreateTable* in_node) override;
    void VisitCreateTableAsSelect(AECreateTableAsSelect* in_node) override;
    void VisitCreateView(AECreateView* in_node) override;
    void VisitDropIndex(AEDropIndex* in_node) override;
    void VisitDropTable(AEDropTable* in_node) override;
    void VisitDropView(AEDropView* in_node) override;
    void VisitGrant(AEGrant* in_node) override;
    void VisitInsert(AEInsert* in_node) override;
    void VisitInsertDefaults(AEInsertDefaults* in_node) override;
    void VisitMerge(AEMerge* in_node) override;
    void VisitQuery(AEQuery* in_node) override;
    void VisitRevoke(AERevoke* in_node) override;
    void VisitSearchedDelete(AESearchedDelete* in_node) override;
    void VisitSearchedUpdate(AESearchedUpdate* in_node) override;
    void VisitSearchedUpsert(AESearchedUpsert* in_node) override;
    void VisitSetCatalog(AESetCatalog* in_node) override;
    void VisitSetSchema(AESetSchema* in_node) override;
    void VisitProcedureCall(AEProcedureCall* in_node) override;

private:
    ETMaterializer* m_materializer;
    Support::AutoPtr<ETStatement> m_etStatement;
};

} // namespace VAZAziruz
} // namespace Tolva
