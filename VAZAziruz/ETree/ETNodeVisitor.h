// Double dispatch over the concrete node classes: every node's AcceptVisitor
// calls the operation that names its class. Each operation hands the node to
// DefaultVisit unless a visitor overrides it, and DefaultVisit refuses with
// SEInvalidOperationException naming DefaultVisit. A node class added to the
// tree adds its own operation here.
#pragma once

namespace Tolva {
namespace VAZAziruz {

// Lets code that acts on the tree live outside the node classes. A caller hands a visitor to a
// node's AcceptVisitor, the node calls back the operation for its own class with itself as the
// argument, and an override there receives the concrete type without a cast. Operations left alone
// meet in DefaultVisit, so a visitor is defined by which ones it overrides. They return nothing
// and the base class has no data, so a visitor that gathers results must carry them in its own
// members from one call to the next.
class ETAggregateFn;
// Names alone are enough because the operations take pointers. This keeps the node headers out of
// every file that uses the visitor, but an override that touches a node's members must include
// that class's header itself.
class ETAnd;
class ETBinaryArithmeticExpr;
class ETBooleanTrue;
class ETBooleanValueExpr;
class ETCachedTable;
class ETColumnRef;
class ETComparison;
class ETConvert;
class ETCountStarAggrFn;
class ETDefault;
class ETHashAggrFnWrapper;
class ETHashAggregateFn;
class ETLiteral;
// The common base has no operation of its own in the list below; it is declared here because
// DefaultVisit takes it.
class ETNode;
class ETUnpivotGroupDefinition;
class ETNativeValueExpr;
class ETValueSubQuery;
class ETSimpleWhenClause;
class ETSimpleCase;
class ETSearchedWhenClause;
class ETSearchedCase;
class ETScalarFn;
class ETExistsPredicate;
class ETNullPredicate;
class ETLikePredicate;
class ETInVLPredicate;
class ETInSQPredicate;
class ETCharQuantifiedComparison;
class ETQuantifiedComparison;
class ETNot;
class ETNull;
class ETOr;
class ETParameter;
class ETProject;
class ETQuery;
class ETSelect;
class ETTable;
class ETTableConstructor;
class ETProcedure;
class ETProcedureCall;
class ETUnaryArithmeticExpr;
class ETValueList;
class ETSetClause;
class ETSetClauseList;
class ETCreateIndexStatement;
class ETCreateTableStatement;
class ETCreateTableAsSelectStatement;
class ETDropIndexStatement;
class ETDropTableStatement;
class ETInsert;
class ETInsertModifiedRows;
class ETInsertDefaults;
class ETInsertDefaultsModifiedRows;
class ETSearchedDelete;
class ETSearchedDeleteModifiedRows;
class ETSearchedUpdate;
class ETSearchedUpdateModifiedRows;
class ETDistinctMove;
class ETSort;
class ETTop;
class ETUnionAll;
class ETSortedSetOperation;
class ETDummyTable;
class ETCrossJoin;
class ETInnerJoin;
class ETLeftOuterJoin;
class ETRightOuterJoin;
class ETFullOuterJoin;
class ETConditionedJoin;
class ETHashAggregation;
class ETAggregation;
class ETSubQuery;
class ETRelationalCache;
class ETRelationalConvert;
class ETUnpivot;
class ETUnpivotGroupDefinitionList;
class ETNativeRelationalExpr;
class ETIndex;
class ETIndexedTable;
class ETIndexBookmarkSource;
class ETBookmarkSourceUnion;
class ETBookmarkSourceIntersection;
class ETCachedBookmarkSource;
class ETSortedBookmarkSource;
class ETSeekConditionGenerator;

// No operation is pure virtual, so a visitor may override just the few it needs. The price is that
// adding an operation does not make the compiler point at existing visitors: they still build, and
// meet the new class in DefaultVisit at run time.
class ETNodeVisitor
{
public:
    // Virtual so that deleting a visitor through a base pointer also destroys the members the
    // derived visitor gathered its results in.
    virtual ~ETNodeVisitor() {}

    // An override has to repeat the parameter type exactly. A derived method of this name taking,
    // say, an ETNode pointer would only hide this one, and dispatch would still reach the
    // fallback; marking overrides with override lets the compiler catch that.
    virtual void VisitProject(ETProject* in_node);
    virtual void VisitSelect(ETSelect* in_node);
    virtual void VisitTableConstructor(ETTableConstructor* in_node);
    virtual void VisitProcedure(ETProcedure* in_node);
    virtual void VisitTable(ETTable* in_node);
    virtual void VisitCachedTable(ETCachedTable* in_node);
    virtual void VisitDistinctMove(ETDistinctMove* in_node);
    virtual void VisitSort(ETSort* in_node);
    virtual void VisitTop(ETTop* in_node);
    virtual void VisitUnionAll(ETUnionAll* in_node);
    virtual void VisitSortedSetOperation(ETSortedSetOperation* in_node);
    virtual void VisitDummyTable(ETDummyTable* in_node);
    virtual void VisitCrossJoin(ETCrossJoin* in_node);
    virtual void VisitInnerJoin(ETInnerJoin* in_node);
    virtual void VisitLeftOuterJoin(ETLeftOuterJoin* in_node);
    virtual void VisitRightOuterJoin(ETRightOuterJoin* in_node);
    virtual void VisitFullOuterJoin(ETFullOuterJoin* in_node);
    virtual void VisitConditionedJoin(ETConditionedJoin* in_node);
    virtual void VisitHashAggregation(ETHashAggregation* in_node);
    virtual void VisitAggregation(ETAggregation* in_node);
    virtual void VisitSubQuery(ETSubQuery* in_node);
    virtual void VisitRelationalCache(ETRelationalCache* in_node);
    virtual void VisitRelationalConvert(ETRelationalConvert* in_node);
    virtual void VisitUnpivot(ETUnpivot* in_node);
    virtual void VisitUnpivotGroupDefinitionList(ETUnpivotGroupDefinitionList* in_node);
    virtual void VisitNativeRelationalExpr(ETNativeRelationalExpr* in_node);
    virtual void VisitIndex(ETIndex* in_node);
    virtual void VisitIndexedTable(ETIndexedTable* in_node);
    virtual void VisitIndexBookmarkSource(ETIndexBookmarkSource* in_node);
    virtual void VisitBookmarkSourceUnion(ETBookmarkSourceUnion* in_node);
    virtual void VisitBookmarkSourceIntersection(ETBookmarkSourceIntersection* in_node);
    virtual void VisitCachedBookmarkSource(ETCachedBookmarkSource* in_node);
    virtual void VisitSortedBookmarkSource(ETSortedBookmarkSource* in_node);
    virtual void VisitSeekConditionGenerator(ETSeekConditionGenerator* in_node);

