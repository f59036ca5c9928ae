// Completes a deep copy of a statement tree.
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <type_traits>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Walks a copied statement tree and turns references that still point into the original towards
// the matching nodes of the copy. Validate dispatches a node to its Visit method; CacheClone
// enters a relation or WITH clause in a map from original to copy, and references look their
// target up with GetClone. The walk therefore has to reach a relation before the references to it.
// Entries last for the whole walk, so one validator serves one copy: another copy of the same
// relations would meet duplicate entries and throw. An exception leaves earlier changes in place.
const char AE_CLONE_VALIDATOR_UNIT[] = "AETree/Statement/AECloneValidator";

// The visited node as a BaseT.
template <typename BaseT, typename T>
BaseT* AEValidatedAs(T* in_node)
{
    // The conversion below is implicit, so the compiler makes any pointer adjustment the base
    // needs, and a listed class outside the family stops the build. Naming BaseT at the call also
    // selects the CacheClone overload for relations.
    static_assert(std::is_base_of<BaseT, T>::value, "a node of the family");
    return in_node;
}

// A proxy column computed by the copy of its relational node.
template <typename ProxyT>
void AERepointProxyColumn(AECloneValidator& io_validator, ProxyT* in_proxy)
{
    // At this point the copied proxy still names the relation of the original tree.
    AERelationalExpr* relation = in_proxy->GetRelationalExpr();
    if (nullptr == relation)
    {
        AETHROW_INVALID_AET(AE_CLONE_VALIDATOR_UNIT);
    }
    // The map is keyed by originals, so this works once per proxy: a second visit would look up
    // the copy, find no entry and throw. The relation has to be registered by now.
    in_proxy->SetRelationalExpr(io_validator.GetClone(*relation));
}

// The parameter list of a native query or value: its own validation, then
// the walk, so that the column references among the values read the copy.
template <typename NativeT>
void AEValidateParameterList(AECloneValidator& io_validator, NativeT* in_native)
{
    // WalkChildren is not called for native nodes, so the parameter list is the one part the
    // validator enters; without a list the node stays as it is.
    if (in_native->HasParamsList())
    {
        AENode* list = in_native->GetParamList();
        list->Validate();
        io_validator.Validate(list);
    }
}

} // namespace

// Nodes whose walk is that of their children in order.
#define AE_CLONE_WALK_ROWS(X)                                                                               \
    X(And, AEAnd)                                                                                           \
    X(BooleanValue, AEBooleanValueExpr)                                                                     \
    X(CastFn, AECastFn)                                                                                     \
    X(Comparison, AEComparison)                                                                             \
    X(ExistsPredicate, AEExistsPredicate)                                                                   \
    X(InPredicate, AEInPredicate)                                                                           \
    X(LikePredicate, AELikePredicate)                                                                       \
    X(Not, AENot)                                                                                           \
    X(NullPredicate, AENullPredicate)                                                                       \
    X(Or, AEOr)                                                                                             \
    X(QuantifiedComparison, AEQuantifiedComparison)                                                         \
    X(CommonTableExprScope, AECommonTableExprScope)                                                         \
    X(CrossJoin, AECrossJoin)                                                                               \
    X(Distinct, AEDistinct)                                                                                 \
    X(Except, AEExcept)                                                                                     \
    X(Intersect, AEIntersect)                                                                               \
    X(Join, AEJoin)                                                                                         \
    X(Project, AEProject)                                                                                   \
    X(Select, AESelect)                                                                                     \
    X(Top, AETop)                                                                                           \
    X(TopNSort, AETopNSort)                                                                                 \
    X(CreateTableAsSelect, AECreateTableAsSelect)                                                           \
    X(Insert, AEInsert)                                                                                     \
    X(Procedure, AEProcedure)                                                                               \
    X(Query, AEQuery)                                                                                       \
    X(SearchedDelete, AESearchedDelete)                                                                     \
    X(SearchedUpdate, AESearchedUpdate)                                                                     \
    X(SearchedUpsert, AESearchedUpsert)                                                                     \
    X(SetClause, AESetClause)                                                                               \
    X(SetClauseList, AESetClauseList)                                                                       \
    X(Add, AEAdd)                                                                                           \
    X(AggrFunction, AEAggrFunction)                                                                         \
    X(CustomAggregateFn, AECustomAggregateFn)                                                               \
    X(CustomScalarFn, AECustomScalarFn)                                                                     \
    X(Divide, AEDivide)                                                                                     \
    X(Multiply, AEMultiply)                                                                                 \
    X(Negate, AENegate)                                                                                     \
    X(ProcedureCall, AEProcedureCall)                                                                       \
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
    X(UnpivotGroupDefinition, AEUnpivotGroupDefinition)                                                     \
    X(UnpivotGroupDefinitionList, AEUnpivotGroupDefinitionList)

