// Walks the input rows of one execution for the engine: each step reads
// the row's values from the application's buffers into the sources.
#pragma once

#include "DSI/IParameterSetIter.h"
#include "ODBC/QueryManager/ParamValueConverter.h"
#include "ODBC/QueryManager/ParameterSet.h"
#include "ODBC/QueryManager/ParameterSets.h"

namespace Tolva {
namespace ODBC {

class AppDescriptor;
class AppDescriptorRecord;
class ParameterSetStatusSet;
class PreConvertedPushedParameterData;

class InputParamSetIter : public DSI::IParameterSetIter
{
public:
    // Takes io_converter's converters over. A row whose values do not
    // convert is marked failed in in_statusSet before the error goes on.
    InputParamSetIter(Statement& in_statement, tolva_uint16 in_numParams, const ParameterSets& in_sets,
                      ParamValueConverter& io_converter, PreConvertedPushedParameterData* in_cache,
                      ParameterSetStatusSet& in_statusSet);

    bool Next() override;
    DSI::IParameterSet* GetParameterSet() override { return &m_set; }
    tolva_unsigned_native GetParameterSetIndex() override;
    tolva_unsigned_native GetParameterSetCount() override;
    bool IsEmpty() override { return m_set.IsEmpty(); }

private:
    void PullInput(tolva_uint64 in_row);
    void ConvertOne(ExecuteParamSource& io_source, AppDescriptorRecord& in_record, tolva_uint16 in_paramNum);

    AppDescriptor& m_apd;
    ParameterSet m_set;
    const ParameterSets& m_sets;
    ParameterSets::Iterator m_iterator;
    PreConvertedPushedParameterData* m_cache;
    // The stored values of a failed row could not be stepped over.
    bool m_outOfStep = false;
    ParamValueConverter m_converter;
    ParameterSetStatusSet& m_statusSet;
};

} // namespace ODBC
} // namespace Tolva
