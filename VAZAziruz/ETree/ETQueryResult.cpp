/*
 * Collects the result sets of a query's parameter sets and presents them in one of two ways, fixed
 * at construction. Without coalescing it is a plain sequence: GetCurrentResult gives the set at
 * m_index and Next steps on. With coalescing the sequence holds a single result, this object
 * itself, and the row methods forward to the set at m_rowSetIndex. A reader then calls
 * SetCursorType to open the first set, and Move closes each exhausted set and opens the next.
 * Results are added through AddResult, which keeps their columns alike, so the first set can
 * answer for all of them.
 */
#include "VAZAziruz/ETree/ETQueryResult.h"

#include "DSI/ExecutedSQLInfo.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_QUERY_RESULT_UNIT = "ETree/ETQueryResult";
// The largest count a tolva_uint16 can hold, so the cast in GetResultsCount never truncates.
const size_t ET_MAX_RESULTS = 65535;

// Whether the two column lists describe the same row.
bool HaveSameColumns(IColumns& in_first, IColumns& in_other)
{
    if (in_first.GetColumnCount() != in_other.GetColumnCount())
    {
        return false;
    }
    for (tolva_uint16 i = 0; i < in_first.GetColumnCount(); ++i)
    {
        SqlTypeMetadata* first = in_first.GetColumn(i)->GetMetadata();
        SqlTypeMetadata* other = in_other.GetColumn(i)->GetMetadata();
        // A column without metadata counts as different, even when both sides lack it.
        if ((nullptr == first) || (nullptr == other) || !ETMaterializerUtils::IsMetadataEqual(*first, *other, false))
        {
            return false;
        }
    }
    return true;
}

} // namespace

ETQueryResult::ETQueryResult(bool in_coalesceResultsets)
    : m_index(0), m_rowSetIndex(0), m_coalesceResultsets(in_coalesceResultsets)
{
}

ETQueryResult::~ETQueryResult()
{
    // The entries hold bare pointers, but this object owns them: AddResult detached them from
    // their AutoPtr.
    for (Entry& entry : m_results)
    {
        delete entry.first;
    }
}

void ETQueryResult::AddResult(AutoPtr<ETResultSet> in_result, size_t in_parameterSet)
{
    if (in_result.IsNull())
    {
        SETHROW_INVALID_ARG(ET_QUERY_RESULT_UNIT);
    }
    if (m_results.size() >= ET_MAX_RESULTS)
    {
        SETHROW_INVALID_OPR(ET_QUERY_RESULT_UNIT, "AddResult");
    }
    // Each newcomer is compared with the first set only, which is enough for all sets to match.
    // The check applies without coalescing too.
    if (!m_results.empty() &&
        !HaveSameColumns(*m_results.front().first->GetSelectColumns(), *in_result->GetSelectColumns()))
    {
        SETHROW_INVALID_ARG(ET_QUERY_RESULT_UNIT);
    }
    // Room is made while in_result still owns the set. If the allocation throws, the set is freed
    // with the parameter; after Detach, a throwing push_back would leak it.
    m_results.reserve(m_results.size() + 1);
    m_results.push_back(Entry(in_result.Detach(), in_parameterSet));
}

IResult* ETQueryResult::GetCurrentResult()
{
    if (m_results.empty())
    {
        return nullptr;
    }
    if (m_coalesceResultsets)
    {
        // The coalesced row set is this object, current at position 0 only; after one Next there
        // is no current result. The returned pointer stays owned here in both modes.
        return (0 == m_index) ? static_cast<IResult*>(this) : nullptr;
    }
    return (m_index < m_results.size()) ? m_results[m_index].first : nullptr;
}

bool ETQueryResult::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    if (m_results.empty())
    {
        return false;
    }
    size_t parameterSet = 0;
    if (m_coalesceResultsets)
    {
        // Rows coalesced from several sets have no single source, so only a lone set can name its
        // parameter set.
        if (1 != m_results.size())
        {
            return false;
        }
        parameterSet = m_results[0].second;
    }
    else
    {
        if (m_index >= m_results.size())
        {
            return false;
        }
        parameterSet = m_results[m_index].second;
    }
    out_paramSet = parameterSet;
    // A stored number of 0 means no source: the output is written, but the answer is false.
    return 0 != parameterSet;
}

tolva_uint16 ETQueryResult::GetResultsCount()
{
    if (m_results.empty())
    {
        return 0;
    }
    return m_coalesceResultsets ? 1 : static_cast<tolva_uint16>(m_results.size());
}

bool ETQueryResult::Next()
{
    const size_t count = GetResultsCount();
    // The position stops at the count. With 2 results, the first Next moves to 1 and gives true,
    // the second moves to 2 and gives false, and further calls stay at 2.
    if (m_index < count)
    {
        ++m_index;
    }
    return m_index < count;
}

void ETQueryResult::Reset()
{
    // Rewinds the sequence only; the coalesced row set is put back to its first set by
    // SetCursorType.
    m_index = 0;
}