// Relations that references may name: registered, then walked.
#define AE_CLONE_REGISTER_ROWS(X)                                                                           \
    X(Aggregate, AEAggregate)                                                                               \
    X(Table, AETable)                                                                                       \
    X(TableConstructor, AETableConstructor)                                                                 \
    X(Union, AEUnion)                                                                                       \
    X(Unpivot, AEUnpivot)

// Leaves that refer to nothing.
#define AE_CLONE_ACCEPT_ROWS(X)                                                                             \
    X(BooleanTrue, AEBooleanTrue)                                                                           \
    X(DummyTable, AEDummyTable)                                                                             \
    X(CountStarAggrFunction, AECountStarAggrFunction)                                                       \
    X(Default, AEDefault)                                                                                   \
    X(Literal, AELiteral)                                                                                   \
    X(IntervalLiteral, AEIntervalLiteral)                                                                   \
    X(Null, AENull)                                                                                         \
    X(Parameter, AEParameter)

// Kinds a copy may not hold: the parts of a PIVOT (reached only
// through the PIVOT's own visit), the statements that are copied without
// the walk or not at all, and the refused statements.
#define AE_CLONE_REFUSE_ROWS(X)                                                                             \
    X(ModifiedRows, AEModifiedRows)                                                                         \
    X(PivotColumn, AEPivotColumn)                                                                           \
    X(PivotColumnList, AEPivotColumnList)                                                                   \
    X(AlterTable, AEAlterTable)                                                                             \
    X(CreateIndex, AECreateIndex)                                                                           \
    X(CreateTable, AECreateTable)                                                                           \
    X(CreateView, AECreateView)                                                                             \
    X(DropIndex, AEDropIndex)                                                                               \
    X(DropTable, AEDropTable)                                                                               \
    X(DropView, AEDropView)                                                                                 \
    X(Grant, AEGrant)                                                                                       \
    X(InsertDefaults, AEInsertDefaults)                                                                     \
    X(Merge, AEMerge)                                                                                       \
    X(Revoke, AERevoke)                                                                                     \
    X(SetCatalog, AESetCatalog)                                                                             \
    X(SetSchema, AESetSchema)

// Each row X(name, cls) becomes one method: X(And, AEAnd) yields VisitAnd(AEAnd* in_node), whose
// body calls WalkChildren. A row must match a method declared in the class, and a kind may stand
// in one list only; otherwise the definition has no declaration or exists twice, and the build
// fails.
#define AE_CLONE_WALK_DEFINITION(name, cls)                                                                 \
    void AECloneValidator::Visit##name(cls* in_node)                                                        \
    {                                                                                                       \
        WalkChildren(AEValidatedAs<AENode>(in_node));                                                       \
    }
// The four lists differ in the generated body. Walked nodes only pass on to their children.
// Registered relations enter the map before their children, so a reference below such a node to
// the node itself resolves. Accepted leaves do nothing, and refused kinds go to AENodeVisitor's
// default visit. A new relation that columns can name belongs in the registered list; in the
// walked one, GetClone would throw for its references.
AE_CLONE_WALK_ROWS(AE_CLONE_WALK_DEFINITION)
#undef AE_CLONE_WALK_DEFINITION

#define AE_CLONE_REGISTER_DEFINITION(name, cls)                                                             \
    void AECloneValidator::Visit##name(cls* in_node)                                                        \
    {                                                                                                       \
        CacheClone(AEValidatedAs<AERelationalExpr>(in_node));                                               \
        WalkChildren(AEValidatedAs<AENode>(in_node));                                                      \
    }
AE_CLONE_REGISTER_ROWS(AE_CLONE_REGISTER_DEFINITION)
#undef AE_CLONE_REGISTER_DEFINITION

#define AE_CLONE_ACCEPT_DEFINITION(name, cls)                                                               \
    void AECloneValidator::Visit##name(cls*)                                                                \
    {                                                                                                       \
    }
