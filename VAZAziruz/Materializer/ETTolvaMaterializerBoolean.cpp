// The predicate operations of the engine's materializer.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"
#include "VAZAziruz/ETree/Boolean/ETExistsPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETLikePredicate.h"
#include "VAZAziruz/ETree/Boolean/ETNullPredicate.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/Materializer/ETComparisonMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Names this unit in the invalid-tree error of the NULL test. The predicates below follow one
// pattern: assert the node, materialize its operands through the base class, and give the results
// to a new operation. The three comparison kinds go to a shared helper instead. LIKE and EXISTS do
// more after building: LIKE registers what its cached work depends on, and EXISTS may slip a cache
// under the predicate.
const char* const ET_TOLVA_BOOLEAN_UNIT = "Materializer/ETTolvaMaterializerBoolean";

} // namespace

// Both sides are materialized up front, left before right, whatever the left one will evaluate to.
// The new ETAnd takes both over, so neither local is to be used afterwards.
AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeAnd(AEAnd* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETBooleanExpr> left = MaterializeBooleanExpr(in_node->GetLeftOperand());
    AutoPtr<ETBooleanExpr> right = MaterializeBooleanExpr(in_node->GetRightOperand());
    return AutoPtr<ETBooleanExpr>(new ETAnd(left, right));
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeOr(AEOr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETBooleanExpr> left = MaterializeBooleanExpr(in_node->GetLeftOperand());
    AutoPtr<ETBooleanExpr> right = MaterializeBooleanExpr(in_node->GetRightOperand());
    return AutoPtr<ETBooleanExpr>(new ETOr(left, right));
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeNot(AENot* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return AutoPtr<ETBooleanExpr>(new ETNot(MaterializeBooleanExpr(in_node->GetOperand())));
}

// Nothing is read from the node beyond the assertion, as the operation has no operands.
AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeBooleanTrue(AEBooleanTrue* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return AutoPtr<ETBooleanExpr>(new ETBooleanTrue());
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeComparison(AEComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // The helper lives for this one call and works through this materializer, so it shares the
    // same executor context.
    return ETComparisonMaterializer(this).Materialize(in_node);
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeInPredicate(AEInPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETComparisonMaterializer(this).Materialize(in_node);
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeNullPredicate(AENullPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueList* row = in_node->GetOperand();
    // A row of several values is not tested for NULL.
    if ((nullptr == row) || (1 != row->GetChildCount()))
    {
        // Also reached when the node has no operand list at all. For example, a IS NULL has a
        // child count of 1 and passes, while (a, b) IS NULL has 2 and ends here.
        AETHROW_INVALID_AET(ET_TOLVA_BOOLEAN_UNIT);
    }
    SharedPtr<ETValueExpr> value = MaterializeValueExpr(row->GetNode(0));
    // The data engine decides whether an empty string counts as NULL. LIKE is given the same
    // setting, so the two predicates agree on it.
    return AutoPtr<ETBooleanExpr>(new ETNullPredicate(
        in_node->GetMetadata(), value, GetExecutorContext()->GetDataEngineContext()->IsEmptyStringNull()));
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeLikePredicate(AELikePredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    SqlTypeMetadata* type = in_node->GetMetadata();
    const DSI::DSIColumnMetadata* column = in_node->GetColumnMetadata();
    // Both are needed below: the type is dereferenced for every conversion, and the column
    // metadata supplies the collation.
    TOLVA_ASSERT(type && column);
    DSIExtExecutorContext* context = GetExecutorContext();
    // Value, pattern and escape are all read in the LIKE's type.
    const auto converted = [&](AEValueExpr* in_operand) {
        SharedPtr<ETValueExpr> expr = MaterializeValueExpr(in_operand);
        // The conversion is applied to expr itself, so expr may be returned only after this call;
        // before it, the operand would still be in its own type.
        ETMaterializerUtils::AddConversionNode(in_operand, *type, expr, context->GetWarningListener(), false,
                                               GetConnection());
        return expr;
    };
    SharedPtr<ETValueExpr> value = converted(in_node->GetLeftOperand());
    SharedPtr<ETValueExpr> pattern = converted(in_node->GetRightOperand());
    // Stays null when the LIKE has no ESCAPE clause, and is passed on to the predicate like that.
    SharedPtr<ETValueExpr> escape;
    if (in_node->HasEscapeCharacter())
    {
        escape = converted(in_node->GetEscapeCharacter());
    }
    // Kept under its own type until the return, because the listeners registered below belong to
    // ETLikePredicate and not to the boolean base.
    AutoPtr<ETLikePredicate> like(new ETLikePredicate(type, column->m_collation,
                                                      context->GetDataEngineContext()->IsEmptyStringNull(), value,
                                                      pattern, escape));
    // The pattern is compiled again, and the value matched again, only
    // after what they read has changed.
    like->GetMatchListener()->RegisterDependencies(in_node->GetLeftOperand(), nullptr);
    like->GetPatternListener()->RegisterDependencies(in_node->GetRightOperand(), nullptr);
    if (in_node->HasEscapeCharacter())
    {
        // The escape character belongs with the pattern because it changes what the pattern means.
        // With '10!%', an escape of '!' matches only the text 10%, while an escape of '#' matches
        // anything that starts with 10!. Without this registration, a changed escape would leave
        // the old compiled pattern in use.
        like->GetPatternListener()->RegisterDependencies(in_node->GetEscapeCharacter(), nullptr);
    }
    return AutoPtr<ETBooleanExpr>(like.Detach());
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETComparisonMaterializer(this).Materialize(in_node);
}

// The sub-query is read again at every evaluation: an uncorrelated one from
// the cache its materialization puts over it, and a bare table of the data
// store gets one here, so that the store is asked once.
AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeExistsPredicate(AEExistsPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AERelationalExpr* relation = in_node->GetOperand();
    TOLVA_ASSERT(relation);
    // The null container means that no filter or order from the enclosing query is offered to the
    // sub-query.
    AutoPtr<ETRelationalExpr> subquery = MaterializeRelationalExpr(relation, nullptr);
    // The test is on the operation that was built, not on the algebra node's kind, so a sub-query
    // that came out as another kind of operation is left as it is.
    if (ET_NODE_TABLE == subquery->GetNodeType())
    {
        DSIExtExecutorContext* context = GetExecutorContext();
        // The cache's columns are described by the algebra relation, and the description is
        // detached so that the cache can own it under the IColumns interface.
        AutoPtr<DSI::IColumns> columns(relation->CreateResultSetColumns().Detach());
        ETRelationalCache* cache = new ETRelationalCache(
            subquery, columns, *context, ETRelationalRetriever::ShouldCompress(*context->GetDataEngineContext()));
        // The cache must already have taken over the table leaf, since this assignment replaces
        // what subquery held. From here subquery owns the cache, and the raw pointer only borrows
        // it.
        subquery = cache;
        // Registers the cache's memory use with the statement's other consumers, as the hash
        // aggregation does. The consumer is part of the cache, so the reference is good only while
        // the cache lives.
        GetMaterializerContext()->AddMemConsumer(&cache->GetMemoryConsumer());
    }
    return AutoPtr<ETBooleanExpr>(new ETExistsPredicate(subquery));
}
