/*
 * Answers each request for an arithmetic, comparison or negation functor with an empty pointer,
 * whatever the operation or type, and reads none of its arguments. A caller has to test the result
 * before using it.
 */
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"

namespace Tolva {
namespace VAZAziruz {

Support::AutoPtr<DSIExtBinaryValueFunctor> DSIExtFunctorFactory::CreateBinaryArithmeticFunctor(SEArithmeticExprType,
                                                                                               Support::SqlTypeMetadata*)
{
    return Support::AutoPtr<DSIExtBinaryValueFunctor>();
}

Support::AutoPtr<DSIExtBinaryBooleanFunctor> DSIExtFunctorFactory::CreateComparisonFunctor(
    SEComparisonType, Support::SqlTypeMetadata*, const DSI::DSIColumnMetadata&)
{
    return Support::AutoPtr<DSIExtBinaryBooleanFunctor>();
}

Support::AutoPtr<DSIExtUnaryValueFunctor> DSIExtFunctorFactory::CreateNegationFunctor(Support::SqlTypeMetadata*)
{
    return Support::AutoPtr<DSIExtUnaryValueFunctor>();
}

} // namespace VAZAziruz
} // namespace Tolva
