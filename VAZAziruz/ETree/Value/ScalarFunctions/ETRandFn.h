// RAND() and RAND(seed) over the executor context's one generator. RAND()
// draws when it is opened and answers that value on every row; RAND(seed)
// answers the first draw after seeding, seeding again only for a new seed.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtRNG.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;

class ETRand0Fn : public ETNullaryFn
{
public:
    explicit ETRand0Fn(DSIExtExecutorContext& in_context);

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETRand0Fn"); }
    void Open() override { m_value = m_generator.GetNext(); }
    bool RetrieveData(ETDataRequest& io_request) override { return StoreResult(io_request, m_value); }

private:
    DSIExtRNG& m_generator;
    tolva_double64 m_value;
};

class ETRand1Fn : public ETUnaryFnT<tolva_int32>
{
public:
    ETRand1Fn(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata, Support::AutoPtr<ETValueList> in_arguments,
              DSIExtExecutorContext& in_context);

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETRand1Fn"); }
    void Open() override;
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    DSIExtRNG& m_generator;
    tolva_double64 m_value;
    tolva_int32 m_seed;
    bool m_isCached;
};

} // namespace VAZAziruz
} // namespace Tolva
