// The common type in which the two sides of a comparison are compared.
#include "VAZAziruz/AETree/AEMetadataUtils.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// Whether the expression is a character-string literal.
bool AEIsCharStringLiteral(const AEValueExpr& in_expr)
{
    return (AE_NT_VX_LITERAL == in_expr.GetNodeType()) &&
           (PS_LITERAL_CHARSTR == in_expr.GetAsLiteral()->GetLiteralType());
}

} // namespace

AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceComparisonType(const AEValueExpr* in_left,
                                                                  const AEValueExpr* in_right)
{
    TOLVA_ASSERT(nullptr != in_left);
    TOLVA_ASSERT(nullptr != in_right);
    return CoerceComparisonType(in_left->GetMetadata(), in_right->GetMetadata(),
                                AEIsCharStringLiteral(*in_left), AEIsCharStringLiteral(*in_right));
}

} // namespace VAZAziruz
} // namespace Tolva
