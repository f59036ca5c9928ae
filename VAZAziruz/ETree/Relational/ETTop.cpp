// The window of TOP, TOP PERCENT and LIMIT over its input.
#include "VAZAziruz/ETree/Relational/ETTop.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Delivers a window of its input's rows: those after the first m_skipCount, and at most m_rowCount
// of them. Open evaluates the count, skip or percentage expressions and keeps the results, which
// DoMove and GetRowCount use until the next Open. DoMove counts rows of the input in m_position,
// skipped ones included, so a row lies in the window when its number is above m_skipCount and not
// above WindowEnd. With skip 2 and count 5 the window is input rows 3 to 7.
const char* const ET_TOP_UNIT = "ETree/Relational/ETTop";

// Evaluates in_expr into a fresh holder of in_sqlType; a failure of the
// expression becomes in_error with the failure's text as its parameter.
ETDataRequest Evaluate(ETValueExpr& in_expr, tolva_int16 in_sqlType, SESqlErrorType in_error)
{
    ETDataRequest request(in_sqlType, false);
    try
    {
        in_expr.RetrieveData(request);
    }
    catch (const ErrorException& e)
    {
        // Only an ErrorException is translated; an exception of another type passes through as it
        // is.
        TOLVA_THROW(SESqlErrorException(SESqlError(in_error),
                                        std::vector<LocalizableString>{e.GetLocalizableDiagnostic()}));
    }
    return request;
}

void ThrowOutOfRange(const char* in_what)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TOP_COUNT_OUT_OF_RANGE),
                                    std::vector<tolva_wstring>{tolva_wstring(in_what)}));
}

// A count or skip: NULL and negative values are out of range.
tolva_uint64 CountOf(ETValueExpr& in_expr, const char* in_what)
{
    ETDataRequest request = Evaluate(in_expr, SQL_BIGINT, SE_ERR_INVALID_VALUE_FOR_TOP);
    SqlData* data = request.GetSqlData();
    if (data->IsNull())
    {
        ThrowOutOfRange(in_what);
    }
    tolva_int64 value = 0;
    // The holder was requested as SQL_BIGINT, so the buffer is read as a 64-bit integer. NULL has
    // to be ruled out before the bytes are used.
    std::memcpy(&value, data->GetBuffer(), sizeof(value));
    if (value < 0)
    {
        ThrowOutOfRange(in_what);
    }
    return static_cast<tolva_uint64>(value);
}

} // namespace

// This form leaves m_skip null, so Open, Close, Reset and IsOpen test it before use.
ETTop::ETTop(AutoPtr<ETRelationalExpr> in_input, SharedPtr<ETValueExpr> in_count, bool in_isPercent)
    : ETUnaryRelationalExpr(in_input), m_count(in_count), m_position(0),
      m_isPercent(in_isPercent), m_skipCount(0), m_rowCount(0), m_percentage(0)
{
    if (m_count.IsNull())
    {
        SETHROW_INVALID_ARG(ET_TOP_UNIT);
    }
}

ETTop::ETTop(AutoPtr<ETRelationalExpr> in_input, SharedPtr<ETValueExpr> in_skip, SharedPtr<ETValueExpr> in_count)
    : ETUnaryRelationalExpr(in_input), m_skip(in_skip), m_count(in_count), m_position(0),
      m_isPercent(false), m_skipCount(0), m_rowCount(0), m_percentage(0)
{
    if (m_skip.IsNull() || m_count.IsNull())
    {
        SETHROW_INVALID_ARG(ET_TOP_UNIT);
    }
}

void ETTop::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitTop(this);
}

tolva_uint64 ETTop::WindowEnd() const
{
    const tolva_uint64 most = std::numeric_limits<tolva_uint64>::max();
    // The room left above the skip is compared instead of the sum, which could wrap: 10 plus the
    // largest 64-bit value would come out as 9. Values from CountOf are below 2^63 each, so two of
    // them still fit.
    return (m_rowCount > most - m_skipCount) ? most : (m_skipCount + m_rowCount);
}

// The expressions are opened before they are evaluated, and the input comes last because the
// context it is opened with carries a row limit derived from the counts.
void ETTop::Open(const Context& in_context)
{
    m_position = 0;
    if (!m_skip.IsNull())
    {
        m_skip->Open();
    }
    m_count->Open();
    m_skipCount = 0;
    if (m_isPercent)
    {
        ETDataRequest request = Evaluate(*m_count, SQL_DOUBLE, SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT);
        SqlData* data = request.GetSqlData();
        if (data->IsNull())
        {
            ThrowOutOfRange("percentage");
        }
        std::memcpy(&m_percentage, data->GetBuffer(), sizeof(m_percentage));
        // NaN needs its own test because it compares false with both bounds and would pass them.
        // The bounds 0 and 100 themselves are accepted.
        if (std::isnan(m_percentage) || (m_percentage < 0) || (m_percentage > 100))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT),
                                            std::vector<tolva_wstring>{tolva_wstring(std::to_string(m_percentage))}));
        }
        m_rowCount = ComputePercentageRowCount();
    }
    else
    {
        m_rowCount = CountOf(*m_count, "count");
        if (!m_skip.IsNull())
        {
            m_skipCount = CountOf(*m_skip, "skip");
        }
    }
    // Skipped rows have to be read as well, so skip 2 with count 5 needs 7 input rows, not 5.
    tolva_uint64 window = WindowEnd();
    if (in_context.HasRowLimit() && (in_context.GetRowLimit() < window))
    {
        window = in_context.GetRowLimit();
    }
    m_operand->Open(Context(in_context.GetCursorType(), window));
}

