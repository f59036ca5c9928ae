// The EXCEPT and INTERSECT operator: a merge walk over two sorted inputs.
#include "VAZAziruz/ETree/Relational/ETSortedSetOperation.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_SORTED_SET_OPERATION_UNIT = "ETree/Relational/ETSortedSetOperation";

} // namespace

ETSortedSetOperation::ETSortedSetOperation(Kind in_kind, bool in_isAll, AutoPtr<ETRelationalExpr> in_left,
                                           AutoPtr<ETRelationalExpr> in_right, AutoPtr<IColumns> in_columns,
                                           const volatile bool& in_cancelFlag, DSIExtDataEngineContext& in_context)
    : ETBinaryRelationalExpr(in_left, in_right),
      m_kind(in_kind),
      m_isAll(in_isAll),
      m_columns(in_columns),
      m_cancelFlag(in_cancelFlag),
      m_group(&m_caches[0]),
      m_left(&m_caches[1]),
      m_right(&m_caches[2]),
      m_started(false),
      m_leftHasRow(false),
      m_rightHasRow(false),
      m_pending(0),
      m_onRow(false),
      m_memoryToken(MemoryManager::GetInstance()->GetUniqueMemoryToken())
{
    try
    {
        if (m_columns.IsNull() || (0 == m_columns->GetColumnCount()) ||
            (m_columns->GetColumnCount() != m_leftOperand->GetColumnCount()) ||
            (m_columns->GetColumnCount() != m_rightOperand->GetColumnCount()))
        {
            SETHROW_INVALID_ARG(ET_SORTED_SET_OPERATION_UNIT);
        }
        InitCaches(in_context);
        std::vector<ETColumnKeyInfo> keys;
        for (tolva_uint16 i = 0; i < m_columns->GetColumnCount(); ++i)
        {
            IColumn* column = m_columns->GetColumn(i);
            keys.push_back(ETColumnKeyInfo(i, column->GetMetadata(), column->GetCollation(), true));
        }
        m_keySet = new ETKeySet(keys, in_context.GetCustomBehaviorProvider(),
                                ETRelationalRetriever::GetNullCollation(in_context));
        m_comparator.SetKeySet(*m_keySet);
    }
    catch (...)
    {
        MemoryManager::GetInstance()->ReleaseMemoryToken(m_memoryToken);
        throw;
    }
}

ETSortedSetOperation::~ETSortedSetOperation()
{
    MemoryManager::GetInstance()->ReleaseMemoryToken(m_memoryToken);
}

void ETSortedSetOperation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSortedSetOperation(this);
}

tolva_wstring ETSortedSetOperation::GetLogString() const
{
    std::string text = (SET_EXCEPT == m_kind) ? "ETSortedSetOperation(EXCEPT" : "ETSortedSetOperation(INTERSECT";
    text += m_isAll ? " ALL)" : ")";
    return tolva_wstring(text);
}

void ETSortedSetOperation::InitCaches(DSIExtDataEngineContext& in_context)
{
    const tolva_uint16 count = m_columns->GetColumnCount();
    tolva_uint64 rowWidth = 0;
    for (RowCache& cache : m_caches)
    {
        cache.m_requests.resize(count);
        cache.m_values.resize(count);
    }
    m_pieceRequests.resize(count);
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        IColumn* column = m_columns->GetColumn(i);
        const tolva_uint32 width = RowProperties::GetMaxColumnWidth(column, TemporaryTable::GetMaxCachedLOBSize());
        rowWidth += width;
        for (RowCache& cache : m_caches)
        {
            cache.m_requests[i].CreateSqlData(column->GetMetadata(), true);
            cache.m_requests[i].SetOffset(0);
            cache.m_requests[i].SetMaxSize(static_cast<tolva_signed_native>(width));
            cache.m_values[i] = cache.m_requests[i].GetSqlData();
        }
        m_pieceRequests[i].CreateSqlData(column->GetMetadata(), true);
        m_pieceRequests[i].SetMaxSize(RETRIEVE_ALL_DATA);
    }
    // Columns of no width still take a byte each row.
    rowWidth = std::max<tolva_uint64>(rowWidth, 1);
    MemoryManager* manager = MemoryManager::GetInstance();
    manager->ReserveBlocks(in_context, m_memoryToken, 3, rowWidth);
    if (0 == manager->AllocateBlocks(in_context, m_memoryToken, 3, rowWidth, true))
    {
        DSIClientErrors::ThrowMemAllocError();
    }
}

void ETSortedSetOperation::ResetThisOnly()
{
    m_started = false;
    m_leftHasRow = false;
    m_rightHasRow = false;
    m_pending = 0;
    m_onRow = false;
}

void ETSortedSetOperation::Open(const Context& in_context)
{
    ResetThisOnly();
    // A row limit above counts emitted rows, not input rows.
    m_leftOperand->Open(Context(in_context.GetCursorType()));
    m_rightOperand->Open(Context(in_context.GetCursorType()));
}

void ETSortedSetOperation::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    ResetThisOnly();
}

bool ETSortedSetOperation::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETSortedSetOperation::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
    ResetThisOnly();
}

