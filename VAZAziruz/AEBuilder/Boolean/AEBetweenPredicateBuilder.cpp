// The builder of [NOT] BETWEEN.
#include "VAZAziruz/AEBuilder/Boolean/AEBetweenPredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_BETWEEN_UNIT[] = "AEBuilder/Boolean/AEBetweenPredicateBuilder";

} // namespace

// Builds the four operand lists first and picks the translation last, so both forms start from the
// same operands and differ only in the comparisons they make.
void AEBetweenPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (PS_NT_BETWEEN != in_node->GetNonTerminalType())
    {
        SETHROW_INVALID_OPR(AE_BETWEEN_UNIT, "VisitNonTerminalParseNode");
    }
    // The children are used by index below, so all three have to be present before the first one
    // is fetched.
    if (!HasPresentChildren(in_node, 3))
    {
        SETHROW_INVALID_PT(AE_BETWEEN_UNIT);
    }
    // Both lists come from child 0: value1 goes to the comparison with the lower bound, value2 to
    // the one with the upper bound.
    AERowValueListBuilder valueBuilder1(GetQueryScope());
    AutoPtr<AEValueList> value1(valueBuilder1.Build(GetChildOf(in_node, 0)));
    AERowValueListBuilder valueBuilder2(GetQueryScope());
    AutoPtr<AEValueList> value2(valueBuilder2.Build(GetChildOf(in_node, 0)));
    PSParseNode* bounds = GetChildOf(in_node, 2);
    // This AND only groups the two bounds in the parse tree. Its children are row values, so they
    // go to the row value builders and not to the boolean builder.
    TOLVA_ASSERT(PS_NT_AND == bounds->GetNonTerminalType());
    if (!HasPresentChildren(bounds, 2))
    {
        SETHROW_INVALID_PT(AE_BETWEEN_UNIT);
    }
    AERowValueListBuilder lowerBuilder(GetQueryScope());
    AutoPtr<AEValueList> lower(lowerBuilder.Build(GetChildOf(bounds, 0)));
    AERowValueListBuilder upperBuilder(GetQueryScope());
    AutoPtr<AEValueList> upper(upperBuilder.Build(GetChildOf(bounds, 1)));
    PSParseNode* flag = GetChildOf(in_node, 1);
    TOLVA_ASSERT(PS_NT_IS_OR_IS_NOT == flag->GetNonTerminalType());
    // Only PS_FLAG_NOT selects the negated form; any other flag value gives the plain one.
    if (PS_FLAG_NOT == flag->GetFlagValue())
    {
        DoDeMorgansTranslation(value1, value2, lower, upper);
    }
    else
    {
        DoRegularTranslation(value1, value2, lower, upper);
    }
}

// For x BETWEEN 1 AND 5, x = 3 passes both comparisons. With the bounds written as 5 AND 1 the
// same x fails x >= 5, so a reversed range matches nothing.
void AEBetweenPredicateBuilder::DoRegularTranslation(AutoPtr<AEValueList> in_value1, AutoPtr<AEValueList> in_value2,
                                                     AutoPtr<AEValueList> in_lower, AutoPtr<AEValueList> in_upper)
{
    DSIExtDataEngineContext* context = GetQueryScope()->GetContext();
    AutoPtr<AEBooleanExpr> atLeast(new AEComparison(context, SE_COMP_GE, in_value1, in_lower));
    AutoPtr<AEBooleanExpr> atMost(new AEComparison(context, SE_COMP_LE, in_value2, in_upper));
    m_nodePtr = AutoPtr<AEBooleanExpr>(new AEAnd(atLeast, atMost));
}

// Negates each comparison and joins them with OR, so no NOT node is needed: >= becomes < and <=
// becomes >. For x NOT BETWEEN 1 AND 5, x = 7 fails x < 1 but passes x > 5 and is accepted, while
// x = 5 fails both, as the bounds belong to the range.
void AEBetweenPredicateBuilder::DoDeMorgansTranslation(AutoPtr<AEValueList> in_value1, AutoPtr<AEValueList> in_value2,
                                                       AutoPtr<AEValueList> in_lower, AutoPtr<AEValueList> in_upper)
{
    DSIExtDataEngineContext* context = GetQueryScope()->GetContext();
    AutoPtr<AEBooleanExpr> below(new AEComparison(context, SE_COMP_LT, in_value1, in_lower));
    AutoPtr<AEBooleanExpr> above(new AEComparison(context, SE_COMP_GT, in_value2, in_upper));
    m_nodePtr = AutoPtr<AEBooleanExpr>(new AEOr(below, above));
}