// Open calls this before it opens the input, so the input must be able to tell its row count by
// then, or the open fails. With 7 input rows, 50 percent gives 3.5 and the result is 3.
tolva_uint64 ETTop::ComputePercentageRowCount()
{
    tolva_uint64 inputRows = 0;
    if (!m_operand->GetRowCount(inputRows))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TOP_PERCENT_CANT_GET_ROWCOUNT)));
    }
    // Truncated toward zero: a fraction of a row is never delivered.
    return static_cast<tolva_uint64>(static_cast<double>(inputRows) * m_percentage / 100.0);
}

void ETTop::Close()
{
    m_operand->Close();
    m_count->Close();
    if (!m_skip.IsNull())
    {
        m_skip->Close();
    }
}

bool ETTop::IsOpen()
{
    return m_operand->IsOpen() && m_count->IsOpen() && (m_skip.IsNull() || m_skip->IsOpen());
}

void ETTop::Reset()
{
    m_operand->Reset();
    m_count->Reset();
    if (!m_skip.IsNull())
    {
        m_skip->Reset();
    }
    // Back at 0 the skip is due again: the next DSI_DIR_NEXT passes over the skipped rows anew,
    // using the counts kept from Open.
    m_position = 0;
}

bool ETTop::GetRowCount(tolva_uint64& out_rowCount)
{
    tolva_uint64 inputRows = 0;
    if (!m_operand->GetRowCount(inputRows))
    {
        return false;
    }
    // An input no longer than the skip gives 0 here, where a plain subtraction would wrap. With 10
    // input rows, skip 8 and count 5, 2 rows remain after the skip and the answer is 2.
    const tolva_uint64 afterSkip = (inputRows > m_skipCount) ? (inputRows - m_skipCount) : 0;
    out_rowCount = (afterSkip < m_rowCount) ? afterSkip : m_rowCount;
    return true;
}

bool ETTop::DoMove(const ETMoveRequest& in_request)
{
    const tolva_uint64 end = WindowEnd();
    switch (in_request.GetDirection())
    {
    case DSI_DIR_NEXT:
        // The skip is carried out by the first move, not by Open, and each row is counted as it is
        // passed. Cancellation is polled inside the loop because control does not return to the
        // caller between skipped rows.
        while (m_position < m_skipCount)
        {
            PollCancel();
            if (!m_operand->Move(in_request))
            {
                return false;
            }
            ++m_position;
        }
        // The window is tested first, so once its end is reached the input is not moved any
        // further.
        if ((m_position < end) && m_operand->Move(in_request))
        {
            ++m_position;
            return true;
        }
        return false;
    case DSI_DIR_FIRST:
        // A count of 0 is answered before the input is touched.
        if ((0 == m_rowCount) || !m_operand->Move(in_request))
        {
            return false;
        }
        // The window's first row is the one after the skipped rows.
        m_position = 1;
        // The input stands on its row 1 here. Skip 2 takes two more moves and ends at position 3;
        // skip 0 takes none.
        while (m_position <= m_skipCount)
        {
            PollCancel();
            if (!m_operand->Move(ETMoveRequest(DSI_DIR_NEXT, 0)))
            {
                return false;
            }
            ++m_position;
        }
        return true;
    case DSI_DIR_PRIOR:
        // The test against 0 keeps m_position - 1 from wrapping. With skip 2, position 4 may go
        // back to 3, but from 3 the move is refused because row 2 is a skipped one.
        if ((m_position > 0) && (m_position - 1 > m_skipCount) && m_operand->Move(in_request))
        {
            --m_position;
            return true;
        }
        return false;
    case DSI_DIR_ABSOLUTE:
    case DSI_DIR_RELATIVE:
    {
        const tolva_int64 offset = in_request.GetOffset();
        tolva_uint64 target = 0;
        if (DSI_DIR_ABSOLUTE == in_request.GetDirection())
        {
            if (offset <= 0)
            {
                return false;
            }
            target = static_cast<tolva_uint64>(offset);
        }
        else
        {
            // The target row, unless it lies before the first or past the last.
            const tolva_uint64 magnitude =
                (offset < 0) ? (0 - static_cast<tolva_uint64>(offset)) : static_cast<tolva_uint64>(offset);
            // The limits are checked before the target is computed, so neither the subtraction nor
            // the sum can wrap. From position 5 with end 7, +2 passes and +3 is refused; -5 would
            // lead to row 0 and is refused too. The magnitude is negated as an unsigned value
            // because the smallest signed offset has no positive counterpart.
            if ((offset < 0) ? (magnitude >= m_position) : (magnitude > end - m_position))
            {
                return false;
            }
            target = (offset < 0) ? (m_position - magnitude) : (m_position + magnitude);
        }
        if ((target <= m_skipCount) || (target > end) || !m_operand->Move(in_request))
        {
            return false;
        }
        // Recorded only after the input has moved, so a refused or failed request leaves the
        // position unchanged.
        m_position = target;
        return true;
    }
    default: SETHROW_INVALID_ARG(ET_TOP_UNIT);
    }
}
