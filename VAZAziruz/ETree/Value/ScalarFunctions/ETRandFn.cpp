// RAND() and RAND(seed) over the executor context's one generator.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETRandFn.h"

#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Both nodes draw from the generator that the context hands out, so a seeding by RAND(seed) also
// moves the sequence that a later opened RAND() draws from.
ETRand0Fn::ETRand0Fn(DSIExtExecutorContext& in_context) : m_generator(in_context.GetRNG()), m_value(0.0) {}

ETRand1Fn::ETRand1Fn(const std::vector<SqlTypeMetadata*>& in_argMetadata, AutoPtr<ETValueList> in_arguments,
                     DSIExtExecutorContext& in_context)
    : ETScalarFnT(in_argMetadata, in_arguments), m_generator(in_context.GetRNG()), m_value(0.0), m_seed(0),
      m_isCached(false)
{
}

void ETRand1Fn::Open()
{
    ETScalarFnT::Open();
    m_isCached = false;
}

bool ETRand1Fn::RetrieveData(ETDataRequest& io_request)
{
    if (RetrieveArguments(io_request))
    {
        // A NULL seed drops the cached draw: the rows 5, NULL, 5 seed the generator twice, while
        // 5, 5 seed it once.
        m_isCached = false;
        return false;
    }
    const tolva_int32 seed = Arg<0>();
    if (!m_isCached || (seed != m_seed))
    {
        m_generator.Seed(seed);
        m_value = m_generator.GetNext();
        m_seed = seed;
        m_isCached = true;
    }
    return StoreResult(io_request, m_value);
}
