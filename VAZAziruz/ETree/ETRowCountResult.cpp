// The row counts of a statement's parameter sets, one by one or coalesced.
#include "VAZAziruz/ETree/ETRowCountResult.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps one record per parameter set (unset, known with its count, or unknown) and serves them as
// a sequence in which the object itself is the current result. Records may be added and erased
// until Freeze, which either folds them into one total or moves the position to the first set that
// has a record; GetResultsCount and Next throw before that. m_currentResult is the shared
// position: an index into the records or, when coalesced, 0 on the single total and 1 past it.
const char* const ET_ROW_COUNT_RESULT_UNIT = "ETree/ETRowCountResult";

} // namespace

// A set starts as UNSET, so one that never reports is skipped just like an erased one; -1 in
// m_resultsCount means not counted yet.
ETRowCountResult::ETRowCountResult(size_t in_parameterSetCount, bool in_coalesce,
                                   const ExecutedSQLInfo& in_executedSQLInfo)
    : m_parameterSetCount(in_parameterSetCount), m_executedSQLInfo(in_executedSQLInfo), m_coalesce(in_coalesce),
      m_rowCounts(in_parameterSetCount, Record(UNSET, 0)), m_currentResult(0), m_total(0), m_resultsCount(-1),
      m_isTotalKnown(true), m_isFrozen(false)
{
}

void ETRowCountResult::CheckChangeable(size_t in_parameterSet, const char* in_operation) const
{
    // Tested first because a coalesced freeze empties m_rowCounts: the range assertion would
    // otherwise fire in place of the exception.
    if (m_isFrozen)
    {
        SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, in_operation);
    }
    TOLVA_ASSERT(in_parameterSet < m_rowCounts.size());
}

void ETRowCountResult::AddRowCount(size_t in_parameterSet, tolva_uint64 in_rowCount, bool in_isKnown)
{
    CheckChangeable(in_parameterSet, "AddRowCount");
    m_rowCounts[in_parameterSet] = in_isKnown ? Record(KNOWN, in_rowCount) : Record(UNKNOWN, 0);
    m_resultsCount = -1;
}

void ETRowCountResult::EraseRowCount(size_t in_parameterSet)
{
    CheckChangeable(in_parameterSet, "EraseRowCount");
    m_rowCounts[in_parameterSet] = Record(UNSET, 0);
    m_resultsCount = -1;
}

void ETRowCountResult::Freeze()
{
    if (m_isFrozen)
    {
        return;
    }
    if (m_coalesce)
    {
        m_total = 0;
        m_isTotalKnown = true;
        for (const Record& record : m_rowCounts)
        {
            if (UNSET == record.first)
            {
                continue;
            }
            // Compared by subtraction because the sum itself would wrap: with m_total at 10, a
            // count above the maximum less 10 makes the total unknown, as a single unknown record
            // does.
            if ((UNKNOWN == record.first) || (record.second > std::numeric_limits<tolva_uint64>::max() - m_total))
            {
                m_isTotalKnown = false;
                break;
            }
            m_total += record.second;
        }
        // Swapping with a temporary gives the storage back, which clear() need not do; from here
        // on the coalesced result rests on m_total alone.
        std::vector<Record>().swap(m_rowCounts);
    }
    else
    {
        SkipUnset();
    }
    m_isFrozen = true;
}

void ETRowCountResult::SkipUnset()
{
    // Ends at the size when no record is left, which GetCurrentResult reports as null.
    while ((m_currentResult < m_rowCounts.size()) && (UNSET == m_rowCounts[m_currentResult].first))
    {
        ++m_currentResult;
    }
}

IResult* ETRowCountResult::GetCurrentResult()
{
    if (m_coalesce)
    {
        return (0 == m_currentResult) ? this : nullptr;
    }
    return (m_currentResult < m_rowCounts.size()) ? this : nullptr;
}

bool ETRowCountResult::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    if (m_coalesce || (m_currentResult >= m_rowCounts.size()))
    {
        return false;
    }
    // Sets are numbered from 1 for the caller: record 0 is set 1.
    out_paramSet = m_currentResult + 1;
    return true;
}

tolva_uint16 ETRowCountResult::GetResultsCount()
{
    if (!m_isFrozen)
    {
        SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, "GetResultsCount");
    }
    if (m_coalesce)
    {
        return 1;
    }
    // Counted at the first call and kept, which holds because a frozen result no longer changes;
    // four sets with one erased give 3.
    if (m_resultsCount < 0)
    {
        m_resultsCount = 0;
        for (const Record& record : m_rowCounts)
        {
            if (UNSET != record.first)
            {
                ++m_resultsCount;
            }
        }
    }
    return static_cast<tolva_uint16>(m_resultsCount);
}

bool ETRowCountResult::Next()
{
    if (!m_isFrozen)
    {
        SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, "Next");
    }
    if (m_coalesce)
    {
        m_currentResult = 1;
        return false;
    }
    if (m_currentResult + 1 >= m_rowCounts.size())
    {
        return false;
    }
    ++m_currentResult;
    // With the records known, unset, known, a step from 0 lands on 1 and is carried on to 2.
    SkipUnset();
    return m_currentResult < m_rowCounts.size();
}

void ETRowCountResult::Reset()
{
    m_currentResult = 0;
    if (!m_coalesce)
    {
        SkipUnset();
    }
}

bool ETRowCountResult::RetrieveData(tolva_uint16, SqlData*, tolva_signed_native, tolva_signed_native)
{
    SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, "RetrieveData");
}

ICellmark* ETRowCountResult::MarkCell(tolva_uint16)
{
    SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, "MarkCell");
}

bool ETRowCountResult::HasRowCount()
{
    tolva_uint64 count = 0;
    return GetRowCount(count);
}

// Writes out_rowCount only when it returns true.
bool ETRowCountResult::GetRowCount(tolva_uint64& out_rowCount)
{
    if (m_coalesce)
    {
        TOLVA_ASSERT(0 == m_currentResult);
        if (!m_isTotalKnown)
        {
            return false;
        }
        out_rowCount = m_total;
        return true;
    }
    TOLVA_ASSERT(m_currentResult < m_rowCounts.size());
    const Record& record = m_rowCounts[m_currentResult];
    if (KNOWN == record.first)
    {
        out_rowCount = record.second;
        return true;
    }
    TOLVA_ASSERT_AS(UNKNOWN == record.first, "State::UNKNOWN == record.first");
    return false;
}

void ETRowCountResult::SetCursorType(DSICursorType)
{
    SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, "SetCursorType");
}

bool ETRowCountResult::Move(DSIDirection, tolva_signed_native)
{
    SETHROW_INVALID_OPR(ET_ROW_COUNT_RESULT_UNIT, "Move");
}
