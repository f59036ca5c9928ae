// The engine's default functor factory: no function of its own for any type.
#pragma once

#include "VAZAziruz/DSIExt/IFunctorFactory.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtFunctorFactory : public IFunctorFactory
{
public:
    Support::AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(SEArithmeticExprType in_operation,
                                                                             Support::SqlTypeMetadata* in_type) override;
    Support::AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(
        SEComparisonType in_comparison, Support::SqlTypeMetadata* in_type,
        const DSI::DSIColumnMetadata& in_columnMetadata) override;
    Support::AutoPtr<DSIExtUnaryValueFunctor> CreateNegationFunctor(Support::SqlTypeMetadata* in_type) override;
};

} // namespace VAZAziruz
} // namespace Tolva