void ETQueryResult::AssertCoalescing() const
{
    TOLVA_ASSERT_AS(m_coalesceResultsets, "m_coalesceResultsets");
}

tolva_unsigned_native ETQueryResult::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    // Guards the row-set half of the class: these methods make sense only when this object is
    // itself the current result.
    AssertCoalescing();
    SETHROW_INVALID_OPR(ET_QUERY_RESULT_UNIT, "BulkFetch");
}

void ETQueryResult::CloseCursor()
{
    AssertCoalescing();
    for (Entry& entry : m_results)
    {
        // Sets not reached yet were never opened and exhausted ones were closed by Move, so
        // usually just the one being read is open.
        if (entry.first->IsCursorOpen())
        {
            entry.first->CloseCursor();
        }
    }
}

void ETQueryResult::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    AssertCoalescing();
    // Passed to every set, not just the current one, so that sets opened later deliver the same
    // columns.
    for (Entry& entry : m_results)
    {
        entry.first->SetDataNeeded(in_column, in_dataNeeded);
    }
}

bool ETQueryResult::GetDataNeeded(tolva_uint16 in_column)
{
    AssertCoalescing();
    TOLVA_ASSERT(!m_results.empty());
    return m_results.front().first->GetDataNeeded(in_column);
}

bool ETQueryResult::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                 tolva_signed_native in_maxSize)
{
    AssertCoalescing();
    // Once Move has run past the last set the index equals the size, and reading a cell fails this
    // assertion.
    TOLVA_ASSERT(m_rowSetIndex < m_results.size());
    return m_results[m_rowSetIndex].first->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

ICellmark* ETQueryResult::MarkCell(tolva_uint16 in_column)
{
    AssertCoalescing();
    TOLVA_ASSERT(m_rowSetIndex < m_results.size());
    return m_results[m_rowSetIndex].first->MarkCell(in_column);
}

ResultType ETQueryResult::GetResultType()
{
    AssertCoalescing();
    return RESULT_SET;
}

bool ETQueryResult::HasRowCount()
{
    AssertCoalescing();
    for (Entry& entry : m_results)
    {
        if (!entry.first->HasRowCount())
        {
            return false;
        }
    }
    return true;
}

bool ETQueryResult::GetRowCount(tolva_uint64& out_rowCount)
{
    AssertCoalescing();
    tolva_uint64 total = 0;
    for (Entry& entry : m_results)
    {
        tolva_uint64 count = 0;
        // The comparison subtracts from the maximum because adding first could wrap: with a total
        // 5 below the maximum, a count of 6 is refused. On failure out_rowCount is left untouched;
        // without any sets the sum is a known 0.
        if (!entry.first->GetRowCount(count) || (count > std::numeric_limits<tolva_uint64>::max() - total))
        {
            return false;
        }
        total += count;
    }
    out_rowCount = total;
    return true;
}

IColumns* ETQueryResult::GetSelectColumns()
{
    AssertCoalescing();
    TOLVA_ASSERT(!m_results.empty());
    return m_results.front().first->GetSelectColumns();
}

bool ETQueryResult::IsBulkFetchSupported(std::set<unsigned int>&)
{
    AssertCoalescing();
    return false;
}

void ETQueryResult::SetCursorType(DSICursorType in_cursorType)
{
    AssertCoalescing();
    TOLVA_ASSERT(DSI_FORWARD_ONLY == in_cursorType);
    TOLVA_ASSERT(!m_results.empty());
    // Reading starts over at the first set. The later ones are opened by Move.
    m_rowSetIndex = 0;
    m_results.front().first->SetCursorType(DSI_FORWARD_ONLY);
}

void ETQueryResult::SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize)
{
    AssertCoalescing();
    for (Entry& entry : m_results)
    {
        entry.first->SetFetchRowsetSize(in_rowsetSize);
    }
}

bool ETQueryResult::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    AssertCoalescing();
    TOLVA_ASSERT_AS(DSI_DIR_NEXT == in_direction, "DSI_DIR_NEXT == in_direction");
    // A loop, because the next set may be empty. With sets of 2, 0 and 1 rows, the third Move
    // closes the first set, opens and closes the second, and returns the third's row. The fourth
    // closes the third and returns false, as do later calls.
    while (m_rowSetIndex < m_results.size())
    {
        ETResultSet* current = m_results[m_rowSetIndex].first;
        if (current->Move(DSI_DIR_NEXT, in_offset))
        {
            return true;
        }
        // Closed before the next set opens, so that two sets' statement memory is not held at
        // once.
        current->CloseCursor();
        ++m_rowSetIndex;
        if (m_rowSetIndex < m_results.size())
        {
            m_results[m_rowSetIndex].first->SetCursorType(DSI_FORWARD_ONLY);
        }
    }
    return false;
}

const ExecutedSQLInfo& ETQueryResult::GetExecutedSQLInfo()
{
    AssertCoalescing();
    return ExecutedSQLInfo::SELECT_CURSOR;
}
