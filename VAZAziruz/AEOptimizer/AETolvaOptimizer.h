// The optimiser the result factories run before every materialization. Of
// its fixed sequence of passes this engine has the last one: deciding which
// intermediate results the execution tree may cache. The logical rewrites
// (De Morgan, join reordering, the filter optimiser, value simplification),
// the pass-down of operations to the data store and the conversion of PIVOT
// into an aggregation are not part of it yet: the tree reaches the
// materializer as it was built, which computes every operator itself and
// refuses a PIVOT as "not supported".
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
