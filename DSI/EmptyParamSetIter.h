// The one empty parameter set a batch text runs with, and its iterator.
#pragma once

#include "DSI/IParameterSet.h"
#include "DSI/IParameterSetIter.h"

namespace Tolva {
namespace DSI {

class EmptyParamSetIter : public IParameterSet, public IParameterSetIter
{
public:
    EmptyParamSetIter() : m_isOnFirstParamSet(false) {}

    void GetParamSources(IParamSourceVector& out_paramSources) override { out_paramSources.clear(); }
    tolva_uint16 GetTotalNumParams() override { return 0; }

    // True the first time only.
    bool Next() override;
    IParameterSet* GetParameterSet() override { return this; }
    tolva_unsigned_native GetParameterSetIndex() override { return 1; }
    tolva_unsigned_native GetParameterSetCount() override { return 1; }
    bool IsEmpty() override { return false; }

private:
    bool m_isOnFirstParamSet;
};

} // namespace DSI
} // namespace Tolva
