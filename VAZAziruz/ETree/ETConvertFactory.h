// Makes the nodes that convert values from one SQL type to another. The
// relational conversion of every output column of a relation comes with
// that operator.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI
namespace Support {
class IWarningListener;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETConvert;

class ETConvertFactory
{
public:
    // A new node the caller owns that reads the operand in in_source and
    // delivers it in in_target; the node's own checks apply.
    static ETConvert* MakeNewConvertNode(Support::SqlTypeMetadata& in_source, Support::SharedPtr<ETValueExpr> in_operand,
                                         Support::SqlTypeMetadata& in_target, Support::IWarningListener& in_warningListener,
                                         DSI::IConnection& in_connection);

private:
    ETConvertFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
