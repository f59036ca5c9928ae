// Makes the execution predicate of a comparison.
#include "VAZAziruz/Materializer/ETComparisonMaterializer.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"
#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/IFunctorFactory.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryFunctor.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/ETree/Boolean/ETInVLPredicate.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The one value of a row; a row of another degree is refused.
AEValueExpr* SingleValue(AEValueList* in_row)
{
    // A null row is refused in the same way as a row such as (a, b). Past this check index 0 is
    // the row's only value.
    if ((nullptr == in_row) || (1 != in_row->GetChildCount()))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED)));
    }
    return in_row->GetNode(0);
}

const char* const ET_COMPARISON_MATERIALIZER_UNIT = "Materializer/ETComparisonMaterializer";

} // namespace

// The sub-query through a materializer of its own that borrows this one's
// context (nothing of the enclosing query is offered to it), its column
// read in its own type and converted to the predicate's where the two
// differ. A bare table of the data store is read once into a cache and
// replayed for every outer row.
AutoPtr<ETRelationalExpr> ETComparisonMaterializer::MaterializeSubQuery(AERelationalExpr* in_relation,
                                                                        AEBooleanExpr& in_predicate)
{
    TOLVA_ASSERT_AS(in_relation, "in_relation");
    // Tested before anything is built, because the steps below look at column 0 alone.
    if (1 != in_relation->GetColumnCount())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED)));
    }
    // The type and column description come from the predicate, not from the sub-query: they stand
    // for what both sides are compared as.
    SqlTypeMetadata* metadata = in_predicate.GetMetadata();
    const DSI::DSIColumnMetadata* columnMetadata = in_predicate.GetColumnMetadata();
    TOLVA_ASSERT_AS(metadata && columnMetadata, "meta");
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    AutoPtr<ETRelationalExpr> subquery = m_materializer->MaterializeSubQueryRelation(in_relation);
    SqlTypeMetadata* own = in_relation->GetColumn(0)->GetMetadata();
    TOLVA_ASSERT_AS(own, "in_expectedMetadata[i]");
    if (!ETMaterializerUtils::IsMetadataEqual(*own, *metadata, false))
    {
        subquery = new ETRelationalConvert(std::vector<SqlTypeMetadata*>(1, own), subquery,
                                           context->GetWarningListener(), m_materializer->GetConnection());
    }
    // Just a bare table gets the cache; a relation of another kind, AE_NT_RX_SUBQUERY included, is
    // returned without one.
    if (AE_NT_RX_TABLE == in_relation->GetNodeType())
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        // The column object takes ownership of both descriptions through AutoPtr, while the
        // predicate goes on using its own, so it is given clones.
        columns->AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            AutoPtr<SqlTypeMetadata>(metadata->Clone()), AutoPtr<DSI::DSIColumnMetadata>(columnMetadata->Clone()))));
        // The plain pointer is kept because the AutoPtr below knows the object just as an
        // ETRelationalExpr, and the memory consumer is reached through the cache's own type.
        ETRelationalCache* cache =
            new ETRelationalCache(subquery, AutoPtr<DSI::IColumns>(columns.Detach()), *context,
                                  ETRelationalRetriever::ShouldCompress(*context->GetDataEngineContext()));
        subquery = cache;
        // The context receives a pointer into the cache, which itself stays owned by the returned
        // tree. Statement materializers build their memory manager from this same context, so the
        // registration has to happen while the tree is being made.
        m_materializer->GetMaterializerContext()->AddMemConsumer(&cache->GetMemoryConsumer());
    }
    return subquery;
}

namespace {

} // namespace

// Used where the data store supplies an equality functor, which compares values of one type. The
// result has one entry per list value, at the same position; an empty list gives an empty
// ETValueList.
AutoPtr<ETValueList> ETComparisonMaterializer::MaterializeInValueList(AEValueList* in_valueList,
                                                                    SqlTypeMetadata* in_coercedMetadata,
                                                                    IWarningListener* in_warningListener)
{
    TOLVA_ASSERT_AS(in_valueList, "in_valueList");
    TOLVA_ASSERT_AS(in_coercedMetadata, "in_coercedMetadata");
    TOLVA_ASSERT_AS(in_warningListener, "in_warningListener");
    AutoPtr<ETValueList> values(new ETValueList());
    for (size_t i = 0; i < in_valueList->GetChildCount(); ++i)
    {
        AEValueExpr* value = in_valueList->GetNode(i);
        SharedPtr<ETValueExpr> item = m_materializer->MaterializeValueExpr(value);
        // The algebraic value tells the type converted from, in_coercedMetadata the type converted
        // to. The call may put a conversion on top of item, so item joins the list only
        // afterwards.
        ETMaterializerUtils::AddConversionNode(value, *in_coercedMetadata, item, in_warningListener, false,
                                               m_materializer->GetConnection());
        values->AddNode(item);
    }
    return values;
}

ETComparisonMaterializer::ETComparisonMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    // Every later step goes through this pointer without testing it again, so a null one must not
    // get past construction.
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_COMPARISON_MATERIALIZER_UNIT);
    }
}

