// The builder of IS [NOT] NULL.
#include "VAZAziruz/AEBuilder/Boolean/AENullPredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// NOT (v IS NULL) for the one value of a list.
AutoPtr<AEBooleanExpr> AENotNull(AutoPtr<AEValueList> in_single)
{
    AutoPtr<AEBooleanExpr> isNull(new AENullPredicate(in_single));
    return AutoPtr<AEBooleanExpr>(new AENot(isNull));
}

} // namespace

void AENullPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT("AEBuilder/Boolean/AENullPredicateBuilder");
    }
    AERowValueListBuilder builder(GetQueryScope());
    AutoPtr<AEValueList> list(builder.Build(GetChildOf(in_node, 0)));
    PSParseNode* flag = GetChildOf(in_node, 1);
    TOLVA_ASSERT(PS_NT_IS_OR_IS_NOT == flag->GetNonTerminalType());
    const bool isNot = PS_FLAG_NOT == flag->GetFlagValue();
    if (!isNot)
    {
        m_nodePtr = AutoPtr<AEBooleanExpr>(new AENullPredicate(list));
        return;
    }
    if (list->GetChildCount() <= 1)
    {
        m_nodePtr = AENotNull(list);
        return;
    }
    // Each value moves to a list of its own; the last test is the innermost
    // right operand: NOT(a IS NULL) AND (NOT(b IS NULL) AND NOT(c IS NULL)).
    std::vector<SharedPtr<AEValueExpr> > values;
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        values.push_back(SharedPtr<AEValueExpr>(list->GetNode(i)));
    }
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(list);
    AutoPtr<AEBooleanExpr> result;
    for (size_t i = values.size(); i > 0; --i)
    {
        AutoPtr<AEValueList> single(new AEValueList());
        single->AddNode(values[i - 1]);
        AutoPtr<AEBooleanExpr> test(AENotNull(single));
        result = result.IsNull() ? test : AutoPtr<AEBooleanExpr>(new AEAnd(test, result));
    }
    m_nodePtr = result;
}
