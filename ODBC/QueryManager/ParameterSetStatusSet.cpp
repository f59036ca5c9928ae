// The status of every parameter row of one execution: the engine reports in DSI terms.
#include "ODBC/QueryManager/ParameterSetStatusSet.h"

#include "DSI/Exceptions/CallbackException.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Keeps one ODBC status code per application row while the engine reports by the 1-based number of
// rows that are not ignored; ParameterSets translates between the two. The constructor chooses the
// application's array or an own one and marks all rows unused. SetStatus then keeps the array, the
// unused and successful counters and the highest row set in step, and the verdicts and the
// processed count are read from these. A code outside the known five raises an exception.
[[noreturn]] void StatusSetRefuseCode()
{
    TOLVA_THROW(DSI::CallbackException(ODBC_ERROR, tolva_wstring("InvalidExecStatusCode")));
}

// A row without available diagnostics counts as a success, so it never makes AnyFailed true.
bool StatusSetIsSuccess(SQLUSMALLINT in_code)
{
    return (SQL_PARAM_SUCCESS == in_code) || (SQL_PARAM_SUCCESS_WITH_INFO == in_code) ||
           (SQL_PARAM_DIAG_UNAVAILABLE == in_code);
}

} // namespace

// The unused counter starts at the number of rows that are not ignored, whereas the array covers
// all rows.
ParameterSetStatusSet::ParameterSetStatusSet(Statement& in_statement, DSI::IQueryExecutor& in_executor,
                                             const ParameterSets& in_sets)
    : m_statuses(nullptr), m_paramSets(in_sets), m_highestSetSet(0), m_numSuccessfulSets(0),
      m_numUnusedSets(in_sets.GetNumParameterSets())
{
    const tolva_uint64 total = in_sets.GetTotalNumParameterSets();
    SQLUSMALLINT* application = in_statement.GetIPD()->GetHeader().m_arrayStatusPtr;
    SQLUSMALLINT* operations = in_statement.GetCurrentAPD()->GetHeader().m_arrayStatusPtr;
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "m_odbcSemantics");
    // Runs before the array is filled, so the hook sees the application's entries untouched. When
    // it returns true, the statuses go to the own array.
    const bool own = semantics->HandleParameterSetStatuses(in_executor, application, operations, total);
    if (own || (nullptr == application))
    {
        UseOwnArray();
    }
    else
    {
        m_statuses = application;
    }
    // Ignored rows keep this value, because SetStatus can only reach rows that belong to a chunk.
    for (tolva_uint64 i = 0; i < total; ++i)
    {
        m_statuses[i] = SQL_PARAM_UNUSED;
    }
}

// An array built earlier is reused with its contents. At least one entry is allocated so that
// taking the address of the first works with zero rows.
void ParameterSetStatusSet::UseOwnArray()
{
    if (m_ownArray.empty())
    {
        m_ownArray.assign(static_cast<size_t>(std::max<tolva_uint64>(1, m_paramSets.GetTotalNumParameterSets())),
                          SQL_PARAM_UNUSED);
    }
    m_statuses = &m_ownArray[0];
}

// Only the pointer changes: no entries are copied and the counters stay as they are.
void ParameterSetStatusSet::UpdateStatusArrayPtr(ImplParamDescriptor& in_ipd)
{
    SQLUSMALLINT* application = in_ipd.GetHeader().m_arrayStatusPtr;
    if (nullptr == application)
    {
        UseOwnArray();
    }
    else
    {
        m_statuses = application;
    }
}

// Unlike SetStatus, which treats an unknown stored code as unused, this throws on one.
DSI::DSIParamSetStatus ParameterSetStatusSet::GetStatus(tolva_unsigned_native in_statusIndex)
{
    TOLVA_ASSERT_AS(0 != in_statusIndex, "in_statusIndex is 1-based, and must be non-zero");
    switch (m_statuses[m_paramSets.GetPhysicalIndex(in_statusIndex)])
    {
    case SQL_PARAM_SUCCESS: return DSI::DSI_PARAMSET_SUCCESS;
    case SQL_PARAM_DIAG_UNAVAILABLE: return DSI::DSI_PARAMSET_DIAG_UNAVAILABLE;
    case SQL_PARAM_ERROR: return DSI::DSI_PARAMSET_ERROR;
    case SQL_PARAM_SUCCESS_WITH_INFO: return DSI::DSI_PARAMSET_SUCCESS_WITH_INFO;
    case SQL_PARAM_UNUSED: return DSI::DSI_PARAMSET_UNUSED;
    default: StatusSetRefuseCode();
    }
}

