// The engine's default functor factory: no function of its own for any type.
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"

namespace Tolva {
namespace VAZAziruz {

Support::AutoPtr<DSIExtBinaryFunctor> DSIExtFunctorFactory::CreateBinaryArithmeticFunctor(SEArithmeticExprType,
                                                                                          Support::SqlTypeMetadata*)
{
    return Support::AutoPtr<DSIExtBinaryFunctor>();
}

Support::AutoPtr<DSIExtBinaryFunctor> DSIExtFunctorFactory::CreateComparisonFunctor(SEComparisonType,
                                                                                    Support::SqlTypeMetadata*,
                                                                                    const DSI::DSIColumnMetadata&)
{
    return Support::AutoPtr<DSIExtBinaryFunctor>();
}

Support::AutoPtr<DSIExtUnaryFunctor> DSIExtFunctorFactory::CreateNegationFunctor(Support::SqlTypeMetadata*)
{
    return Support::AutoPtr<DSIExtUnaryFunctor>();
}

} // namespace VAZAziruz
} // namespace Tolva
