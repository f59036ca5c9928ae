// Double dispatch over the concrete node classes.
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinition.h"
#include "VAZAziruz/ETree/Value/ETNativeValueExpr.h"
#include "VAZAziruz/ETree/Value/ETValueSubQuery.h"
#include "VAZAziruz/ETree/Value/ETSimpleCase.h"
#include "VAZAziruz/ETree/Value/ETSearchedCase.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "VAZAziruz/ETree/Boolean/ETExistsPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETNullPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETLikePredicate.h"
#include "VAZAziruz/ETree/Boolean/ETInVLPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETInSQPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETCharQuantifiedComparison.h"
#include "VAZAziruz/ETree/Boolean/ETQuantifiedComparison.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"
#include "VAZAziruz/ETree/Boolean/ETComparison.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/ETree/Relational/ETCachedTable.h"
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"
#include "VAZAziruz/ETree/Relational/ETSort.h"
#include "VAZAziruz/ETree/Relational/ETTop.h"
#include "VAZAziruz/ETree/Relational/ETUnionAll.h"
#include "VAZAziruz/ETree/Relational/ETSortedSetOperation.h"
#include "VAZAziruz/ETree/Relational/ETDummyTable.h"
#include "VAZAziruz/ETree/Relational/ETCrossJoin.h"
#include "VAZAziruz/ETree/Relational/ETInnerJoin.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "VAZAziruz/ETree/Relational/ETHashAggregation.h"
#include "VAZAziruz/ETree/Relational/ETLeftOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETRightOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETFullOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETAggregation.h"
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"
#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"
#include "VAZAziruz/ETree/Relational/ETNativeRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETUnpivot.h"
#include "VAZAziruz/ETree/ETBookmarkSourceIntersection.h"
#include "VAZAziruz/ETree/ETBookmarkSourceUnion.h"
#include "VAZAziruz/ETree/ETCachedBookmarkSource.h"
#include "VAZAziruz/ETree/ETIndexBookmarkSource.h"
#include "VAZAziruz/ETree/ETSortedBookmarkSource.h"
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"
#include "VAZAziruz/ETree/Relational/ETIndex.h"
#include "VAZAziruz/ETree/Relational/ETIndexedTable.h"
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinitionList.h"
#include "VAZAziruz/ETree/Relational/ETSubQuery.h"
#include "VAZAziruz/ETree/Relational/ETProject.h"
#include "VAZAziruz/ETree/Relational/ETSelect.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"
#include "VAZAziruz/ETree/Value/ETAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExpr.h"
#include "VAZAziruz/ETree/Value/ETBooleanValueExpr.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETDefault.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/ETree/Relational/ETProcedure.h"
#include "VAZAziruz/ETree/Relational/ETTableConstructor.h"
#include "VAZAziruz/ETree/Statement/ETProcedureCall.h"
#include "VAZAziruz/ETree/Statement/ETSetClause.h"
#include "VAZAziruz/ETree/Statement/ETSetClauseList.h"
#include "VAZAziruz/ETree/Statement/ETCreateIndexStatement.h"
#include "VAZAziruz/ETree/Statement/ETCreateTableStatement.h"
#include "VAZAziruz/ETree/Statement/ETCreateTableAsSelectStatement.h"
#include "VAZAziruz/ETree/Statement/ETDropIndexStatement.h"
#include "VAZAziruz/ETree/Statement/ETDropTableStatement.h"
#include "VAZAziruz/ETree/Statement/ETInsert.h"
#include "VAZAziruz/ETree/Statement/ETInsertModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETInsertDefaults.h"
#include "VAZAziruz/ETree/Statement/ETInsertDefaultsModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETSearchedDelete.h"
#include "VAZAziruz/ETree/Statement/ETSearchedDeleteModifiedRows.h"
#include "VAZAziruz/ETree/Statement/ETSearchedUpdate.h"
#include "VAZAziruz/ETree/Statement/ETSearchedUpdateModifiedRows.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Supplies the fallback bodies that turn a typed visit back into an untyped one: each converts its
// pointer to ETNode and makes a virtual call to DefaultVisit, which lands in the most derived
// visitor's version. A visitor that overrides only VisitAnd and meets an ETOr goes through VisitOr
// to DefaultVisit and ends in the exception. The conversion needs the complete node class, which
// is why the concrete node headers are included here while the class declaration manages with
// forward ones. No body keeps state or descends into children.
void ETNodeVisitor::VisitProject(ETProject* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSelect(ETSelect* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitTableConstructor(ETTableConstructor* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitProcedure(ETProcedure* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitProcedureCall(ETProcedureCall* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitTable(ETTable* in_node) { DefaultVisit(in_node); }
// A cached table does not fall back to VisitTable. Each body goes straight to DefaultVisit, so a
// visitor that treats several table kinds alike has to override each operation and share the work
// itself.
void ETNodeVisitor::VisitCachedTable(ETCachedTable* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitDistinctMove(ETDistinctMove* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSort(ETSort* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitTop(ETTop* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitUnionAll(ETUnionAll* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSortedSetOperation(ETSortedSetOperation* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitDummyTable(ETDummyTable* in_node) { DefaultVisit(in_node); }
// The joins have no operation in common: cross, inner, left, right, full and conditioned joins
// each arrive through their own. A visitor that handles one of these six still sends the other
// five to DefaultVisit.
void ETNodeVisitor::VisitCrossJoin(ETCrossJoin* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitInnerJoin(ETInnerJoin* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitLeftOuterJoin(ETLeftOuterJoin* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitRightOuterJoin(ETRightOuterJoin* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitFullOuterJoin(ETFullOuterJoin* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitConditionedJoin(ETConditionedJoin* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitHashAggregation(ETHashAggregation* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitAggregation(ETAggregation* in_node) { DefaultVisit(in_node); }
// The fallback does not pass the visitor on to the node's children. A visitor interested only in
// what lies beneath a node must override the operation, walk GetChildren and call AcceptVisitor on
// each child itself.
void ETNodeVisitor::VisitSubQuery(ETSubQuery* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitRelationalCache(ETRelationalCache* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitRelationalConvert(ETRelationalConvert* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitUnpivot(ETUnpivot* in_node) { DefaultVisit(in_node); }
// The list and a single definition are separate nodes with separate operations. This body makes no
// call to VisitUnpivotGroupDefinition for the entries.
void ETNodeVisitor::VisitUnpivotGroupDefinitionList(ETUnpivotGroupDefinitionList* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitNativeRelationalExpr(ETNativeRelationalExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitIndex(ETIndex* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitIndexedTable(ETIndexedTable* in_node) { DefaultVisit(in_node); }
// Bookmark sources and the seek condition generator convert to ETNode like the expressions do. An
// override of DefaultVisit therefore must not assume what kind of node it gets; IsRelationalExpr,
// IsValueExpr and GetNodeType are there to ask before any cast.
void ETNodeVisitor::VisitIndexBookmarkSource(ETIndexBookmarkSource* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBookmarkSourceUnion(ETBookmarkSourceUnion* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBookmarkSourceIntersection(ETBookmarkSourceIntersection* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitCachedBookmarkSource(ETCachedBookmarkSource* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSortedBookmarkSource(ETSortedBookmarkSource* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSeekConditionGenerator(ETSeekConditionGenerator* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitQuery(ETQuery* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitColumnRef(ETColumnRef* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitValueList(ETValueList* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitConvert(ETConvert* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitLiteral(ETLiteral* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBinaryArithmeticExpr(ETBinaryArithmeticExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitUnaryArithmeticExpr(ETUnaryArithmeticExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitAggregateFn(ETAggregateFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitHashAggregateFn(ETHashAggregateFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitHashAggrFnWrapper(ETHashAggrFnWrapper* in_node) { DefaultVisit(in_node); }
// The operation is chosen by the call inside the node's AcceptVisitor, not by the node's base
// classes. Overriding VisitAggregateFn therefore does not catch a node that arrives here, whatever
// ETCountStarAggrFn derives from.
void ETNodeVisitor::VisitCountStarAggrFn(ETCountStarAggrFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitAnd(ETAnd* in_node) { DefaultVisit(in_node); }
// A visitor for conditions that covers And, Or, Not and Comparison still refuses a tree containing
// an ETBooleanTrue, so this operation belongs in the set even when there is nothing to do for it.
void ETNodeVisitor::VisitBooleanTrue(ETBooleanTrue* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitOr(ETOr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitNot(ETNot* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitComparison(ETComparison* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitDefault(ETDefault* in_node) { DefaultVisit(in_node); }
// Takes an ETNull node, which is a real object in the tree; it is not called to report a null
// pointer. VisitNullPredicate is a different operation for a different class.
void ETNodeVisitor::VisitNull(ETNull* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitParameter(ETParameter* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitBooleanValue(ETBooleanValueExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitQuantifiedComparison(ETQuantifiedComparison* in_node) { DefaultVisit(in_node); }
// Independent of VisitQuantifiedComparison above: a visitor that supports one of the two
// quantified forms does not thereby support the other.
void ETNodeVisitor::VisitCharQuantifiedComparison(ETCharQuantifiedComparison* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitInSQPredicate(ETInSQPredicate* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitInVLPredicate(ETInVLPredicate* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitLikePredicate(ETLikePredicate* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitNullPredicate(ETNullPredicate* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitExistsPredicate(ETExistsPredicate* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitScalarFn(ETScalarFn* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSearchedCase(ETSearchedCase* in_node) { DefaultVisit(in_node); }
// ETSearchedWhenClause and ETSimpleWhenClause have no header of their own name among the includes,
// so their definitions come in with another one. Removing an include because its name seems unused
// here can break these conversions.
void ETNodeVisitor::VisitSearchedWhenClause(ETSearchedWhenClause* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSimpleCase(ETSimpleCase* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSimpleWhenClause(ETSimpleWhenClause* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitValueSubQuery(ETValueSubQuery* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitNativeValueExpr(ETNativeValueExpr* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitUnpivotGroupDefinition(ETUnpivotGroupDefinition* in_node) { DefaultVisit(in_node); }

// Last stop for a node the visitor does not handle. The parameter is unnamed because it is not
// looked at: a null pointer and a valid node are refused alike, and the exception names this
// method, not the node's class or the operation it came through. Throwing instead of returning
// keeps an unhandled class from being skipped without notice; a visitor that wants to skip such
// nodes overrides this with an empty body.
void ETNodeVisitor::DefaultVisit(ETNode*)
{
    SETHROW_INVALID_OPR("ETree/ETNodeVisitor", "DefaultVisit");
}

// These bodies follow DefaultVisit only in the text. Member functions can be defined in any order,
// so the statement operations behave exactly like the ones above it.
void ETNodeVisitor::VisitSetClause(ETSetClause* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSetClauseList(ETSetClauseList* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitCreateIndexStatement(ETCreateIndexStatement* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitCreateTableStatement(ETCreateTableStatement* in_node) { DefaultVisit(in_node); }
// Creating a table from a query is a class of its own, so an override of VisitCreateTableStatement
// is not reached for it.
void ETNodeVisitor::VisitCreateTableAsSelectStatement(ETCreateTableAsSelectStatement* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitDropIndexStatement(ETDropIndexStatement* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitDropTableStatement(ETDropTableStatement* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitInsert(ETInsert* in_node) { DefaultVisit(in_node); }
// The ModifiedRows statements form four pairs with the plain ones: insert, insert defaults,
// searched delete and searched update. Neither half of a pair forwards to the other, so a visitor
// meant for both variants needs both overrides, eight in all for the four statements.
void ETNodeVisitor::VisitInsertModifiedRows(ETInsertModifiedRows* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitInsertDefaults(ETInsertDefaults* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitInsertDefaultsModifiedRows(ETInsertDefaultsModifiedRows* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSearchedDelete(ETSearchedDelete* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSearchedDeleteModifiedRows(ETSearchedDeleteModifiedRows* in_node) { DefaultVisit(in_node); }
void ETNodeVisitor::VisitSearchedUpdate(ETSearchedUpdate* in_node) { DefaultVisit(in_node); }
// A new operation needs a body like this one as well as its declaration, and the include that
// defines its node class. A virtual function that is declared but has no body normally shows up
// only when linking.
void ETNodeVisitor::VisitSearchedUpdateModifiedRows(ETSearchedUpdateModifiedRows* in_node) { DefaultVisit(in_node); }
