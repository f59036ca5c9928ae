// A data store's own arithmetic, comparison and negation for its types;
// nothing leaves the engine's own functions in force.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryBooleanFunctor.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryValueFunctor.h"
#include "VAZAziruz/DSIExt/DSIExtUnaryValueFunctor.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support
namespace DSI {
class DSIColumnMetadata;
} // namespace DSI

namespace VAZAziruz {

class IFunctorFactory
{
public:
    virtual ~IFunctorFactory() {}

    virtual Support::AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(
        SEArithmeticExprType in_operation, Support::SqlTypeMetadata* in_type) = 0;
    virtual Support::AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(
        SEComparisonType in_comparison, Support::SqlTypeMetadata* in_type,
        const DSI::DSIColumnMetadata& in_columnMetadata) = 0;
    virtual Support::AutoPtr<DSIExtUnaryValueFunctor> CreateNegationFunctor(Support::SqlTypeMetadata* in_type) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
