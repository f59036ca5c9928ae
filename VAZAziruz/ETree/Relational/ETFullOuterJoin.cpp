// Full outer join: the left outer join, then the right rows without a pair.
#include "VAZAziruz/ETree/Relational/ETFullOuterJoin.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The match flags reserved when the right input cannot tell its row count.
const tolva_uint64 DEFAULT_RIGHT_ROWS = 1000;

} // namespace

// Joins by nested loops in two phases. DoMove scans the right input for each left row, returns the
// pairs whose condition is true and flags the right row by its position in m_rightMatches; a left
// row without a pair comes out once with NULL right columns. When the left input ends,
// MoveRightNonMatches scans the right input again for rows without a flag. Because flags go by
// position, the right input must give its rows in the same order on each scan.
ETFullOuterJoin::ETFullOuterJoin(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right,
                                 AutoPtr<ETBooleanExpr> in_condition)
    : ETJoin(in_left, in_right), m_condition(in_condition), m_rightRowIndex(-1), m_matched(false), m_needLeft(true),
      m_rightRowsPhase(false)
{
    if (m_condition.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Relational/ETFullOuterJoin");
    }
}

void ETFullOuterJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitFullOuterJoin(this);
}

void ETFullOuterJoin::ResetThisOnly()
{
    m_rightRowsPhase = false;
    m_matched = false;
    m_needLeft = true;
    m_rightRowIndex = -1;
    // A pass whose rows or condition differ from the last one (parameters,
    // outer values) must not inherit the last pass's matches.
    std::fill(m_rightMatches.begin(), m_rightMatches.end(), 0);
}

void ETFullOuterJoin::Open(const Context& in_context)
{
    m_condition->Open();
    OpenOperands(in_context);
    tolva_uint64 rightRows = DEFAULT_RIGHT_ROWS;
    if (!m_rightOperand->GetRowCount(rightRows))
    {
        // Restores the default in case the call that returned false has changed the variable.
        rightRows = DEFAULT_RIGHT_ROWS;
    }
    // The flags grow as the right rows are met; this only reserves room.
    m_rightMatches.assign(static_cast<size_t>((rightRows < (1u << 24)) ? rightRows : (1u << 24)), 0);
    ResetThisOnly();
}

void ETFullOuterJoin::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    m_condition->Close();
    ResetThisOnly();
}

bool ETFullOuterJoin::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen() && m_condition->IsOpen();
}

void ETFullOuterJoin::Reset()
{
    // The right input is not rewound here, because DoMove rewinds it before it fetches a left row,
    // the first one included.
    m_leftOperand->Reset();
    m_condition->Reset();
    ResetThisOnly();
}

bool ETFullOuterJoin::IsNullCell(tolva_uint16 in_column) const
{
    // With two left columns, columns 0 and 1 are left and the rest right. Left columns read NULL
    // only in the second phase, right columns only for a left row without a pair.
    if (in_column < m_leftColumnCount)
    {
        return m_rightRowsPhase;
    }
    return !m_rightRowsPhase && !m_matched;
}

bool ETFullOuterJoin::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return IsNullCell(in_column) ? RetrieveNull(io_request) : SplitRetrieveData(in_column, io_request);
}

bool ETFullOuterJoin::MarkCell(tolva_uint16 in_column)
{
    return IsNullCell(in_column) ? false : SplitMarkCell(in_column);
}

bool ETFullOuterJoin::DoMove(const ETMoveRequest& in_request)
{
    if (m_rightRowsPhase)
    {
        return MoveRightNonMatches(in_request);
    }
    for (;;)
    {
        // A scan for the current left row is under way: after a returned pair, the next call goes
        // on with the following right row.
        if (!m_needLeft)
        {
            while (m_rightOperand->Move(in_request))
            {
                // Polled for each right row, since a scan without matches can be long and returns
                // nothing to the caller meanwhile.
                PollCancel();
                ++m_rightRowIndex;
                // An unknown result, as from a comparison with NULL, does not count as a match.
                if (ET_TRUE == m_condition->Evaluate())
                {
                    m_matched = true;
                    const size_t index = static_cast<size_t>(m_rightRowIndex);
                    if (index >= m_rightMatches.size())
                    {
                        m_rightMatches.resize(index + 1, 0);
                    }
                    m_rightMatches[index] = 1;
                    return true;
                }
            }
            m_needLeft = true;
            // Covers the right rows of this scan that matched nothing. An empty right input leaves
            // the index at -1, so no flags are asked for.
            if (m_rightMatches.size() < static_cast<size_t>(m_rightRowIndex + 1))
            {
                m_rightMatches.resize(static_cast<size_t>(m_rightRowIndex + 1), 0);
            }
            // m_matched is still false, so IsNullCell makes the right columns NULL. m_needLeft is
            // already set, so the next call fetches another left row.
            if (!m_matched)
            {
                return true;
            }
        }
        // Rewinding before the left move serves both outcomes: a scan for the new left row, or the
        // second phase, which also starts at the first right row.
        m_rightOperand->Reset();
        m_rightRowIndex = -1;
        if (!m_leftOperand->Move(in_request))
        {
            m_rightRowsPhase = true;
            m_matched = true;
            return MoveRightNonMatches(in_request);
        }
        m_matched = false;
        m_needLeft = false;
    }
}

bool ETFullOuterJoin::MoveRightNonMatches(const ETMoveRequest& in_request)
{
    // With flags 1, 0, 1 the first call stops on row 1; the next one skips row 2 and returns
    // false.
    while (m_rightOperand->Move(in_request))
    {
        PollCancel();
        ++m_rightRowIndex;
        const size_t index = static_cast<size_t>(m_rightRowIndex);
        // A row beyond the flags was never reached by a scan: unmatched.
        if ((index >= m_rightMatches.size()) || (0 == m_rightMatches[index]))
        {
            return true;
        }
    }
    return false;
}

bool ETFullOuterJoin::GotoBookmark(const tolva_byte* in_bookmark)
{
    if (!ETJoin::GotoBookmark(in_bookmark))
    {
        return false;
    }
    m_matched = (ET_TRUE == m_condition->Evaluate());
    return true;
}
