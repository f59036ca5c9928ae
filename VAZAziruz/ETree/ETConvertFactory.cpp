// Makes the nodes that convert values from one SQL type to another.
#include "VAZAziruz/ETree/ETConvertFactory.h"

#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The types, listener and connection come as references and so cannot be null, unlike the pointers
// of the relational variants. The operand is passed on as a shared pointer.
ETConvert* ETConvertFactory::MakeNewConvertNode(SqlTypeMetadata& in_source, SharedPtr<ETValueExpr> in_operand,
                                                SqlTypeMetadata& in_target, IWarningListener& in_warningListener,
                                                IConnection& in_connection)
{
    return new ETConvert(in_source, in_operand, in_target, in_warningListener, in_connection);
}

ETRelationalConvert* ETConvertFactory::MakeNewRelationalConvertNode(const std::vector<SqlTypeMetadata*>& in_targets,
                                                                    AutoPtr<ETRelationalExpr> in_operand,
                                                                    IWarningListener* in_warningListener,
                                                                    IConnection* in_connection)
{
    // Nothing is checked on the way: the targets, listener and connection reach the operator's
    // constructor as they came, null or not.
    return new ETRelationalConvert(in_targets, in_operand, in_warningListener, in_connection);
}

ETRelationalConvert* ETConvertFactory::MakeNewRelationalConvertNode(SqlTypeMetadata* in_target,
                                                                    AutoPtr<ETRelationalExpr> in_operand,
                                                                    IWarningListener* in_warningListener,
                                                                    IConnection* in_connection)
{
    // The vector always has exactly one entry, so a null target becomes a list holding one null
    // and not an empty list. It is a temporary that ends with this statement, so the operator must
    // not keep a reference to it.
    return MakeNewRelationalConvertNode(std::vector<SqlTypeMetadata*>(1, in_target), in_operand, in_warningListener,
                                        in_connection);
}
