// Turns one optimised algebraic statement into an executable statement. The
// entry points dispatch a node through a small visitor to the operation of
// its kind, which a concrete materializer implements; relational operations
// receive what their parent offers them to absorb. The materializer context
// records the memory consumers of the statement's scopes, from which the
// statement's memory manager is built once the tree stands.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETStatement.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

#include <set>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI
namespace Support {
class ILogger;
} // namespace Support

namespace VAZAziruz {

class AEAdd;
class AEAggrFunction;
class AEAggregate;
class AEAlterTable;
class AEAnd;
class AEBooleanExpr;
class AEBooleanTrue;
class AEBooleanValueExpr;
class AEColumn;
class AECommonTableExpr;
class AEComparison;
class AECountStarAggrFunction;
class AECreateIndex;
class AECreateTable;
class AECreateTableAsSelect;
class AECreateView;
class AECrossJoin;
class AECustomAggregateFn;
class AECustomScalarFn;
class AEDefault;
class AEDistinct;
class AEDivide;
class AEDropIndex;
class AEDropTable;
class AEDropView;
class AEDummyTable;
class AEExcept;
class AEExistsPredicate;
class AEGrant;
class AEInPredicate;
class AEInsert;
class AEInsertDefaults;
class AEInsertionTable;
class AEIntersect;
class AEIntervalLiteral;
class AEJoin;
class AELikePredicate;
class AELiteral;
class AEMerge;
class AEModifiedRows;
class AEMultiply;
class AENativeRelationalExpr;
class AENativeValueExpr;
class AENegate;
class AENot;
class AENull;
class AENullPredicate;
class AEOr;
class AEParameter;
class AEProcedure;
class AEProcedureCall;
class AEProject;
class AEProxyColumn;
class AEQuantifiedComparison;
class AEQuery;
class AERelationalExpr;
class AERename;
class AERevoke;
class AEScalarFn;
class AESearchedCase;
class AESearchedDelete;
class AESearchedUpdate;
class AESearchedUpsert;
class AESearchedWhenClause;
class AESelect;
class AESetCatalog;
class AESetClause;
class AESetClauseList;
class AESetSchema;
class AESimpleCase;
class AESimpleWhenClause;
class AESort;
class AEStatement;
class AESubQuery;
class AESubtract;
class AETable;
class AETableConstructor;
class AETop;
class AETopNSort;
class AEUnion;
class AEUnpivot;
class AEValueExpr;
class AEValueList;
class AEValueSubQuery;
class DSIExtExecutorContext;
class ETMaterializerContext;
class ETSetClause;
class ETSetClauseList;
class ETValueList;
class IFunctorFactory;
class IPushDownContainer;

class ETMaterializer
{
public:
    // A null context is a broken invariant.
    explicit ETMaterializer(DSIExtExecutorContext* in_context);
    virtual ~ETMaterializer();