AE_CLONE_ACCEPT_ROWS(AE_CLONE_ACCEPT_DEFINITION)
#undef AE_CLONE_ACCEPT_DEFINITION

#define AE_CLONE_REFUSE_DEFINITION(name, cls)                                                               \
    void AECloneValidator::Visit##name(cls* in_node)                                                        \
    {                                                                                                       \
        AENodeVisitor::DefaultVisit(AEValidatedAs<AENode>(in_node));                                        \
    }
AE_CLONE_REFUSE_ROWS(AE_CLONE_REFUSE_DEFINITION)
#undef AE_CLONE_REFUSE_DEFINITION

#undef AE_CLONE_WALK_ROWS
#undef AE_CLONE_REGISTER_ROWS
#undef AE_CLONE_ACCEPT_ROWS
#undef AE_CLONE_REFUSE_ROWS

// A derived table is registered after its query: a reference inside the
// query to the derived table itself cannot occur, and the walk stays that
// of the operand first.
void AECloneValidator::VisitSubQuery(AESubQuery* in_node)
{
    WalkChildren(in_node);
    // References outside the query come later in the walk and find the entry. For FROM (SELECT a
    // FROM T) D, T is registered first, then D, and D.a resolves after that.
    CacheClone(in_node);
}

// A PIVOT copy has pointed the columns of its lists at its own operand and
// made its own grouping proxies: the walk registers it after its operand
// and points only the outer references of the lists at their copies. A
// sub-query among the lists is not copied.
void AECloneValidator::VisitPivot(AEPivot* in_node)
{
    // The operand goes first so that the relations below the PIVOT are in the map and the
    // references inside it are turned before the lists are examined.
    Validate(in_node->GetOperand());
    // Registered ahead of the lists, so a proxy in them that still names the original PIVOT can be
    // resolved.
    CacheClone(in_node);
    // Columns that already point at this operand must be left alone: it belongs to the copy, and
    // GetClone, keyed by originals, would throw for it.
    const AENamedRelationalExpr* operand = in_node->GetOperand()->GetAsNamedRelationalExpr();
    // Starts at 1 because the operand has been validated above.
    for (size_t i = 1; i < 4; ++i)
    {
        // A plain tree walk instead of Validate: pivot columns and their lists are refused kinds,
        // so dispatching them would end in the default visit.
        for (AETreeWalker walker(in_node->GetChild(i)); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            // The refusal names the PIVOT as a whole, not the relation found inside its lists.
            if (node->IsRelationalExpr())
            {
                AENodeVisitor::DefaultVisit(in_node);
            }
            // Proxies get no operand test as columns do, so the relation of each must still be a
            // registered original.
            if (AE_NT_VX_PROXYCOLUMN == node->GetNodeType())
            {
                VisitProxyColumn(node->GetAsValueExpr()->GetAsProxyColumn());
            }
            else if ((AE_NT_VX_COLUMN == node->GetNodeType()) &&
                     (operand != node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr()))
            {
                // An outer reference, for instance to a table of an enclosing query, still names
                // the original; that table must have been registered earlier in the walk.
                VisitColumn(node->GetAsValueExpr()->GetAsColumn());
            }
        }
    }
}

void AECloneValidator::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    CacheClone(in_node);
    // The copied reference still leads to the original's WITH clause. The clause's own visit must
    // have come first, or GetClone throws. The children of this node are not walked from here.
    in_node->SetWithClause(*GetClone(in_node->GetCTERef().GetWithClause()));
}

void AECloneValidator::VisitWithClause(AEWithClause* in_node)
{
    // Registered before its children: an entry of the clause may name another one, and
    // VisitCommonTableExpr then asks for this clause while the walk is still inside it.
    CacheClone(in_node);
    WalkChildren(in_node);
}