void ETSortedSetOperation::DisableCacheSelectivelyInSubtree()
{
    m_leftOperand->DisableCacheSelectivelyInSubtree();
    m_rightOperand->DisableCacheSelectivelyInSubtree();
}

IColumn* ETSortedSetOperation::GetColumn(tolva_uint16 in_column)
{
    return m_columns->GetColumn(in_column);
}

tolva_uint16 ETSortedSetOperation::GetColumnCount()
{
    return m_columns->GetColumnCount();
}

void ETSortedSetOperation::GetBookmark(tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_SORTED_SET_OPERATION_UNIT, "ETSortedSetOperation::GetBookmark");
}

bool ETSortedSetOperation::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_SORTED_SET_OPERATION_UNIT, "ETSortedSetOperation::GotoBookmark");
}

bool ETSortedSetOperation::Advance(ETRelationalExpr& in_input, RowCache& io_cache)
{
    if (!in_input.Move(ETMoveRequest(DSI_DIR_NEXT)))
    {
        return false;
    }
    for (tolva_uint16 i = 0; i < io_cache.m_requests.size(); ++i)
    {
        ETDataRequest& request = io_cache.m_requests[i];
        SqlData* value = request.GetSqlData();
        value->SetNull(false);
        request.SetOffset(0);
        if (!in_input.RetrieveData(i, request) || value->IsNull())
        {
            continue;
        }
        // More of a long value remains: the rest joins the cache, so that
        // rows compare by whole values.
        ETDataRequest& piece = m_pieceRequests[i];
        for (;;)
        {
            const tolva_uint32 held = value->GetLength();
            piece.GetSqlData()->SetNull(false);
            piece.SetOffset(static_cast<tolva_signed_native>(held));
            const bool more = in_input.RetrieveData(i, piece);
            const tolva_uint32 added = piece.GetSqlData()->IsNull() ? 0 : piece.GetSqlData()->GetLength();
            if (0 == added)
            {
                break;
            }
            value->SetLength(held + added);
            std::memcpy(static_cast<tolva_byte*>(value->GetBuffer()) + held, piece.GetSqlData()->GetBuffer(), added);
            if (!more)
            {
                break;
            }
        }
    }
    return true;
}

bool ETSortedSetOperation::Less(RowCache& in_first, RowCache& in_second)
{
    m_comparator.SetData(&in_first.m_values, &in_second.m_values);
    return m_comparator(0, 1);
}

bool ETSortedSetOperation::Equal(RowCache& in_first, RowCache& in_second)
{
    m_comparator.SetData(&in_first.m_values, &in_second.m_values);
    return m_comparator.AreEqual(0, 1);
}

tolva_uint64 ETSortedSetOperation::CopiesOf(tolva_uint64 in_left, tolva_uint64 in_right) const
{
    if (SET_EXCEPT == m_kind)
    {
        if (!m_isAll)
        {
            return (0 == in_right) ? 1 : 0;
        }
        return (in_left > in_right) ? (in_left - in_right) : 0;
    }
    if (!m_isAll)
    {
        return (0 == in_right) ? 0 : 1;
    }
    return std::min(in_left, in_right);
}

bool ETSortedSetOperation::DoMove(const ETMoveRequest& in_request)
{
    const bool next = (DSI_DIR_NEXT == in_request.GetDirection()) ||
                      ((DSI_DIR_RELATIVE == in_request.GetDirection()) && (1 == in_request.GetOffset()));
    if (!next)
    {
        DSIClientErrors::ThrowInvalidArgument(ET_SORTED_SET_OPERATION_UNIT, __LINE__);
    }
    if (m_onRow && (0 < m_pending))
    {
        --m_pending;
        return true;
    }
    m_onRow = false;
    if (!m_started)
    {
        m_started = true;
        m_leftHasRow = Advance(*m_leftOperand, *m_left);
        m_rightHasRow = Advance(*m_rightOperand, *m_right);
    }
    while (m_leftHasRow)
    {
        CheckAndThrowIfCanceled(m_cancelFlag);
        // The left row read ahead starts the next group.
        std::swap(m_group, m_left);
        tolva_uint64 leftCount = 1;
        while ((m_leftHasRow = Advance(*m_leftOperand, *m_left)) && Equal(*m_left, *m_group))
        {
            ++leftCount;
        }
        while (m_rightHasRow && Less(*m_right, *m_group))
        {
            m_rightHasRow = Advance(*m_rightOperand, *m_right);
        }
        tolva_uint64 rightCount = 0;
        while (m_rightHasRow && Equal(*m_right, *m_group))
        {
            ++rightCount;
            // Only the ALL forms need the whole count.
            if (!m_isAll)
            {
                break;
            }
            m_rightHasRow = Advance(*m_rightOperand, *m_right);
        }
        const tolva_uint64 copies = CopiesOf(leftCount, rightCount);
        if (0 < copies)
        {
            m_pending = copies - 1;
            m_onRow = true;
            return true;
        }
    }
    return false;
}

bool ETSortedSetOperation::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(m_onRow, "m_onRow");
    SqlData* cached = m_group->m_values.at(in_column);
    if (cached->IsNull())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return io_request.SatisfyWith(*cached);
}
