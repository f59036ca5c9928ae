// The row counts of a row-count statement over the parameter sets of one
// execution: one count per set that ran, or, coalesced, their sum as one
// count. It is the sequence and each of its results at once. The factory
// fills it (a failed set is erased), freezes it, and only then may it be
// walked.
#pragma once

#include "DSI/ExecutedSQLInfo.h"
#include "DSI/IResults.h"
#include "VAZAziruz/ETree/ETResult.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETRowCountResult : public ETResult, public DSI::IResults
{
public:
    ETRowCountResult(size_t in_parameterSetCount, bool in_coalesce, const DSI::ExecutedSQLInfo& in_executedSQLInfo);

    // 0-based set. After Freeze SEInvalidOperationException naming
    // AddRowCount (EraseRowCount); a set beyond the count is a broken invariant.
    void AddRowCount(size_t in_parameterSet, tolva_uint64 in_rowCount, bool in_isKnown);
    void EraseRowCount(size_t in_parameterSet);
    // Sums the coalesced counts (an unknown count or an overflow leaves no
    // total) and makes the result read-only; a second call does nothing.
    void Freeze();
    bool IsFrozen() const { return m_isFrozen; }

    // The sequence; GetResultsCount and Next refuse before Freeze.
    DSI::IResult* GetCurrentResult() override;
    bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) override;
    tolva_uint16 GetResultsCount() override;
    bool Next() override;
    void Reset() override;

    // The current count.
    void CloseCursor() override {}
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSI::IResult::RetrieveData;
    DSI::ICellmark* MarkCell(tolva_uint16 in_column) override;
    DSI::ResultType GetResultType() override { return DSI::ROW_COUNT; }
    bool HasRowCount() override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    using DSI::IResult::GetRowCount;
    DSI::IColumns* GetSelectColumns() override { return nullptr; }
    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override { return m_executedSQLInfo; }
    DSI::IResult* GetAsRowCountResult() override { return this; }

private:
    enum State
    {
        UNSET = 0,
        KNOWN = 1,
        UNKNOWN = 2
    };
    typedef std::pair<State, tolva_uint64> Record;

    void CheckChangeable(size_t in_parameterSet, const char* in_operation) const;
    void SkipUnset();

    size_t m_parameterSetCount;
    DSI::ExecutedSQLInfo m_executedSQLInfo;
    bool m_coalesce;
    std::vector<Record> m_rowCounts;
    size_t m_currentResult;
    tolva_uint64 m_total;
    tolva_int64 m_resultsCount;
    bool m_isTotalKnown;
    bool m_isFrozen;
};

} // namespace VAZAziruz
} // namespace Tolva