    virtual void VisitColumnRef(ETColumnRef* in_node);
    virtual void VisitValueList(ETValueList* in_node);
    virtual void VisitConvert(ETConvert* in_node);
    virtual void VisitLiteral(ETLiteral* in_node);
    virtual void VisitBinaryArithmeticExpr(ETBinaryArithmeticExpr* in_node);
    virtual void VisitUnaryArithmeticExpr(ETUnaryArithmeticExpr* in_node);
    virtual void VisitAggregateFn(ETAggregateFn* in_node);
    virtual void VisitHashAggregateFn(ETHashAggregateFn* in_node);
    virtual void VisitHashAggrFnWrapper(ETHashAggrFnWrapper* in_node);
    virtual void VisitCountStarAggrFn(ETCountStarAggrFn* in_node);

    virtual void VisitAnd(ETAnd* in_node);
    virtual void VisitBooleanTrue(ETBooleanTrue* in_node);
    virtual void VisitOr(ETOr* in_node);
    virtual void VisitNot(ETNot* in_node);
    virtual void VisitComparison(ETComparison* in_node);

    // Easily confused with DefaultVisit: this is the operation for the ETDefault node class, while
    // DefaultVisit is the fallback for all the operations. Overriding this one changes nothing for
    // other nodes.
    virtual void VisitDefault(ETDefault* in_node);
    virtual void VisitNull(ETNull* in_node);
    virtual void VisitParameter(ETParameter* in_node);
    // The operation's name drops the Expr ending of its class, ETBooleanValueExpr, so searching
    // for the full class name with Visit in front finds nothing.
    virtual void VisitBooleanValue(ETBooleanValueExpr* in_node);

    virtual void VisitQuantifiedComparison(ETQuantifiedComparison* in_node);
    virtual void VisitCharQuantifiedComparison(ETCharQuantifiedComparison* in_node);
    virtual void VisitInSQPredicate(ETInSQPredicate* in_node);
    virtual void VisitInVLPredicate(ETInVLPredicate* in_node);
    virtual void VisitLikePredicate(ETLikePredicate* in_node);
    virtual void VisitNullPredicate(ETNullPredicate* in_node);
    virtual void VisitExistsPredicate(ETExistsPredicate* in_node);
    virtual void VisitScalarFn(ETScalarFn* in_node);
    virtual void VisitSearchedCase(ETSearchedCase* in_node);
    virtual void VisitSearchedWhenClause(ETSearchedWhenClause* in_node);
    virtual void VisitSimpleCase(ETSimpleCase* in_node);
    virtual void VisitSimpleWhenClause(ETSimpleWhenClause* in_node);
    virtual void VisitValueSubQuery(ETValueSubQuery* in_node);
    virtual void VisitNativeValueExpr(ETNativeValueExpr* in_node);
    virtual void VisitUnpivotGroupDefinition(ETUnpivotGroupDefinition* in_node);

    virtual void VisitQuery(ETQuery* in_node);

    // Statements, their SET clauses, bookmark sources and seek conditions.
    virtual void VisitSetClause(ETSetClause* in_node);
    virtual void VisitSetClauseList(ETSetClauseList* in_node);
    virtual void VisitCreateIndexStatement(ETCreateIndexStatement* in_node);
    virtual void VisitCreateTableStatement(ETCreateTableStatement* in_node);
    virtual void VisitCreateTableAsSelectStatement(ETCreateTableAsSelectStatement* in_node);
    virtual void VisitDropIndexStatement(ETDropIndexStatement* in_node);
    virtual void VisitDropTableStatement(ETDropTableStatement* in_node);
    virtual void VisitInsert(ETInsert* in_node);
    // Grouped with the statements, while VisitProcedure stands among the relational nodes: the
    // call is one node and the procedure it gives access to is another, each with its own
    // operation.
    virtual void VisitProcedureCall(ETProcedureCall* in_node);
    virtual void VisitInsertModifiedRows(ETInsertModifiedRows* in_node);
    virtual void VisitInsertDefaults(ETInsertDefaults* in_node);
    virtual void VisitInsertDefaultsModifiedRows(ETInsertDefaultsModifiedRows* in_node);
    virtual void VisitSearchedDelete(ETSearchedDelete* in_node);
    virtual void VisitSearchedDeleteModifiedRows(ETSearchedDeleteModifiedRows* in_node);
    virtual void VisitSearchedUpdate(ETSearchedUpdate* in_node);
    virtual void VisitSearchedUpdateModifiedRows(ETSearchedUpdateModifiedRows* in_node);

    // Virtual, so one override sets the outcome for every operation the visitor leaves alone, for
    // example doing nothing instead of throwing. It then receives only the base type and has to
    // ask the node for its kind.
    virtual void DefaultVisit(ETNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
