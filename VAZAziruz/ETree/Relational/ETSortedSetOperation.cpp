// The EXCEPT and INTERSECT operator: a merge walk over two sorted inputs.
#include "VAZAziruz/ETree/Relational/ETSortedSetOperation.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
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

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_SORTED_SET_OPERATION_UNIT = "ETree/Relational/ETSortedSetOperation";

} // namespace

ETSortedSetOperation::ETSortedSetOperation(Kind in_kind, bool in_isAll, AutoPtr<ETRelationalExpr> in_left,
                                           AutoPtr<ETRelationalExpr> in_right, AutoPtr<IColumns> in_columns,
                                           const DSI::CancelFlag& in_cancelFlag, DSIExtDataEngineContext& in_context)
    : ETBinaryRelationalExpr(in_left, in_right),
      m_kind(in_kind),
      m_isAll(in_isAll),
      m_columns(in_columns),
      m_cancelFlag(in_cancelFlag),
      m_group(0),
      m_left(1),
      m_right(2),
      m_started(false),
      m_leftHasRow(false),
      m_rightHasRow(false),
      m_pending(0),
      m_onRow(false)
{
    // The null test comes first so that the later tests can dereference the columns. One column
    // list describes both inputs, which is why all three counts must agree.
    if (m_columns.IsNull() || (0 == m_columns->GetColumnCount()) ||
        (m_columns->GetColumnCount() != m_leftOperand->GetColumnCount()) ||
        (m_columns->GetColumnCount() != m_rightOperand->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_SORTED_SET_OPERATION_UNIT);
    }
    m_rows = new ETWholeRowCache(*m_columns, 3, in_context);
    std::vector<ETColumnKeyInfo> keys;
    // Every column becomes a key at its own position, so two rows are equal only when they agree
    // in the whole row.
    for (tolva_uint16 i = 0; i < m_columns->GetColumnCount(); ++i)
    {
        IColumn* column = m_columns->GetColumn(i);
        keys.push_back(ETColumnKeyInfo(i, column->GetMetadata(), column->GetCollation(), true));
        m_columnNums.push_back(i);
    }
    m_keySet = new ETKeySet(keys, in_context.GetCustomBehaviorProvider(),
                            ETRelationalRetriever::GetNullCollation(in_context));
    m_comparator.SetKeySet(*m_keySet);
}

ETSortedSetOperation::~ETSortedSetOperation()
{
}

void ETSortedSetOperation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSortedSetOperation(this);
}

// An EXCEPT that keeps duplicates, for example, reads "ETSortedSetOperation(EXCEPT ALL)".
tolva_wstring ETSortedSetOperation::GetLogString() const
{
    std::string text = (SET_EXCEPT == m_kind) ? "ETSortedSetOperation(EXCEPT" : "ETSortedSetOperation(INTERSECT";
    text += m_isAll ? " ALL)" : ")";
    return tolva_wstring(text);
}

// The three slot numbers are left alone. Swapping only permutes 0, 1 and 2, so they stay distinct,
// and each slot is filled again before it is next read.
void ETSortedSetOperation::ResetThisOnly()
{
    m_started = false;
    m_leftHasRow = false;
    m_rightHasRow = false;
    m_pending = 0;
    m_onRow = false;
}

// No row is read here; the first DoMove fetches one from each input.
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

// When the input has ended, the slot keeps its former row. Callers must therefore test the result
// before they compare the slot.
bool ETSortedSetOperation::Advance(ETRelationalExpr& in_input, size_t in_slot)
{
    if (!in_input.Move(ETMoveRequest(DSI_DIR_NEXT)))
    {
        return false;
    }
    m_rows->Fetch(in_input, m_columnNums, in_slot);
    return true;
}

// The comparator is pointed at the two slots on each call, because the rows behind the slot
// numbers change with every fetch and swap. Its indexes 0 and 1 then mean the first and the second
// argument.
bool ETSortedSetOperation::Less(size_t in_first, size_t in_second)
{
    m_comparator.SetData(&m_rows->GetValues(in_first), &m_rows->GetValues(in_second));
    return m_comparator(0, 1);
}

bool ETSortedSetOperation::Equal(size_t in_first, size_t in_second)
{
    m_comparator.SetData(&m_rows->GetValues(in_first), &m_rows->GetValues(in_second));
    return m_comparator.AreEqual(0, 1);
}

