// The TOP and LIMIT operator: counts evaluated per open, moves kept within the window.
#include "VAZAziruz/ETree/Relational/ETTop.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_TOP_UNIT = "ETree/Relational/ETTop";

// The value of a count, or the refusal in_error with the reason as its text.
template <typename T>
T EvaluateCount(ETValueExpr& in_value, tolva_int16 in_sqlType, SESqlErrorType in_error)
{
    ETDataRequest request(in_sqlType, false);
    try
    {
        in_value.RetrieveData(request);
    }
    catch (const ErrorException& e)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(in_error),
                                        std::vector<LocalizableString>{e.GetLocalizableDiagnostic()}));
    }
    SqlData* data = request.GetSqlData();
    if (data->IsNull())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(in_error), std::vector<tolva_wstring>{tolva_wstring("NULL")}));
    }
    T value;
    std::memcpy(&value, data->GetBuffer(), sizeof(value));
    return value;
}

tolva_uint64 EvaluateRowCount(ETValueExpr& in_value)
{
    const tolva_int64 count = EvaluateCount<tolva_int64>(in_value, SQL_BIGINT, SE_ERR_INVALID_VALUE_FOR_TOP);
    if (count < 0)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_VALUE_FOR_TOP),
                                        std::vector<tolva_wstring>{NumberConverter::ConvertInt64ToWString(count)}));
    }
    return static_cast<tolva_uint64>(count);
}

} // namespace

ETTop::ETTop(AutoPtr<ETRelationalExpr> in_input, SharedPtr<ETValueExpr> in_count, bool in_isPercent)
    : ETUnaryRelationalExpr(in_input), m_count(in_count), m_position(0), m_isPercent(in_isPercent), m_skipCount(0),
      m_rowCount(0), m_percentage(0)
{
    if (m_count.IsNull())
    {
        SETHROW_INVALID_ARG(ET_TOP_UNIT);
    }
}

ETTop::ETTop(AutoPtr<ETRelationalExpr> in_input, SharedPtr<ETValueExpr> in_skip, SharedPtr<ETValueExpr> in_count)
    : ETUnaryRelationalExpr(in_input), m_skip(in_skip), m_count(in_count), m_position(0), m_isPercent(false),
      m_skipCount(0), m_rowCount(0), m_percentage(0)
{
    if (m_skip.IsNull() || m_count.IsNull())
    {
        SETHROW_INVALID_ARG(ET_TOP_UNIT);
    }
}

void ETTop::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitTop(this);
}

void ETTop::Open(const Context& in_context)
{
    m_position = 0;
    m_skipCount = 0;
    if (!m_skip.IsNull())
    {
        m_skip->Open();
    }
    m_count->Open();
    if (m_isPercent)
    {
        m_percentage = EvaluateCount<double>(*m_count, SQL_DOUBLE, SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT);
        // NaN fails both tests.
        if (!((m_percentage >= 0.0) && (m_percentage <= 100.0)))
        {
            TOLVA_THROW(SESqlErrorException(
                SESqlError(SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT),
                std::vector<tolva_wstring>{NumberConverter::ConvertDouble64ToWString(m_percentage)}));
        }
        m_rowCount = ComputePercentageRowCount();
    }
    else
    {
        m_rowCount = EvaluateRowCount(*m_count);
        if (!m_skip.IsNull())
        {
            m_skipCount = EvaluateRowCount(*m_skip);
        }
    }
    // Both counts are at most the largest BIGINT: their sum fits.
    tolva_uint64 window = m_skipCount + m_rowCount;
    if (in_context.HasRowLimit())
    {
        window = std::min(window, in_context.GetRowLimit());
    }
    m_operand->Open(Context(in_context.GetCursorType(), window));
}

tolva_uint64 ETTop::ComputePercentageRowCount()
{
    tolva_uint64 inputRows = 0;
    if (!m_operand->GetRowCount(inputRows))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_TOP_PERCENT_CANT_GET_ROWCOUNT)));
    }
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
    m_position = 0;
}

bool ETTop::GetRowCount(tolva_uint64& out_rowCount)
{
    tolva_uint64 inputRows = 0;
    if (!m_operand->GetRowCount(inputRows))
    {
        return false;
    }
    const tolva_uint64 afterSkip = (inputRows > m_skipCount) ? (inputRows - m_skipCount) : 0;
    out_rowCount = std::min(m_rowCount, afterSkip);
    return true;
}

bool ETTop::DoMove(const ETMoveRequest& in_request)
{
    // The window holds the input's rows m_skipCount + 1 to windowEnd.
    const tolva_uint64 windowEnd = m_skipCount + m_rowCount;
    const auto inWindow = [&](tolva_int64 in_position) {
        return (in_position > 0) && (static_cast<tolva_uint64>(in_position) > m_skipCount) &&
               (static_cast<tolva_uint64>(in_position) <= windowEnd);
    };
    switch (in_request.GetDirection())
    {
        case DSI_DIR_NEXT:
            while (m_position < m_skipCount)
            {
                if (!m_operand->Move(in_request))
                {
                    return false;
                }
                ++m_position;
            }
            if ((m_position < windowEnd) && m_operand->Move(in_request))
            {
                ++m_position;
                return true;
            }
            return false;
        case DSI_DIR_FIRST:
            if ((0 == m_rowCount) || !m_operand->Move(in_request))
            {
                return false;
            }
            m_position = 1;
            return true;
        case DSI_DIR_PRIOR:
            if ((m_position > 0) && (m_position - 1 > m_skipCount) && m_operand->Move(in_request))
            {
                --m_position;
                return true;
            }
            return false;
        case DSI_DIR_ABSOLUTE:
            if (inWindow(in_request.GetOffset()) && m_operand->Move(in_request))
            {
                m_position = static_cast<tolva_uint64>(in_request.GetOffset());
                return true;
            }
            return false;
        case DSI_DIR_RELATIVE:
        {
            const tolva_int64 target = static_cast<tolva_int64>(m_position) + in_request.GetOffset();
            if (inWindow(target) && m_operand->Move(in_request))
            {
                m_position = static_cast<tolva_uint64>(target);
                return true;
            }
            return false;
        }
        default:
            SETHROW_INVALID_ARG(ET_TOP_UNIT);
    }
}
