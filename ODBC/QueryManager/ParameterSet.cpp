// The parameter sources of one parameter set, in ascending parameter number.
#include "ODBC/QueryManager/ParameterSet.h"

#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Picks the descriptor records that suit the direction once, at construction, and wraps each in a
// source the set owns; GetParamSources then lends those out as raw pointers. An input/output
// parameter passes both filters. Every number up to the count needs a record, or construction
// throws.
ParameterSet::ParameterSet(ImplParamDescriptor& in_ipd, tolva_uint16 in_numParams, bool in_isInput)
    : m_totalNumParams(in_numParams), m_index(0)
{
    for (tolva_uint16 i = 1; i <= in_numParams; ++i)
    {
        ImplParamDescriptorRecord* record = in_ipd.FindRecord(static_cast<SQLSMALLINT>(i));
        if (nullptr == record)
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("DescRecNotFound")));
        }
        const SQLSMALLINT type = record->GetParameterType();
        const bool wanted = in_isInput ? ((SQL_PARAM_INPUT == type) || (SQL_PARAM_INPUT_OUTPUT == type))
                                       : ((SQL_PARAM_INPUT_OUTPUT == type) || (SQL_PARAM_OUTPUT == type));
        if (wanted)
        {
            m_paramSources.emplace_back(new ExecuteParamSource(record, in_isInput, !in_isInput));
        }
    }
}

// The pointers are valid only while this set lives. Positions are not parameter numbers: with 2
// output-only, an input set lists 1 and 3.
void ParameterSet::GetParamSources(DSI::IParamSourceVector& out_paramSources)
{
    out_paramSources.clear();
    for (const std::unique_ptr<ExecuteParamSource>& source : m_paramSources)
    {
        out_paramSources.push_back(source.get());
    }
}

} // namespace ODBC
} // namespace Tolva
