// Makes the nodes that convert values from one SQL type to another: of one
// value, or of every output column of a relation.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

#include <vector>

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
class ETRelationalConvert;
class ETRelationalExpr;

class ETConvertFactory
{
public:
    // A new node the caller owns that reads the operand in in_source and
    // delivers it in in_target; the node's own checks apply.
    static ETConvert* MakeNewConvertNode(Support::SqlTypeMetadata& in_source, Support::SharedPtr<ETValueExpr> in_operand,
                                         Support::SqlTypeMetadata& in_target, Support::IWarningListener& in_warningListener,
                                         DSI::IConnection& in_connection);

    // A new relational conversion the caller owns: output column i of the
    // operand in target i (null: as it is); the operator's own checks apply.
    static ETRelationalConvert* MakeNewRelationalConvertNode(const std::vector<Support::SqlTypeMetadata*>& in_targets,
                                                             Support::AutoPtr<ETRelationalExpr> in_operand,
                                                             Support::IWarningListener* in_warningListener,
                                                             DSI::IConnection* in_connection);
    // The same for a relation of one column.
    static ETRelationalConvert* MakeNewRelationalConvertNode(Support::SqlTypeMetadata* in_target,
                                                             Support::AutoPtr<ETRelationalExpr> in_operand,
                                                             Support::IWarningListener* in_warningListener,
                                                             DSI::IConnection* in_connection);

private:
    ETConvertFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
