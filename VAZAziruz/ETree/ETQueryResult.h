// The results of a query: one result set per executed parameter set, or,
// coalesced, one row set that reads the sets' rows one after another (each
// set's statement memory held only while it is read).
#pragma once

#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETResultSet.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETQueryResult : public DSI::IResults, public DSI::IResult
{
public:
    explicit ETQueryResult(bool in_coalesceResultsets);
    ~ETQueryResult() override;

    // Takes the result set of a parameter set (1-based). A null one throws
    // SEInvalidArgumentException; so does one whose columns differ from the
    // first one's (count or types); beyond 65,535 SEInvalidOperationException.
    void AddResult(Support::AutoPtr<ETResultSet> in_result, size_t in_parameterSet);

    // The sequence.
    DSI::IResult* GetCurrentResult() override;
    bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) override;
    tolva_uint16 GetResultsCount() override;
    bool Next() override;
    void Reset() override;

    // The coalesced row set; only when coalescing (else a broken invariant).
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<DSI::IBulkProcessor*>& in_bulkProcessors) override;
    void CloseCursor() override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSI::IResult::RetrieveData;
    DSI::ICellmark* MarkCell(tolva_uint16 in_column) override;
    DSI::ResultType GetResultType() override;
    bool HasRowCount() override;
    // The sum of the sets' counts; false when one is unknown or it overflows.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    using DSI::IResult::GetRowCount;
    DSI::IColumns* GetSelectColumns() override;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;
    // Opens the first set only; the next ones open as the rows reach them.
    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override;

private:
    typedef std::pair<ETResultSet*, size_t> Entry;

    void AssertCoalescing() const;

    std::vector<Entry> m_results;
    // The sequence's position.
    size_t m_index;
    // The set the coalesced row set reads; apart from the sequence's
    // position, so that the one result stays current while its rows cross
    // from one set to the next.
    size_t m_rowSetIndex;
    bool m_coalesceResultsets;
};

} // namespace VAZAziruz
} // namespace Tolva
