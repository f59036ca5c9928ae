// Turns the schema statements (CREATE and DROP of tables and indexes,
// CREATE TABLE ... AS SELECT) into their execution statements. All but the
// last only hand the node's data on; CREATE TABLE ... AS SELECT materializes
// its query and derives the new table's columns from the query's.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/ETree/ETStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AERowCountStatement;
class DSIExtDataEngineContext;
class ETMaterializer;

class ETDdlMaterializer : public AENodeVisitor
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETDdlMaterializer(ETMaterializer* in_materializer);
    ~ETDdlMaterializer() override;

    // A null statement throws SEInvalidArgumentException.
    Support::AutoPtr<ETStatement> Materialize(AERowCountStatement* in_statement);

    void VisitCreateIndex(AECreateIndex* in_node) override;
    void VisitCreateTable(AECreateTable* in_node) override;
    // A column list shorter or longer than the query's columns:
    // "AsClauseColumnListInvalidNumColumns", before the query is built.
    void VisitCreateTableAsSelect(AECreateTableAsSelect* in_node) override;
    void VisitDropIndex(AEDropIndex* in_node) override;
    void VisitDropTable(AEDropTable* in_node) override;

private:
    DSIExtDataEngineContext* GetDataEngineContext() const;

    ETMaterializer* m_materializer;
    Support::AutoPtr<ETStatement> m_etDdlStatement;
};

} // namespace VAZAziruz
} // namespace Tolva
