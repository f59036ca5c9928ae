// The builder of [NOT] BETWEEN: x BETWEEN l AND u becomes x >= l AND x <= u,
// x NOT BETWEEN l AND u becomes x < l OR x > u; the bounds are never swapped.
// Each comparison owns its lists, so the tested row value is built twice.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBetweenPredicateBuilder : public AEBuilderBaseT<AEBooleanExpr>
{
public:
    explicit AEBetweenPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEBooleanExpr>(in_queryScope)
    {
    }

    // A PS_NT_BETWEEN: the tested row value, the IS / IS NOT flag and the
    // PS_NT_AND of the bounds.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    void DoRegularTranslation(Support::AutoPtr<AEValueList> in_value1, Support::AutoPtr<AEValueList> in_value2,
                              Support::AutoPtr<AEValueList> in_lower, Support::AutoPtr<AEValueList> in_upper);
    void DoDeMorgansTranslation(Support::AutoPtr<AEValueList> in_value1, Support::AutoPtr<AEValueList> in_value2,
                                Support::AutoPtr<AEValueList> in_lower, Support::AutoPtr<AEValueList> in_upper);
};

} // namespace VAZAziruz
} // namespace Tolva
