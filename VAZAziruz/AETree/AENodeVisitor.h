// Double dispatch over the node classes: a pass derives from the visitor and
// overrides the visit operations of the classes it handles; a node's
// AcceptVisitor calls the visit operation of its own class with itself.
// Visiting never descends by itself.
#pragma once

namespace Tolva {
namespace VAZAziruz {

// One row per node class, in the order of the visitor's operations:
// X(name of the visit operation without "Visit", class).
#define AE_NODE_VISIT_ROWS(X)                                                                               \
    X(And, AEAnd)                                                                                           \
    X(BooleanTrue, AEBooleanTrue)                                                                           \
    X(BooleanValue, AEBooleanValueExpr)                                                                     \
    X(CastFn, AECastFn)                                                                                     \
    X(Comparison, AEComparison)                                                                             \
    X(ExistsPredicate, AEExistsPredicate)                                                                   \
    X(InPredicate, AEInPredicate)                                                                           \
    X(LikePredicate, AELikePredicate)                                                                       \
    X(ModifiedRows, AEModifiedRows)                                                                         \
    X(Not, AENot)                                                                                           \
    X(NullPredicate, AENullPredicate)                                                                       \
    X(Or, AEOr)                                                                                             \
    X(QuantifiedComparison, AEQuantifiedComparison)                                                         \
    X(Aggregate, AEAggregate)                                                                               \
    X(CommonTableExpr, AECommonTableExpr)                                                                   \
    X(CommonTableExprScope, AECommonTableExprScope)                                                         \
    X(CrossJoin, AECrossJoin)                                                                               \
    X(Distinct, AEDistinct)                                                                                 \
    X(DummyTable, AEDummyTable)                                                                             \
    X(Except, AEExcept)                                                                                     \
    X(Intersect, AEIntersect)                                                                               \
    X(Join, AEJoin)                                                                                         \
    X(Pivot, AEPivot)                                                                                       \
    X(PivotColumn, AEPivotColumn)                                                                           \
    X(PivotColumnList, AEPivotColumnList)                                                                   \
    X(Project, AEProject)                                                                                   \
    X(Select, AESelect)                                                                                     \
    X(SubQuery, AESubQuery)                                                                                 \
    X(Table, AETable)                                                                                       \
    X(TableConstructor, AETableConstructor)                                                                 \
    X(Top, AETop)                                                                                           \
    X(TopNSort, AETopNSort)                                                                                 \
    X(Union, AEUnion)                                                                                       \
    X(AlterTable, AEAlterTable)                                                                             \
    X(CreateIndex, AECreateIndex)                                                                           \
    X(CreateTable, AECreateTable)                                                                           \
    X(CreateTableAsSelect, AECreateTableAsSelect)                                                           \
    X(CreateView, AECreateView)                                                                             \
    X(DropIndex, AEDropIndex)                                                                               \
    X(DropTable, AEDropTable)                                                                               \
    X(DropView, AEDropView)                                                                                 \
    X(Grant, AEGrant)                                                                                       \
    X(Insert, AEInsert)                                                                                     \
    X(InsertDefaults, AEInsertDefaults)                                                                     \
    X(NativeRelationalExpr, AENativeRelationalExpr)                                                         \
    X(NativeValueExpr, AENativeValueExpr)                                                                   \
    X(Merge, AEMerge)                                                                                       \
    X(Procedure, AEProcedure)                                                                               \
    X(Query, AEQuery)                                                                                       \
    X(Revoke, AERevoke)                                                                                     \
    X(SearchedDelete, AESearchedDelete)                                                                     \
    X(SearchedUpdate, AESearchedUpdate)                                                                     \
    X(SearchedUpsert, AESearchedUpsert)                                                                     \
    X(SetClause, AESetClause)                                                                               \
    X(SetClauseList, AESetClauseList)                                                                       \
    X(WithClause, AEWithClause)                                                                             \
    X(SetCatalog, AESetCatalog)                                                                             \
    X(SetSchema, AESetSchema)                                                                               \
    X(Add, AEAdd)                                                                                           \
    X(AggrFunction, AEAggrFunction)                                                                         \
    X(Column, AEColumn)                                                                                     \
    X(CountStarAggrFunction, AECountStarAggrFunction)                                                       \
    X(CustomAggregateFn, AECustomAggregateFn)                                                               \
    X(CustomScalarFn, AECustomScalarFn)                                                                     \
    X(Default, AEDefault)                                                                                   \
    X(Divide, AEDivide)                                                                                     \
    X(Literal, AELiteral)                                                                                   \
    X(IntervalLiteral, AEIntervalLiteral)                                                                   \
    X(Multiply, AEMultiply)                                                                                 \
    X(Negate, AENegate)                                                                                     \
    X(Null, AENull)                                                                                         \
    X(Parameter, AEParameter)                                                                               \
    X(ProcedureCall, AEProcedureCall)                                                                       \
    X(ProxyColumn, AEProxyColumn)                                                                           \
    X(Rename, AERename)                                                                                     \
    X(ScalarFn, AEScalarFn)                                                                                 \
    X(SearchedCase, AESearchedCase)                                                                         \
    X(SearchedWhenClause, AESearchedWhenClause)                                                             \
    X(SimpleCase, AESimpleCase)                                                                             \
    X(SimpleWhenClause, AESimpleWhenClause)                                                                 \
    X(Subtract, AESubtract)                                                                                 \
    X(ValueSubQuery, AEValueSubQuery)                                                                       \
    X(ValueList, AEValueList)                                                                               \
    X(Sort, AESort)                                                                                         \
    X(InsertionTable, AEInsertionTable)                                                                     \
    X(Unpivot, AEUnpivot)                                                                                   \
    X(UnpivotGroupDefinition, AEUnpivotGroupDefinition)                                                     \
    X(UnpivotGroupDefinitionList, AEUnpivotGroupDefinitionList)

// Turns the row table into the interface through which passes handle nodes by class. A node's
// AcceptVisitor picks the Visit operation of its own class, and an operation the pass leaves alone
// passes the node on, in the end to DefaultVisit. The same rows produce the forward declarations
// and the member declarations here and the member definitions in AENodeVisitor.cpp, so the three
// stay in step when a row is added. The visitor keeps no state of its own: whatever a pass gathers
// lives in the derived class, and going down into children is that pass's own work.
class AENode;
// Uses only the class column of a row and ignores the operation name, since the two need not
// match: X(BooleanValue, AEBooleanValueExpr) becomes "class AEBooleanValueExpr;". The semicolon
// belongs to the macro because the rows follow one another with no separator. A forward
// declaration is enough for this header, as the operations take only pointers, and it spares every
// pass from including the headers of all node classes; a pass includes just those whose members it
// uses.
#define AE_NODE_VISIT_FORWARD(name, cls) class cls;
// Must stand inside the namespace and ahead of the visitor class: the rows then declare
// Tolva::VAZAziruz names, and the parameter types of the Visit operations are known when the class
// body is read. The classes stay incomplete here, so the compiler cannot yet see that they derive
// from AENode and would reject passing one of these pointers as an AENode*. That is why the
// forwarding bodies sit in AENodeVisitor.cpp, after the class headers. The helper macro is dropped
// right afterwards, but the row table stays defined because that source file expands it again.
AE_NODE_VISIT_ROWS(AE_NODE_VISIT_FORWARD)
#undef AE_NODE_VISIT_FORWARD

class AENodeVisitor
{
public:
    // Virtual so that a pass deleted through an AENodeVisitor pointer also runs its own destructor
    // and frees what it gathered. The body is empty and defined out of line, since the base has no
    // fields and owns none of the nodes it is shown. Being the first virtual member that is
    // neither pure nor inline, it also decides, under the Itanium C++ ABI used by GCC and Clang,
    // that the virtual table is emitted with AENodeVisitor.cpp, so that source file has to be
    // linked into any program that uses a pass.
    virtual ~AENodeVisitor();

    // Each forwards the node to DefaultVisit, except VisitCastFn, which calls
    // VisitScalarFn: a pass that handles scalar functions handles CAST and
    // CONVERT too unless it overrides VisitCastFn.
#define AE_NODE_VISIT_DECLARATION(name, cls) virtual void Visit##name(cls* in_node);
    // Pastes the operation name after Visit, so X(CastFn, AECastFn) becomes "virtual void
    // VisitCastFn(AECastFn* in_node);". Names must be unique within the table, as two identical
    // rows would declare the same member twice. None is pure, so a pass may override just a few.
    // With only VisitScalarFn overridden, an AECastFn goes from VisitCastFn to that override; with
    // neither overridden it goes on through VisitScalarFn to DefaultVisit. Because each class has
    // its own operation name rather than a shared overloaded one, overriding one operation does
    // not hide the others. Marking overrides with "override" lets the compiler catch a renamed
    // row.
    AE_NODE_VISIT_ROWS(AE_NODE_VISIT_DECLARATION)
#undef AE_NODE_VISIT_DECLARATION

    // Throws SEInvalidOperationException naming DefaultVisit. A pass overrides
    // it to treat every kind it does not handle alike.
    virtual void DefaultVisit(AENode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
