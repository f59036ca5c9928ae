// What the engine describes the statement's parameters through.
#include "ODBC/Descriptor/ImplParamDescriptorPopulator.h"

#include "ODBC/Descriptor/ImplParamDescriptor.h"

namespace Tolva {
namespace ODBC {

// Gives the engine a parameter source for each IPD record: registering creates a missing record,
// adjusting only finds one. Both go through SourceFor, which keeps one source per index in
// m_sources, so the returned pointers belong to this object.
ImplParamDescriptorPopulator::ImplParamDescriptorPopulator(ImplParamDescriptor& in_ipd, tolva_uint16 in_count)
    : m_ipd(in_ipd), m_count(in_count)
{}

DSI::IParameterSource* ImplParamDescriptorPopulator::SourceFor(ImplParamDescriptorRecord* in_record,
                                                               tolva_uint16 in_index)
{
    std::unique_ptr<AutoPopulateParamSource>& source = m_sources[in_index];
    // A record dropped and made again has another address, so its source is rebuilt and the
    // pointer returned earlier dies.
    if (!source || (source->GetIpdRecord() != in_record))
    {
        source.reset(new AutoPopulateParamSource(in_record));
    }
    return source.get();
}

DSI::IParameterSource* ImplParamDescriptorPopulator::RegisterParameter(tolva_uint16 in_index)
{
    ImplParamDescriptorRecord* record = m_ipd.FindOrCreateRecord(static_cast<SQLSMALLINT>(in_index));
    // This can also lower a count that was set above the highest record.
    m_ipd.UpdateCount();
    return SourceFor(record, in_index);
}

DSI::IParameterSource* ImplParamDescriptorPopulator::GetParameter(tolva_uint16 in_index)
{
    // With m_count 3, index 4 gives null even if record 4 exists.
    if ((0 != m_count) && (in_index > m_count))
    {
        return nullptr;
    }
    ImplParamDescriptorRecord* record = m_ipd.FindRecord(static_cast<SQLSMALLINT>(in_index));
    return (nullptr == record) ? nullptr : SourceFor(record, in_index);
}

} // namespace ODBC
} // namespace Tolva
