// The predicate operations of the engine's materializer.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/Materializer/ETComparisonMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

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

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeBooleanTrue(AEBooleanTrue* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return AutoPtr<ETBooleanExpr>(new ETBooleanTrue());
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeComparison(AEComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETComparisonMaterializer(this).Materialize(in_node);
}

AutoPtr<ETBooleanExpr> ETTolvaMaterializer::MaterializeInPredicate(AEInPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETComparisonMaterializer(this).Materialize(in_node);
}

// The execution predicates of these kinds are not part of this engine yet.
#define ET_BOOLEAN_NOT_YET(kind)                                                                            \
    AutoPtr<ETBooleanExpr> ETTolvaMaterializer::Materialize##kind(AE##kind* in_node)                        \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        ETMaterializerUtils::ThrowNotSupported();                                                           \
    }

ET_BOOLEAN_NOT_YET(ExistsPredicate)
ET_BOOLEAN_NOT_YET(LikePredicate)
ET_BOOLEAN_NOT_YET(NullPredicate)
ET_BOOLEAN_NOT_YET(QuantifiedComparison)

#undef ET_BOOLEAN_NOT_YET
