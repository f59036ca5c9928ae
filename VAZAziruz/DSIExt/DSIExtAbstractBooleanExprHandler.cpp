// The dispatch of an offered condition by its kind.
#include "VAZAziruz/DSIExt/DSIExtAbstractBooleanExprHandler.h"

#include "VAZAziruz/DSIExt/DSIExtBooleanExprPassdownVisitor.h"

namespace Tolva {
namespace VAZAziruz {

bool DSIExtAbstractBooleanExprHandler::Passdown(AEBooleanExpr* in_node)
{
    return DSIExtBooleanExprPassdownVisitor(this).Passdown(in_node);
}

} // namespace VAZAziruz
} // namespace Tolva
