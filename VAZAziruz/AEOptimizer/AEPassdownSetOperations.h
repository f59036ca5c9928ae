// Offers a UNION, INTERSECT or EXCEPT whose operands are both data-store
// tables to the data store's handler of that set operation; a taken one is
// replaced by one table named like its left operand. The three differ only
// in the handler they ask for.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEExcept;
class AEIntersect;
class AETable;
class AEUnion;
class DSIExtOperationHandlerFactory;

class AEPassdownUnion
{
public:
    // The factory is borrowed and must be given.
    explicit AEPassdownUnion(DSIExtOperationHandlerFactory* in_opHandlerFactory);
    // The replacement, or null when the node stays.
    Support::AutoPtr<AETable> Passdown(AEUnion* in_node);

private:
    DSIExtOperationHandlerFactory* m_opHandlerFactory;
};

class AEPassdownIntersect
{
public:
    explicit AEPassdownIntersect(DSIExtOperationHandlerFactory* in_opHandlerFactory);
    Support::AutoPtr<AETable> Passdown(AEIntersect* in_node);

private:
    DSIExtOperationHandlerFactory* m_opHandlerFactory;
};

class AEPassdownExcept
{
public:
    explicit AEPassdownExcept(DSIExtOperationHandlerFactory* in_opHandlerFactory);
    Support::AutoPtr<AETable> Passdown(AEExcept* in_node);

private:
    DSIExtOperationHandlerFactory* m_opHandlerFactory;
};

} // namespace VAZAziruz
} // namespace Tolva
