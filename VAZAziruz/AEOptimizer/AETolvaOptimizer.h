// The optimiser the result factories run before every materialization: the
// De Morgan rewrite and, for queries, join reordering, the filter optimiser
// and the value simplification (when the data engine's optimise switch is
// on), the pass-down of operations to the data store when it offers
// handlers, the conversion of every PIVOT left into a grouping, then the
// decision which intermediate results the execution tree may cache.
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/AEOptimizer/AEOptimizer.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;
class DSIExtExecutorContext;
class DSIExtOperationHandlerFactory;
class DSIExtPassdownInformation;

class AETolvaOptimizer : public AEOptimizer
{
public:
    // A null context is a broken invariant.
    AETolvaOptimizer(DSIExtExecutorContext* in_execCtx, size_t in_paramSetCount);

    void Optimize(AEStatement* io_node) override;

    tolva_uint64 GetParameterSetCount() const { return m_paramSetCount; }

private:
    DSIExtOperationHandlerFactory* m_opHandlerFactory;
    DSIExtPassdownInformation* m_passdownInfo;
    DSIExtDataEngineContext* m_dataEngineContext;
    tolva_uint64 m_paramSetCount;
};

} // namespace VAZAziruz
} // namespace Tolva
