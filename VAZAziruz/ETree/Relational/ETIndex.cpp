// The index scan.
#include "VAZAziruz/ETree/Relational/ETIndex.h"

#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Reads a table through one of its indexes, forward only, taking cells from the index by way of a
// column map built in the constructor. Open only opens the index and the generator; the first move
// does the seek. With a generator, a reset asks it again and then seeks, rewinds or marks the scan
// empty. m_isSought and m_noMatch carry that outcome from Seek to MoveToNextRow.
const char* const ET_INDEX_UNIT = "ETree/Relational/ETIndex";

} // namespace

ETIndex::ETIndex(SharedPtr<DSIExtResultSet> in_table, AutoPtr<DSIExtIndex> in_index,
                 AutoPtr<ETSeekConditionGenerator> in_scg, bool in_isOuterJoinSide)
    : m_isOpen(false), m_isSought(false), m_isOuterJoinSide(in_isOuterJoinSide), m_hasRow(false), m_noMatch(false),
      m_table(in_table), m_index(in_index), m_scg(in_scg)
{
    TOLVA_ASSERT_AS(!m_table.IsNull(), "!m_table.IsNull()");
    TOLVA_ASSERT_AS(!m_index.IsNull(), "!m_index.IsNull()");
    // Table column to index column. Entries start out invalid, so that GetMappedColumnIndex can
    // catch a column the index does not carry. With four table columns and the index pairs 2 to 0
    // and 0 to 1, the map becomes 1, invalid, 0, invalid.
    m_columnMap.assign(m_table->GetSelectColumns()->GetColumnCount(), SE_INVALID_COLUMN_NUMBER);
    for (const std::pair<const tolva_uint16, tolva_uint16>& entry : m_index->GetMetadata().GetColumnMap())
    {
        TOLVA_ASSERT(entry.first < m_columnMap.size());
        TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != entry.second);
        m_columnMap[entry.first] = entry.second;
    }
}

ETIndex::~ETIndex()
{
}

void ETIndex::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitIndex(this);
}

ETNode* ETIndex::GetChild(size_t in_index)
{
    if ((0 != in_index) || m_scg.IsNull())
    {
        SETHROW_INVALID_ARG(ET_INDEX_UNIT);
    }
    return m_scg.Get();
}

tolva_wstring ETIndex::GetLogString() const
{
    return tolva_wstring("ETIndex: ") + m_index->GetMetadata().GetName();
}

void ETIndex::Open(const Context& in_context)
{
    if (DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SETHROW_INVALID_ARG(ET_INDEX_UNIT);
    }
    m_index->Open();
    if (!m_scg.IsNull())
    {
        m_scg->Open();
    }
    m_isOpen = true;
    // Leaves the seek to the first move, so opening the scan does not yet ask the generator for a
    // condition.
    m_isSought = false;
    m_noMatch = false;
    m_hasRow = false;
}

void ETIndex::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    m_index->Close();
    if (!m_scg.IsNull())
    {
        m_scg->Close();
    }
    m_table->CloseCursor();
    m_isOpen = false;
    m_isSought = false;
    m_hasRow = false;
}

IColumn* ETIndex::GetColumn(tolva_uint16 in_column)
{
    if (in_column >= GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_INDEX_UNIT);
    }
    return m_table->GetSelectColumns()->GetColumn(in_column);
}

IColumns* ETIndex::GetColumns()
{
    return m_table->GetSelectColumns();
}

tolva_uint16 ETIndex::GetColumnCount()
{
    return m_table->GetSelectColumns()->GetColumnCount();
}

bool ETIndex::Seek()
{
    if (m_scg.IsNull())
    {
        m_index->Seek(nullptr);
        return false;
    }
    switch (m_scg->GenerateSeekCondition())
    {
    case ETSeekConditionGenerator::SCG_SAME_CONDITION:
        // Rewinding is right only while the index still stands on this same condition. After a
        // no-match the index was never sought for it, and m_noMatch has to be cleared as well.
        if (m_isSought && !m_noMatch)
        {
            m_index->Reset();
            return false;
        }
        // A first seek, or one after an empty scan: seek as for a new one.
        // fall through
    case ETSeekConditionGenerator::SCG_NEW_CONDITION:
        m_noMatch = false;
        m_index->Seek(&m_scg->GetGeneratedSeekCondition());
        return true;
    case ETSeekConditionGenerator::SCG_NO_MATCH:
    {
        // The index is not touched; m_noMatch alone makes the following moves return false. Of
        // several no-match results in a row only the first returns true, as the scan was already
        // empty for the others.
        const bool wasClear = !m_noMatch;
        m_noMatch = true;
        return wasClear;
    }
    default:
        SETHROW_INVALID_OPR(ET_INDEX_UNIT, "Seek");
    }
}

bool ETIndex::SeekAndReset()
{
    // The former row is gone until the next move, so an outer join side reads as NULL in between.
    m_hasRow = false;
    if (m_scg.IsNull())
    {
        m_index->Reset();
        return false;
    }
    m_scg->Reset();
    const bool sought = Seek();
    // Set after Seek, which reads the old value to tell a first seek from a repeated one. The next
    // move then does not seek again.
    m_isSought = true;
    return sought;
}

bool ETIndex::MoveToNextRow()
{
    if (!m_isSought)
    {
        Seek();
        m_isSought = true;
    }
    // The index is not moved for an empty scan, because it was not positioned for one.
    m_hasRow = !m_noMatch && m_index->MoveToNextRow();
    // Sent on every move, also on the one that ends the scan, since the current row has changed
    // either way.
    NotifyCacheInvalidationListeners();
    return m_hasRow;
}

bool ETIndex::DoMove(const ETMoveRequest& in_request)
{
    if (DSI_DIR_NEXT != in_request.GetDirection())
    {
        SETHROW_INVALID_ARG(ET_INDEX_UNIT);
    }
    return MoveToNextRow();
}

tolva_uint16 ETIndex::GetMappedColumnIndex(tolva_uint16 in_column) const
{
    TOLVA_ASSERT_AS(in_column < m_columnMap.size(), "in_columnIndex < m_columnMap.size()");
    const tolva_uint16 mapped = m_columnMap[in_column];
    TOLVA_ASSERT_AS(SE_INVALID_COLUMN_NUMBER != mapped, "SE_INVALID_COLUMN_NUMBER != mappedColumn");
    return mapped;
}

bool ETIndex::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(io_request.GetSqlData(), "io_dataRequest.GetSqlData()");
    const tolva_uint16 mapped = GetMappedColumnIndex(in_column);
    // The inner side of an outer join may be asked for cells while it has no row, and answers
    // NULL. The column is mapped before this test, so the map's assertions apply to that case too.
    if (m_isOuterJoinSide && !m_hasRow)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_index->RetrieveData(mapped, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

void ETIndex::AppendRow()
{
    SETHROW_INVALID_OPR(ET_INDEX_UNIT, "AppendRow");
}

AutoPtr<IResult> ETIndex::OnFinishDMLBatch()
{
    AutoPtr<IResult> result;
    m_index->OnFinishDMLBatch(result);
    return result;
}

void ETIndex::GetBookmark(tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_INDEX_UNIT, "GetBookmark");
}

bool ETIndex::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_INDEX_UNIT, "GotoBookmark");
}
