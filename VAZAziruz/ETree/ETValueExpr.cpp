// A value expression of the execution tree: it writes the current value into a data request.
#include "VAZAziruz/ETree/ETValueExpr.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// Default answers for the typed casts of a value expression: each one throws an invalid-operation
// error that carries this unit name and the name of the cast. A kind that supports a cast
// overrides it, so a caller has to know the kind beforehand; a failed cast shows up as an
// exception and not as a null pointer.
const char* const ET_VALUE_EXPR_UNIT = "ETree/ETValueExpr";

} // namespace

ETConvertBase* ETValueExpr::GetAsETConvertBase()
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsETConvertBase");
}

ETParameter* ETValueExpr::GetAsParameter()
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsParameter");
}

const ETParameter* ETValueExpr::GetAsParameter() const
{
    // The suffix tells the two overloads apart in the error, since they share one method name.
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsParameter const");
}

ETColumnRef* ETValueExpr::GetAsColumnRef()
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsColumnRef");
}

const ETColumnRef* ETValueExpr::GetAsColumnRef() const
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsColumnRef const");
}

ETNativeValueExpr* ETValueExpr::GetAsNativeValueExpr()
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsNativeValueExpr");
}

const ETNativeValueExpr* ETValueExpr::GetAsNativeValueExpr() const
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsNativeValueExpr const");
}

ETHashAggrFnWrapper* ETValueExpr::GetAsHashAggrFnWrapper()
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsHashAggrFnWrapper");
}

const ETHashAggrFnWrapper* ETValueExpr::GetAsHashAggrFnWrapper() const
{
    SETHROW_INVALID_OPR(ET_VALUE_EXPR_UNIT, "GetAsHashAggrFnWrapper const");
}