// Applies the change as a transition from the old status, so repeating a status leaves the
// counters alone. With three rows, one success gives 2 unused and 1 successful; turning it into an
// error gives 2 and 0, and the missing one is the failure.
void ParameterSetStatusSet::SetStatus(tolva_unsigned_native in_statusIndex, DSI::DSIParamSetStatus in_status)
{
    TOLVA_ASSERT_AS(0 != in_statusIndex, "in_statusIndex is 1-based, and must be non-zero");
    SQLUSMALLINT target = SQL_PARAM_UNUSED;
    switch (in_status)
    {
    case DSI::DSI_PARAMSET_SUCCESS: target = SQL_PARAM_SUCCESS; break;
    case DSI::DSI_PARAMSET_SUCCESS_WITH_INFO: target = SQL_PARAM_SUCCESS_WITH_INFO; break;
    case DSI::DSI_PARAMSET_UNUSED: target = SQL_PARAM_UNUSED; break;
    case DSI::DSI_PARAMSET_DIAG_UNAVAILABLE: target = SQL_PARAM_DIAG_UNAVAILABLE; break;
    case DSI::DSI_PARAMSET_ERROR: target = SQL_PARAM_ERROR; break;
    default: StatusSetRefuseCode();
    }
    const tolva_uint64 row = m_paramSets.GetPhysicalIndex(in_statusIndex);
    SQLUSMALLINT& entry = m_statuses[row];
    const SQLUSMALLINT current = entry;
    // An array taken over from the application may hold anything: such an
    // entry counts as unused.
    const bool currentKnown = (SQL_PARAM_SUCCESS == current) || (SQL_PARAM_DIAG_UNAVAILABLE == current) ||
                              (SQL_PARAM_ERROR == current) || (SQL_PARAM_SUCCESS_WITH_INFO == current) ||
                              (SQL_PARAM_UNUSED == current);
    const SQLUSMALLINT from = currentKnown ? current : static_cast<SQLUSMALLINT>(SQL_PARAM_UNUSED);
    // An error is final: a later report for the same row cannot hide it.
    if (SQL_PARAM_ERROR == from)
    {
        return;
    }
    SQLUSMALLINT next = target;
    // A plain success does not erase an earlier warning.
    if ((SQL_PARAM_SUCCESS_WITH_INFO == from) && (SQL_PARAM_SUCCESS == target))
    {
        next = SQL_PARAM_SUCCESS_WITH_INFO;
    }
    if ((SQL_PARAM_DIAG_UNAVAILABLE == from) && (SQL_PARAM_SUCCESS == target))
    {
        next = SQL_PARAM_SUCCESS;
    }
    const bool wasSuccess = StatusSetIsSuccess(from);
    const bool wasUnused = (SQL_PARAM_UNUSED == from);
    const bool isSuccess = StatusSetIsSuccess(next);
    const bool isUnused = (SQL_PARAM_UNUSED == next);
    if (wasSuccess && !isSuccess)
    {
        TOLVA_ASSERT(0 < m_numSuccessfulSets);
        --m_numSuccessfulSets;
    }
    if (!wasSuccess && isSuccess)
    {
        ++m_numSuccessfulSets;
    }
    if (wasUnused && !isUnused)
    {
        TOLVA_ASSERT(0 < m_numUnusedSets);
        --m_numUnusedSets;
    }
    if (!wasUnused && isUnused)
    {
        ++m_numUnusedSets;
    }
    // Whatever this sum lacks to the number of sets is the number of failed rows, which AnyFailed
    // relies on.
    TOLVA_ASSERT(m_numUnusedSets + m_numSuccessfulSets <= m_paramSets.GetNumParameterSets());
    entry = next;
    if (wasUnused && !isUnused)
    {
        // This is the 0-based application row, not the engine's number, so ignored rows in between
        // count.
        m_highestSetSet = std::max(m_highestSetSet, row);
    }
    else if (!wasUnused && isUnused && (row == m_highestSetSet) && (0 < row))
    {
        // The highest row became unused again, so step down to the next one in use. If row 2 is
        // cleared, row 1 is unused and row 0 succeeded, the result is 0.
        tolva_uint64 lower = row;
        while ((0 < lower) && (SQL_PARAM_UNUSED == m_statuses[lower - 1]))
        {
            --lower;
        }
        m_highestSetSet = (0 == lower) ? 0 : lower - 1;
    }
}

tolva_unsigned_native ParameterSetStatusSet::GetStatusSetCount()
{
    return static_cast<tolva_unsigned_native>(m_paramSets.GetNumParameterSets());
}

bool ParameterSetStatusSet::IsEmpty()
{
    return 0 == m_paramSets.GetNumParameterSets();
}

// Counts application rows, ignored ones included. With five rows of which the last two are
// ignored, success up to row 2 gives 5, an error on row 2 gives 3, and stopping after row 1 gives
// 2.
tolva_uint64 ParameterSetStatusSet::GetParamsProcessed() const
{
    const std::vector<ParamSetChunk>& chunks = m_paramSets.GetChunks();
    const tolva_uint64 total = m_paramSets.GetTotalNumParameterSets();
    if (chunks.empty())
    {
        return total;
    }
    const tolva_uint64 last = chunks.back().StartOffset + chunks.back().RowCount - 1;
    // A highest row of 0 is both the start value and the index of the first row, so the entry
    // itself has to tell the two apart.
    if (m_highestSetSet != last)
    {
        // Nothing processed yet leaves the count at 0.
        return (SQL_PARAM_UNUSED == m_statuses[m_highestSetSet]) ? 0 : m_highestSetSet + 1;
    }
    if (SQL_PARAM_ERROR == m_statuses[last])
    {
        return last + 1;
    }
    return total;
}

// Rows still unused are not failures, so an execution that stopped early without an error gives
// false.
bool ParameterSetStatusSet::AnyFailed() const
{
    return m_numUnusedSets + m_numSuccessfulSets < m_paramSets.GetNumParameterSets();
}

} // namespace ODBC
} // namespace Tolva
