/*
 * Drains an input into a sorting table and answers each later move, read and bookmark from that
 * table instead of the input. Open opens the input, then the table, and only then sorts; Reset
 * either rewinds over the rows already sorted or closes, resets and sorts again, depending on the
 * invalid flag inherited from the cache listener. A rewind is only noted in m_rewind, and the next
 * move carries it out. The table charges its memory to m_memory, so its cursor is closed before
 * that memory is recycled.
 */
#include "VAZAziruz/ETree/Relational/ETSort.h"

#include "DSI/IColumns.h"
#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/TemporaryTable/SortedTemporaryTableWrapper.h"

#include <cstring>
#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_SORT_UNIT = "ETree/Relational/ETSort";

// A set insert reports whether the value was new, so the first repeat ends the scan: columns 2, 0,
// 2 return true at the third spec. Only m_column is compared, so a column listed twice counts as a
// duplicate whatever else its specs say.
bool hasDuplicateSortKeys(const std::vector<SESortSpec>& in_sortSpecs)
{
    std::set<tolva_uint16> columns;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        if (!columns.insert(spec.m_column).second)
        {
            return true;
        }
    }
    return false;
}

} // namespace

ETSort::ETSort(const IMemoryContext& in_memoryContext, AutoPtr<ETRelationalExpr> in_input, AutoPtr<IColumns> in_columns,
               const std::vector<SESortSpec>& in_sortSpecs, tolva_uint16 in_restrictedColCount,
               const DSI::CancelFlag& in_cancelFlag, DSIExtDataEngineContext* in_context)
    : ETUnaryRelationalExpr(in_input),
      ETCacheInvalidationListener(true),
      m_memory(in_memoryContext, REQUIRED_MEMORY),
      m_columns(in_columns),
      m_sortSpecs(in_sortSpecs),
      m_restrictedColCount(in_restrictedColCount),
      m_cancelFlag(in_cancelFlag)
{
    if (m_columns.IsNull())
    {
        SETHROW_INVALID_ARG(ET_SORT_UNIT);
    }
    TOLVA_ASSERT_AS(in_context, "in_context");
    // Zero stands for no restriction, so an input of 5 columns accepts 0 to 5 here.
    TOLVA_ASSERT_AS(!m_restrictedColCount || (m_restrictedColCount <= m_operand->GetColumnCount()),
                    "!m_restrictedColCount || (m_restrictedColCount <= m_operand->GetColumnCount())");
    TOLVA_ASSERT_AS(!hasDuplicateSortKeys(in_sortSpecs), "!hasDuplicateSortKeys(in_sortSpecs)");
    m_operand->DisableCacheSelectivelyInSubtree();
    m_tempTable = new SortedTemporaryTableWrapper(m_memory.GetContext(), *m_operand, *m_columns, m_sortSpecs,
                                                  m_cancelFlag, *in_context);
}

// Members are destroyed in reverse order of declaration, and m_columns is declared after
// m_tempTable. Without the explicit clear the columns would be released before the wrapper that
// refers to them.
ETSort::~ETSort()
{
    // The wrapper holds references to the input and the columns.
    m_tempTable.Clear();
}

void ETSort::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSort(this);
}

void ETSort::Open(const Context& in_context)
{
    m_openContext = in_context;
    // The input is read once from front to back, so forward only is enough whatever cursor the
    // caller wants. The caller's row limit cannot be passed down, because the row that sorts first
    // may be the last one read.
    m_operand->Open(Context(DSI_FORWARD_ONLY));
    m_tempTable->Open(in_context);
    RetrieveAndSort();
}

// Shared by Open and Reset, which must both have the input at its start and the table open before
// calling it. The invalid flag is cleared only after the sort, so a sort that throws leaves it as
// it was.
void ETSort::RetrieveAndSort()
{
    m_tempTable->Sort();
    m_tempTable->SetCursorType(m_openContext.GetCursorType());
    ClearInvalid();
    m_rewind = false;
}

void ETSort::Reset()
{
    if (!IsInvalid())
    {
        // The sorted rows still hold: read them again from the first (the
        // inner side of a nested loop is reset for every outer row).
        m_rewind = true;
        return;
    }
    // The order matters: the old rows are given up, the input goes back to its start, and only
    // then is the table opened and filled again.
    m_tempTable->CloseCursor();
    m_operand->Reset();
    // A fresh sorting table: the closed one gave its rows back.
    m_tempTable->Open(m_openContext);
    RetrieveAndSort();
}

void ETSort::Close()
{
    m_operand->Close();
    m_tempTable->CloseCursor();
    m_memory.Recycle();
}

IColumn* ETSort::GetColumn(tolva_uint16 in_column)
{
    return m_columns->GetColumn(in_column);
}

// A restricted count hides trailing columns from the parent, though the table is still built over
// all of them: with 5 input columns and a restriction of 3 this returns 3.
tolva_uint16 ETSort::GetColumnCount()
{
    return (0 != m_restrictedColCount) ? m_restrictedColCount : m_operand->GetColumnCount();
}

bool ETSort::GetRowCount(tolva_uint64& out_rowCount)
{
    out_rowCount = m_tempTable->Size();
    return true;
}

bool ETSort::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    ITemporaryTable* table = m_tempTable->GetTable();
    if (nullptr == table)
    {
        SETHROW_INVALID_OPR(ET_SORT_UNIT, "RetrieveData");
    }
    return table->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETSort::DoMove(const ETMoveRequest& in_request)
{
    CheckAndThrowIfCanceled(m_cancelFlag);
    // After a rewinding Reset the table's cursor still stands where the last pass left it, say on
    // row 7. A plain next would give row 8, so it is turned into a move to the first row. A move
    // in another direction goes through unchanged, and it too uses up the flag.
    if (m_rewind)
    {
        m_rewind = false;
        if (DSI_DIR_NEXT == in_request.GetDirection())
        {
            return m_tempTable->Move(DSI_DIR_FIRST, in_request.GetOffset());
        }
    }
    return m_tempTable->Move(in_request.GetDirection(), in_request.GetOffset());
}

void ETSort::GetBookmark(tolva_byte* out_bookmark)
{
    TOLVA_ASSERT(out_bookmark);
    // The row number fills exactly the 8 bytes that GetBookmarkSize announces. It is copied
    // bytewise because the caller's buffer need not be aligned for a 64-bit integer.
    const tolva_uint64 row = m_tempTable->GetCurrentRow();
    std::memcpy(out_bookmark, &row, sizeof(row));
}

// A bookmark is a position in the sorted order and not a row's identity, so it holds only until
// the rows are sorted again.
bool ETSort::GotoBookmark(const tolva_byte* in_bookmark)
{
    TOLVA_ASSERT(in_bookmark);
    tolva_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    return m_tempTable->Move(DSI_DIR_ABSOLUTE, static_cast<tolva_signed_native>(row));
}
