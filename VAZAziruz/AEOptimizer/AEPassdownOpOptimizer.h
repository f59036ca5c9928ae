// The pass that hands a statement's work to the data store: the relational
// tree of a query, the source rows of an INSERT, or the search condition of
// a DELETE, UPDATE or UPSERT to the target table's filter handler. What the
// data store takes is replaced by a table over its result; the rest stays.
#pragma once

#include "VAZAziruz/AEOptimizer/AEOptimizer.h"

namespace Tolva {
namespace VAZAziruz {

class AEInsert;
class AEQuery;
class DSIExtOperationHandlerFactory;

class AEPassdownOpOptimizer : public AEOptimizer
{
public:
    // The factory is borrowed and must be given.
    explicit AEPassdownOpOptimizer(DSIExtOperationHandlerFactory* in_opHandlerFactory);

    // Other statement kinds are left alone.
    void Optimize(AEStatement* io_node) override;

private:
    void DoPassdown(AEInsert* in_node);
    void DoPassdown(AEQuery* in_node);

    DSIExtOperationHandlerFactory* m_opHandlerFactory;
};

} // namespace VAZAziruz
} // namespace Tolva
