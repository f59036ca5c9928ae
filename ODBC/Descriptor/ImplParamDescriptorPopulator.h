// What the engine describes the statement's parameters through: a
// parameter source over each IPD record it registers or adjusts.
#pragma once

#include "DSI/IParameterManager.h"
#include "DSI/IParameterModifier.h"
#include "ODBC/Descriptor/AutoPopulateParamSource.h"

#include <map>
#include <memory>

namespace Tolva {
namespace ODBC {

class ImplParamDescriptor;

class ImplParamDescriptorPopulator : public DSI::IParameterManager, public DSI::IParameterModifier
{
public:
    // in_count: the parameters an adjustment may reach (0 for any).
    ImplParamDescriptorPopulator(ImplParamDescriptor& in_ipd, tolva_uint16 in_count);

    // Creates the record when missing.
    DSI::IParameterSource* RegisterParameter(tolva_uint16 in_index) override;
    // Null for a parameter without a record.
    DSI::IParameterSource* GetParameter(tolva_uint16 in_index) override;

private:
    DSI::IParameterSource* SourceFor(ImplParamDescriptorRecord* in_record, tolva_uint16 in_index);

    ImplParamDescriptor& m_ipd;
    tolva_uint16 m_count;
    std::map<tolva_uint16, std::unique_ptr<AutoPopulateParamSource>> m_sources;
};

} // namespace ODBC
} // namespace Tolva