// Checks both rows, builds both operands, converts each to the node's type and lets the factory
// choose the comparison object for the operator and that type.
AutoPtr<ETBooleanExpr> ETComparisonMaterializer::Materialize(AEComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Both sides are checked before either is materialized, so (a, b) = (c, d) is refused before
    // any execution node exists.
    AEValueExpr* leftNode = SingleValue(in_node->GetLeftOperand());
    AEValueExpr* rightNode = SingleValue(in_node->GetRightOperand());
    // One type serves both sides. It was settled on the algebraic node earlier; nothing here works
    // it out again from the operands.
    SqlTypeMetadata* metadata = in_node->GetMetadata();
    const DSI::DSIColumnMetadata* columnMetadata = in_node->GetColumnMetadata();
    TOLVA_ASSERT_AS(metadata && columnMetadata, "meta");

    SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(leftNode);
    SharedPtr<ETValueExpr> right = m_materializer->MaterializeValueExpr(rightNode);
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    // leftNode still describes the operand's original type, while left is the execution tree that
    // gets the conversion. Both are needed, and they must belong to the same operand.
    ETMaterializerUtils::AddConversionNode(leftNode, *metadata, left, context->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    ETMaterializerUtils::AddConversionNode(rightNode, *metadata, right, context->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    // The setting for empty strings is read from the data engine context at this point and handed
    // to the predicate as a plain value.
    return AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewComparison(
        in_node->GetComparisonOp(), metadata, *columnMetadata, left, right, m_materializer->GetFunctorFactory(),
        context->GetDataEngineContext()->IsEmptyStringNull()));
}

// The left side is a single value and the right side a relation. Only the left is converted here,
// since MaterializeSubQuery deals with the type of the right side's column itself. The quantifier
// and the operator go to the factory unchanged.
AutoPtr<ETBooleanExpr> ETComparisonMaterializer::Materialize(AEQuantifiedComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueExpr* leftNode = SingleValue(in_node->GetLeftOperand());
    SqlTypeMetadata* metadata = in_node->GetMetadata();
    const DSI::DSIColumnMetadata* columnMetadata = in_node->GetColumnMetadata();
    TOLVA_ASSERT_AS(metadata && columnMetadata, "meta");
    SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(leftNode);
    AutoPtr<ETRelationalExpr> subquery = MaterializeSubQuery(in_node->GetRightOperand(), *in_node);
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    ETMaterializerUtils::AddConversionNode(leftNode, *metadata, left, context->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    return AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewQuantifiedComparison(
        in_node->GetQuantifierType(), in_node->GetComparisonOp(), metadata, *columnMetadata, left, subquery,
        context->GetDataEngineContext()->IsEmptyStringNull()));
}

// The left value is prepared once, then the kind of the right operand picks one of three forms: a
// list predicate with a functor, a chain of equalities, or a predicate that reads a sub-query.
AutoPtr<ETBooleanExpr> ETComparisonMaterializer::Materialize(AEInPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueExpr* leftNode = SingleValue(in_node->GetLeftOperand());
    SqlTypeMetadata* metadata = in_node->GetMetadata();
    const DSI::DSIColumnMetadata* columnMetadata = in_node->GetColumnMetadata();
    TOLVA_ASSERT_AS(metadata && columnMetadata, "meta");
    AENode* right = in_node->GetRightOperand();
    TOLVA_ASSERT(right);

    SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(leftNode);
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    // Done ahead of the switch because each of the forms below takes the left value in the
    // comparison's type.
    ETMaterializerUtils::AddConversionNode(leftNode, *metadata, left, context->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    switch (right->GetNodeType())
    {
        case AE_NT_VALUELIST:
        {
            IFunctorFactory* functors = m_materializer->GetFunctorFactory();
            // Stays null when there is no functor factory and also when the factory offers nothing
            // for this type. Both cases lead to the chain of equalities.
            AutoPtr<DSIExtBinaryBooleanFunctor> functor;
            if (nullptr != functors)
            {
                functor = functors->CreateComparisonFunctor(SE_COMP_EQ, metadata, *columnMetadata);
            }
            // For x IN (1, 2, 3), a functor gives one ETInVLPredicate holding three values;
            // without it the result is x = 1 OR x = 2 OR x = 3.
            if (!functor.IsNull())
            {
                // The data store compares the type itself: one list
                // predicate over the values, each of the comparison's type.
                AutoPtr<ETValueList> values = MaterializeInValueList(right->GetAsValueList(), metadata,
                                                                     context->GetWarningListener());
                return AutoPtr<ETBooleanExpr>(new ETInVLPredicate(metadata, left, values, functor));
            }
            // The list is handed over in its algebraic form together with the materializer, so its
            // values are not materialized here first. The left value is a SharedPtr and can
            // therefore serve several equalities.
            AutoPtr<ETBooleanExpr> chain =
                ETMaterializerUtils::ChainOrComparisons(m_materializer, right, left, metadata, *columnMetadata);
            TOLVA_ASSERT(!chain.IsNull());
            return chain;
        }
        // Both kinds of relation take the same path; MaterializeSubQuery tells them apart when it
        // decides on the cache.
        case AE_NT_RX_SUBQUERY:
        case AE_NT_RX_TABLE:
        {
            AutoPtr<ETRelationalExpr> subquery = MaterializeSubQuery(right->GetAsRelationalExpr(), *in_node);
            return AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewInPredicate(
                metadata, *columnMetadata, left, subquery, m_materializer->GetFunctorFactory(),
                context->GetDataEngineContext()->IsEmptyStringNull()));
        }
        // The macro throws, so the switch has no way out that lacks a predicate.
        default:
            AETHROW_INVALID_AET(ET_COMPARISON_MATERIALIZER_UNIT);
    }
}