    // Boolean operations.
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeAnd(AEAnd* in_node) = 0;
    virtual Support::SharedPtr<ETValueExpr> MaterializeBooleanValue(AEBooleanValueExpr* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeBooleanTrue(AEBooleanTrue* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeComparison(AEComparison* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeExistsPredicate(AEExistsPredicate* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeInPredicate(AEInPredicate* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeLikePredicate(AELikePredicate* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeNot(AENot* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeNullPredicate(AENullPredicate* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeOr(AEOr* in_node) = 0;
    virtual Support::AutoPtr<ETBooleanExpr> MaterializeQuantifiedComparison(AEQuantifiedComparison* in_node) = 0;

    // Relational operations; the container (may be null) is what the parent
    // offers the node to absorb.
    typedef Support::AutoPtr<ETRelationalExpr> RelationalResult;
    virtual RelationalResult MaterializeAggregate(AEAggregate* in_node, IPushDownContainer* in_container) = 0;
    // A reference to a definition of a WITH clause, computed as a derived
    // table over the definition's query.
    virtual RelationalResult MaterializeCommonTableExpr(AECommonTableExpr* in_node,
                                                        IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeDistinct(AEDistinct* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeExcept(AEExcept* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeIntersect(AEIntersect* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeJoin(AEJoin* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeProject(AEProject* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeNativeRelationalExpr(AENativeRelationalExpr* in_node,
                                                             IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeSelect(AESelect* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeSort(AESort* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeSubQuery(AESubQuery* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeTable(AETable* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeTableConstructor(AETableConstructor* in_node,
                                                         IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeTop(AETop* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeTopNSort(AETopNSort* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeUnion(AEUnion* in_node, IPushDownContainer* in_container) = 0;
    virtual RelationalResult MaterializeUnpivot(AEUnpivot* in_node) = 0;
    virtual RelationalResult MaterializeInsertionTable(AEInsertionTable* in_node, IPushDownContainer* in_container) = 0;

    // Value operations.
    typedef Support::SharedPtr<ETValueExpr> ValueResult;
    virtual ValueResult MaterializeAdd(AEAdd* in_node) = 0;
    virtual ValueResult MaterializeAggrFunction(AEAggrFunction* in_node) = 0;
    virtual ValueResult MaterializeColumn(AEColumn* in_node) = 0;
    virtual ValueResult MaterializeCountStarAggrFunction(AECountStarAggrFunction* in_node) = 0;
    virtual ValueResult MaterializeCustomAggregateFn(AECustomAggregateFn* in_node) = 0;
    virtual ValueResult MaterializeCustomScalarFn(AECustomScalarFn* in_node) = 0;
    virtual ValueResult MaterializeDefault(AEDefault* in_node) = 0;
    virtual ValueResult MaterializeDivide(AEDivide* in_node) = 0;
    virtual ValueResult MaterializeLiteral(AELiteral* in_node) = 0;
    virtual ValueResult MaterializeIntervalLiteral(AEIntervalLiteral* in_node) = 0;
    virtual ValueResult MaterializeMultiply(AEMultiply* in_node) = 0;
    virtual ValueResult MaterializeNativeValue(AENativeValueExpr* in_node) = 0;
    virtual ValueResult MaterializeNegate(AENegate* in_node) = 0;
    virtual ValueResult MaterializeNull(AENull* in_node) = 0;
    virtual ValueResult MaterializeParameter(AEParameter* in_node) = 0;
    virtual ValueResult MaterializeProxyColumn(AEProxyColumn* in_node) = 0;
    virtual ValueResult MaterializeRename(AERename* in_node) = 0;
    virtual ValueResult MaterializeScalarFn(AEScalarFn* in_node) = 0;
    virtual ValueResult MaterializeSearchedCase(AESearchedCase* in_node) = 0;
    virtual ValueResult MaterializeSearchedWhenClause(AESearchedWhenClause* in_node) = 0;
    virtual ValueResult MaterializeSimpleCase(AESimpleCase* in_node) = 0;
    virtual ValueResult MaterializeSimpleWhenClause(AESimpleWhenClause* in_node) = 0;
    virtual ValueResult MaterializeSubtract(AESubtract* in_node) = 0;
    virtual ValueResult MaterializeValueSubQuery(AEValueSubQuery* in_node) = 0;

    // The operator that runs a procedure.
    virtual RelationalResult MaterializeProcedure(AEProcedure* in_node) = 0;
    virtual Support::SharedPtr<ETSetClause> MaterializeSetClause(AESetClause* in_node) = 0;

    // Moves the other materializer's context here; the other has none after.
    void TakeMaterializerContext(ETMaterializer* in_other);
    DSIExtExecutorContext* GetExecutorContext() const;
    // The connection of the statement that owns the data engine.
    DSI::IConnection* GetConnection() const;
    Support::ILogger* GetDSILog() const;
    // Null until the first statement is materialized.
    ETMaterializerContext* GetMaterializerContext() const { return m_materializerContext.Get(); }
    // The data store's functor factory, borrowed.
    IFunctorFactory* GetFunctorFactory() const { return m_functorFactory; }

    RelationalResult MaterializeRelationalExpr(AERelationalExpr* in_node, IPushDownContainer* in_container);
    Support::AutoPtr<ETBooleanExpr> MaterializeBooleanExpr(AEBooleanExpr* in_node);
    // Only the conjuncts of the node's AND tree that are in the set.
    Support::AutoPtr<ETBooleanExpr> MaterializeBooleanExpr(AEBooleanExpr* in_node,
                                                           const std::set<AEBooleanExpr*>& in_conjuncts);
    // A NULL (or NULL because of an operand) is a constant NULL at once.
    ValueResult MaterializeValueExpr(AEValueExpr* in_node);
    Support::AutoPtr<ETValueList> MaterializeValueList(AEValueList* in_node);
    // Every clause through MaterializeSetClause, in order.
    Support::AutoPtr<ETSetClauseList> MaterializeSetClauseList(AESetClauseList* in_node);
    // A sub-query's relation through a second materializer of the executor
    // that borrows this one's context, so that its memory consumers land in
    // the current scope; nothing is offered to it. The context comes back
    // also when the materialization throws.
    RelationalResult MaterializeSubQueryRelation(AERelationalExpr* in_node);
    // A new type of the SQL type with its defaults, or a copy of in_type,
    // that lives as long as the statement's tree; borrowed.
    Support::SqlTypeMetadata* MakeTreeType(tolva_int16 in_sqlType);
    Support::SqlTypeMetadata* MakeTreeType(const Support::SqlTypeMetadata& in_type);

    // A fresh context for the statement, then the statement operation of its kind.
    Support::AutoPtr<ETStatement> Materialize(AEStatement* in_aet);

    // The statement operations.
    Support::AutoPtr<ETStatement> MaterializeQuery(AEQuery* in_node);
    Support::AutoPtr<ETStatement> MaterializeProcedureCall(AEProcedureCall* in_node);
    Support::AutoPtr<ETStatement> MaterializeInsert(AEInsert* in_node);
    Support::AutoPtr<ETStatement> MaterializeInsertDefaults(AEInsertDefaults* in_node);
    Support::AutoPtr<ETStatement> MaterializeSearchedDelete(AESearchedDelete* in_node);
    Support::AutoPtr<ETStatement> MaterializeSearchedUpdate(AESearchedUpdate* in_node);
    Support::AutoPtr<ETStatement> MaterializeSearchedUpsert(AESearchedUpsert* in_node);
    Support::AutoPtr<ETStatement> MaterializeModifiedRows(AEModifiedRows* in_node);
    Support::AutoPtr<ETStatement> MaterializeCreateIndex(AECreateIndex* in_node);
    Support::AutoPtr<ETStatement> MaterializeCreateTable(AECreateTable* in_node);
    Support::AutoPtr<ETStatement> MaterializeCreateTableAsSelect(AECreateTableAsSelect* in_node);
    Support::AutoPtr<ETStatement> MaterializeDropIndex(AEDropIndex* in_node);
    Support::AutoPtr<ETStatement> MaterializeDropTable(AEDropTable* in_node);
    // Refused: SEInvalidOperationException naming the operation.
    Support::AutoPtr<ETStatement> MaterializeAlterTable(AEAlterTable* in_node);
    Support::AutoPtr<ETStatement> MaterializeCreateView(AECreateView* in_node);
    Support::AutoPtr<ETStatement> MaterializeDropView(AEDropView* in_node);
    Support::AutoPtr<ETStatement> MaterializeGrant(AEGrant* in_node);
    Support::AutoPtr<ETStatement> MaterializeMerge(AEMerge* in_node);
    Support::AutoPtr<ETStatement> MaterializeRevoke(AERevoke* in_node);
    Support::AutoPtr<ETStatement> MaterializeSetCatalog(AESetCatalog* in_node);
    Support::AutoPtr<ETStatement> MaterializeSetSchema(AESetSchema* in_node);

private:
    ETMaterializer(const ETMaterializer&) = delete;
    ETMaterializer& operator=(const ETMaterializer&) = delete;

    DSIExtExecutorContext* m_executorContext;
    Support::AutoPtr<ETMaterializerContext> m_materializerContext;
    IFunctorFactory* m_functorFactory;
};

} // namespace VAZAziruz
} // namespace Tolva