// The target is matched by the identity of the relation, not by name. In a self-join of T as a and
// T as b, two table nodes make two entries, so a.id and b.id each reach their own copy. Only the
// relation is exchanged; the column number stays.
void AECloneValidator::VisitColumn(AEColumn* in_node)
{
    AENamedRelationalExpr* relation = in_node->GetNamedRelationalExpr();
    if (nullptr == relation)
    {
        AETHROW_INVALID_AET(AE_CLONE_VALIDATOR_UNIT);
    }
    // Entries are not removed when the walk leaves a sub-query or enters one, so a correlated
    // reference inside a sub-query still finds the table of the enclosing query.
    AERelationalExpr* copy = GetClone(*relation);
    // A column can hold only a named relation, so the copy is tested before the cast. A named
    // original with an unnamed copy is treated as an internal error, unlike the missing relation
    // above, which is an invalid tree.
    if (!copy->IsNamed())
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_CLONE_VALIDATOR_UNIT, __LINE__)));
    }
    in_node->SetNamedRelationalExpr(copy->GetAsNamedRelationalExpr());
    // The copy is materialized on its own: no operator of the original's.
    in_node->SetMaterializedRelationalExpr(nullptr);
}

void AECloneValidator::VisitProxyColumn(AEProxyColumn* in_node)
{
    AERepointProxyColumn(*this, in_node);
}

void AECloneValidator::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    AEValidateParameterList(*this, in_node);
}

void AECloneValidator::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    AEValidateParameterList(*this, in_node);
}

// Both the entry point and the step of the recursion: AcceptVisitor calls back the Visit method
// for the node's class, and that method decides whether the children follow. The node must not be
// null.
void AECloneValidator::Validate(AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    in_node->AcceptVisitor(*this);
}

// Goes depth first in index order, and that order upholds the rule that relations precede their
// references: an operand standing ahead of the expressions over it is registered first. A node
// whose children are ordered differently needs a Visit method of its own, as the PIVOT has.
void AECloneValidator::WalkChildren(AENode* in_node)
{
    // Read once, since the visits change what references point at and not how many children a node
    // has.
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AENode* child = in_node->GetChild(i);
        // A child slot may be empty; it is skipped here because Validate requires a node.
        if (nullptr != child)
        {
            Validate(child);
        }
    }
}

// The key comes from the copy itself, so a caller cannot pair it with the wrong original.
void AECloneValidator::CacheClone(AERelationalExpr* in_copy)
{
    const AERelationalExpr* origin = in_copy->GetOrigin();
    // Without an origin there is no key under which a reference could find this node, so it is
    // refused as an argument.
    if (nullptr == origin)
    {
        SETHROW_INVALID_ARG(AE_CLONE_VALIDATOR_UNIT);
    }
    // emplace keeps an existing entry and reports false. A duplicate means that a node was visited
    // twice or that the tree holds two copies of one original; a reference would then have two
    // possible targets, so this throws instead of choosing one.
    if (!m_cloneMap.emplace(origin, in_copy).second)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_CLONE_VALIDATOR_UNIT, __LINE__)));
    }
}

// WITH clauses have a map of their own and record their source through GetClonedFrom, but the
// rules are those for relations: a source is required and a second entry for it throws.
void AECloneValidator::CacheClone(AEWithClause* in_copy)
{
    const AEWithClause* origin = in_copy->GetClonedFrom();
    if (nullptr == origin)
    {
        SETHROW_INVALID_ARG(AE_CLONE_VALIDATOR_UNIT);
    }
    if (!m_withClauseCloneMap.emplace(origin, in_copy).second)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_CLONE_VALIDATOR_UNIT, __LINE__)));
    }
}

// A missing entry means that the relation lies outside the copied tree or comes later in the walk
// than the reference. Returning the original instead would leave the copy tied to the tree it was
// made from.
AERelationalExpr* AECloneValidator::GetClone(const AERelationalExpr& in_origin) const
{
    std::map<const AERelationalExpr*, AERelationalExpr*>::const_iterator found = m_cloneMap.find(&in_origin);
    if (m_cloneMap.end() == found)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_CLONE_VALIDATOR_UNIT, __LINE__)));
    }
    // Confirms that the copy still names the origin under which it was registered.
    TOLVA_ASSERT(found->second->GetOrigin() == &in_origin);
    return found->second;
}

// VisitCommonTableExpr relies on this lookup, so a clause that has not been visited yet ends in
// the logic error below, just as an unregistered relation does.
AEWithClause* AECloneValidator::GetClone(const AEWithClause& in_origin) const
{
    std::map<const AEWithClause*, AEWithClause*>::const_iterator found = m_withClauseCloneMap.find(&in_origin);
    if (m_withClauseCloneMap.end() == found)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_CLONE_VALIDATOR_UNIT, __LINE__)));
    }
    TOLVA_ASSERT(found->second->GetClonedFrom() == &in_origin);
    return found->second;
}
