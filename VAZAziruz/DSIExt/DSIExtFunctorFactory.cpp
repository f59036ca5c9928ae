#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"

namespace Tolva {
namespace VAZAziruz {

Support::AutoPtr<DSIExtBinaryFunctor> DSIExtFunctorFactory::CreateBinaryArithmeticFunctor(SEArithmeticExprType,
                                                                                          Support::SqlTypeMetadata*)
{
    return Support::AutoPtr<DSIExtBinaryFunctor>();
}

Support::AutoPtr<DSIExtBinaryBooleanFunctor> DSIExtFunctorFactory::CreateComparisonFunctor(
    SEComparisonType, Support::SqlTypeMetadata*, const DSI::DSIColumnMetadata&)
{
    return Support::AutoPtr<DSIExtBinaryBooleanFunctor>();
}

Support::AutoPtr<DSIExtUnaryFunctor> DSIExtFunctorFactory::CreateNegationFunctor(Support::SqlTypeMetadata*)
{
    return Support::AutoPtr<DSIExtUnaryFunctor>();
}

} // namespace VAZAziruz
} // namespace Tolva
