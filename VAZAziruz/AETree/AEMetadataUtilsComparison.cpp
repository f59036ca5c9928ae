// The common type in which the two sides of a comparison are compared.
#include "VAZAziruz/AETree/AEMetadataUtils.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEClassCompleteness.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// Whether the expression is a character-string literal. The question goes to
// the literal class; until that class is built no literal can exist, so no
// expression is one.
template <typename LiteralT>
bool AEIsCharStringLiteral(const AEValueExpr& in_expr)
{
    if constexpr (AEIsClassComplete<LiteralT>::value)
    {
        if (AE_NT_VX_LITERAL == in_expr.GetNodeType())
        {
            const LiteralT* literal = static_cast<const LiteralT*>(in_expr.GetAsLiteral());
            return PS_LITERAL_CHARSTR == literal->GetLiteralType();
        }
    }
    return false;
}

} // namespace

AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceComparisonType(const AEValueExpr* in_left,
                                                                  const AEValueExpr* in_right)
{
    TOLVA_ASSERT(nullptr != in_left);
    TOLVA_ASSERT(nullptr != in_right);
    return CoerceComparisonType(in_left->GetMetadata(), in_right->GetMetadata(),
                                AEIsCharStringLiteral<AELiteral>(*in_left), AEIsCharStringLiteral<AELiteral>(*in_right));
}

} // namespace VAZAziruz
} // namespace Tolva
