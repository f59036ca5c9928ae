// What the filter optimiser asks before it moves a filter below a join onto
// a data-store table: whether the data store could take the filter, and
// whether it could take the join. Both answers are yes here.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AERelationalExpr;

class DSIExtPassdownInformation
{
public:
    virtual ~DSIExtPassdownInformation() {}

    virtual bool CanHandlePassdown(AEBooleanExpr*) { return true; }
    virtual bool CanHandlePassdown(AERelationalExpr*) { return true; }
};

} // namespace VAZAziruz
} // namespace Tolva
