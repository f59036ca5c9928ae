// The parameter sources of one parameter set, in ascending parameter
// number; the set's index is the DSI number of the row it stands on.
#pragma once

#include "DSI/IParameterSet.h"
#include "ODBC/Descriptor/ExecuteParamSource.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace ODBC {

class ImplParamDescriptor;

class ParameterSet : public DSI::IParameterSet
{
public:
    // Input: a source over the IPD's own record for each input and
    // input/output parameter. Output: a source over a copy of the record
    // for each input/output and output parameter.
    ParameterSet(ImplParamDescriptor& in_ipd, tolva_uint16 in_numParams, bool in_isInput);

    void GetParamSources(DSI::IParamSourceVector& out_paramSources) override;
    tolva_uint16 GetTotalNumParams() override { return m_totalNumParams; }

    tolva_signed_native GetParameterSetIndex() const { return m_index; }
    void Next() { ++m_index; }
    bool IsEmpty() const { return m_paramSources.empty(); }
    const std::vector<std::unique_ptr<ExecuteParamSource>>& GetSources() const { return m_paramSources; }

private:
    std::vector<std::unique_ptr<ExecuteParamSource>> m_paramSources;
    tolva_uint16 m_totalNumParams;
    tolva_signed_native m_index;
};

} // namespace ODBC
} // namespace Tolva