// With 3 left and 1 right copies, EXCEPT gives 0, EXCEPT ALL 2, INTERSECT 1 and INTERSECT ALL 1.
// The forms without ALL only ask whether in_right is zero, which lets DoMove stop counting at the
// first match.
tolva_uint64 ETSortedSetOperation::CopiesOf(tolva_uint64 in_left, tolva_uint64 in_right) const
{
    if (SET_EXCEPT == m_kind)
    {
        if (!m_isAll)
        {
            return (0 == in_right) ? 1 : 0;
        }
        // The counts are unsigned, so 1 - 3 would wrap round to a huge number without this
        // comparison.
        return (in_left > in_right) ? (in_left - in_right) : 0;
    }
    if (!m_isAll)
    {
        return (0 == in_right) ? 0 : 1;
    }
    return std::min(in_left, in_right);
}

// Each pass of the main loop settles one group of equal left rows. With left rows 1, 1, 2, 4 and
// right rows 1, 3, 4, EXCEPT drops group 1, emits 2 and drops 4, while INTERSECT emits 1 and 4.
bool ETSortedSetOperation::DoMove(const ETMoveRequest& in_request)
{
    const bool next = (DSI_DIR_NEXT == in_request.GetDirection()) ||
                      ((DSI_DIR_RELATIVE == in_request.GetDirection()) && (1 == in_request.GetOffset()));
    if (!next)
    {
        DSIClientErrors::ThrowInvalidArgument(ET_SORTED_SET_OPERATION_UNIT, __LINE__);
    }
    // Further copies of the current group come from the cached row alone, without touching either
    // input.
    if (m_onRow && (0 < m_pending))
    {
        --m_pending;
        return true;
    }
    // Cleared before the walk, so that no row can be read once the walk has ended without a
    // result.
    m_onRow = false;
    if (!m_started)
    {
        m_leftHasRow = Advance(*m_leftOperand, m_left);
        m_rightHasRow = Advance(*m_rightOperand, m_right);
        m_started = true;
    }
    while (m_leftHasRow)
    {
        CheckAndThrowIfCanceled(m_cancelFlag);
        // The left row read ahead starts the next group.
        std::swap(m_group, m_left);
        // The row just swapped into the group slot is the first copy. The swap also frees the
        // previous group's slot to take the next left row.
        tolva_uint64 leftCount = 1;
        // The loop ends on the first differing row, which stays in the m_left slot to open the
        // next group. Equal runs only after a successful Advance, since otherwise the slot would
        // hold an old row.
        while ((m_leftHasRow = Advance(*m_leftOperand, m_left)) && Equal(m_left, m_group))
        {
            PollCancel();
            ++leftCount;
        }
        // Right rows skipped here are never needed again: later left groups sort even higher. This
        // holds only while both inputs follow the comparator's order.
        while (m_rightHasRow && Less(m_right, m_group))
        {
            PollCancel();
            m_rightHasRow = Advance(*m_rightOperand, m_right);
        }
        tolva_uint64 rightCount = 0;
        while (m_rightHasRow && Equal(m_right, m_group))
        {
            PollCancel();
            ++rightCount;
            // Only the ALL forms need the whole count.
            if (!m_isAll)
            {
                // The matching right row stays in its slot. It sorts before the next left group,
                // so the skipping loop above then passes over it.
                break;
            }
            m_rightHasRow = Advance(*m_rightOperand, m_right);
        }
        const tolva_uint64 copies = CopiesOf(leftCount, rightCount);
        if (0 < copies)
        {
            // This call emits the first copy itself. For EXCEPT ALL with 5 left and 2 right rows,
            // copies is 3, so 2 stay pending for the next two moves.
            m_pending = copies - 1;
            m_onRow = true;
            return true;
        }
    }
    // Once the left input has ended, leftover right rows cannot matter, as both operators emit
    // left rows only. Further moves come straight back here.
    return false;
}

bool ETSortedSetOperation::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(m_onRow, "m_onRow");
    // The cell comes from the group slot because the left input has already moved past the emitted
    // row to find the end of its group.
    SqlData* cached = m_rows->GetValues(m_group).at(in_column);
    if (cached->IsNull())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return io_request.SatisfyWith(*cached);
}
