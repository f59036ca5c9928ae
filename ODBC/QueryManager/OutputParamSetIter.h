// Walks the output rows of one execution for the engine: each step writes
// the values the engine produced for the row it stood on back into the
// application's buffers.
#pragma once

#include "DSI/IParameterSetIter.h"
#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/QueryManager/ParameterSet.h"
#include "ODBC/QueryManager/ParameterSets.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tolva {
namespace ODBC {

class AppDescriptor;
class AppDescriptorRecord;
class DiagManager;
class ParameterSetStatusSet;

class OutputParamSetIter : public DSI::IParameterSetIter
{
public:
    OutputParamSetIter(Statement& in_statement, ParameterSetStatusSet& in_statusSet, const ParameterSets& in_sets,
                       tolva_uint16 in_numParams);
    ~OutputParamSetIter() override;

    bool Next() override;
    DSI::IParameterSet* GetParameterSet() override { return &m_set; }
    tolva_unsigned_native GetParameterSetIndex() override;
    tolva_unsigned_native GetParameterSetCount() override;
    bool IsEmpty() override { return m_set.IsEmpty(); }
    // Null detaches the application's buffers.
    void UpdateAPD(AppDescriptor* in_apd);

private:
    void PushOutput();
    void HandleConversionResult(int in_outcome, tolva_signed_native in_row, tolva_uint16 in_column);

    Statement& m_statement;
    AppDescriptor* m_apd;
    ParameterSet m_set;
    DiagManager& m_diagManager;
    ParameterSetStatusSet& m_statusSet;
    const ParameterSets& m_sets;
    ParameterSets::Iterator m_iterator;
    std::vector<std::unique_ptr<OutputDataConverter>> m_converters;
    std::vector<bool> m_isMultipart;
    bool m_hasCurrentRow;
    std::vector<std::pair<ExecuteParamSource*, AppDescriptorRecord*>> m_bindings;
};

} // namespace ODBC
} // namespace Tolva
