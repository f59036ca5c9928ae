// The status of every parameter row of one execution: the engine reports in
// DSI terms, the application's status array (or an own one) keeps the ODBC
// codes, and the rows-processed count and the verdicts come from here.
#pragma once

#include "DSI/IParameterSetStatusSet.h"

#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace DSI {
class IQueryExecutor;
} // namespace DSI

namespace ODBC {

class ImplParamDescriptor;
class ParameterSets;
class Statement;

class ParameterSetStatusSet : public DSI::IParameterSetStatusSet
{
public:
    ParameterSetStatusSet(Statement& in_statement, DSI::IQueryExecutor& in_executor, const ParameterSets& in_sets);

    DSI::DSIParamSetStatus GetStatus(tolva_unsigned_native in_statusIndex) override;
    void SetStatus(tolva_unsigned_native in_statusIndex, DSI::DSIParamSetStatus in_status) override;
    tolva_unsigned_native GetStatusSetCount() override;
    bool IsEmpty() override;

    tolva_uint64 GetParamsProcessed() const;
    bool AnySucceeded() const { return 0 < m_numSuccessfulSets; }
    bool AnyFailed() const;
    void UpdateStatusArrayPtr(ImplParamDescriptor& in_ipd);

private:
    void UseOwnArray();

    std::vector<SQLUSMALLINT> m_ownArray;
    SQLUSMALLINT* m_statuses;
    const ParameterSets& m_paramSets;
    tolva_uint64 m_highestSetSet;
    tolva_uint64 m_numSuccessfulSets;
    tolva_uint64 m_numUnusedSets;
};

} // namespace ODBC
} // namespace Tolva
