// Offers the relational tree inside an uncorrelated sub-query to the data
// store: a predicate's sub-query node is replaced by what comes back; a
// scalar sub-query keeps its node and only its operand changes.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class AESubQuery;
class AEValueSubQuery;
class DSIExtOperationHandlerFactory;

class AEPassdownSubQuery
{
public:
    // The factory is borrowed and must be given.
    explicit AEPassdownSubQuery(DSIExtOperationHandlerFactory* in_opHandlerFactory);

    // Change the tree in place; correlated sub-queries are left alone.
    void Passdown(AESubQuery* in_node);
    void Passdown(AEValueSubQuery* in_node);

private:
    DSIExtOperationHandlerFactory* m_opHandlerFactory;
};

} // namespace VAZAziruz
} // namespace Tolva
