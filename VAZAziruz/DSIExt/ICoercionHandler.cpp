// A data store's hook on the result types of operations.
#include "VAZAziruz/DSIExt/ICoercionHandler.h"

namespace Tolva {
namespace VAZAziruz {

ICoercionHandler::CoercedType ICoercionHandler::CoerceAggrFunctionType(SEAggrFunctionID, const Support::SqlTypeMetadata&)
{
    return CoercedType();
}

void ICoercionHandler::CoerceAggrFunctionColumnMetadata(SEAggrFunctionID, const DSI::DSIColumnMetadata&,
                                                        DSI::DSIColumnMetadata&)
{
}

} // namespace VAZAziruz
} // namespace Tolva
