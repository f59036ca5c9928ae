// The leaf over a data store's result set with the engine's plan of the same operation beside it.
#include "VAZAziruz/ETree/Relational/ETFallbackTable.h"

#include "VAZAziruz/DSIExt/DSIExtStoreRefusalException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Reads a store's result set and, inside DoMove, switches to a second plan when the store refuses
// before a row came out. m_readingFallback picks the source for the other calls, and m_delivered
// tells whether the switch is still allowed. Column numbers go through m_columns only while the
// plan is read. Open has to come before the first move, since it keeps the context with which the
// plan is opened later.
const char* const ET_FALLBACK_TABLE_UNIT = "ETree/Relational/ETFallbackTable";

} // namespace

ETFallbackTable::ETFallbackTable(SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinExpr,
                                 AutoPtr<ETRelationalExpr> in_fallback, const std::vector<tolva_uint16>& in_columns)
    : ETTable(in_table, in_isOuterJoinExpr),
      m_fallback(in_fallback),
      m_columns(in_columns),
      m_readingFallback(false),
      m_delivered(false)
{
    if (m_fallback.IsNull() || (m_columns.size() != GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_FALLBACK_TABLE_UNIT);
    }
    // Checked once here, so that RetrieveData and MarkCell need to test only the leaf's own column
    // number. A list of {2, 0} needs a plan of at least three columns.
    for (tolva_uint16 column : m_columns)
    {
        if (column >= m_fallback->GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_FALLBACK_TABLE_UNIT);
        }
    }
}

ETFallbackTable::~ETFallbackTable()
{
}

tolva_wstring ETFallbackTable::GetLogString() const
{
    const tolva_wstring table = ETTable::GetLogString();
    const tolva_wstring prefix("ETTable: ");
    // Cuts as many characters as the prefix has, so the prefix must stay equal to what ETTable
    // writes.
    return tolva_wstring("ETFallbackTable: ") + table.Substr(prefix.GetLength());
}

void ETFallbackTable::Close()
{
    // The plan is open only after a switch. The flag is cleared, so the next pass tries the result
    // set first again.
    if (m_readingFallback)
    {
        m_fallback->Close();
        m_readingFallback = false;
    }
    m_delivered = false;
    ETTable::Close();
}

void ETFallbackTable::Reset()
{
    // After a switch a rewind stays with the plan. No row is current until the next move, so an
    // outer join reads NULL until then.
    if (m_readingFallback)
    {
        m_fallback->Reset();
        SetHasRow(false);
        return;
    }
    // The result set starts again at its first row, so a refusal before that row may still lead to
    // the plan.
    m_delivered = false;
    ETTable::Reset();
}

void ETFallbackTable::Open(const Context& in_context)
{
    m_context = in_context;
    m_readingFallback = false;
    m_delivered = false;
    ETTable::Open(in_context);
}

bool ETFallbackTable::GetRowCount(tolva_uint64& out_rowCount)
{
    return m_readingFallback ? m_fallback->GetRowCount(out_rowCount) : ETTable::GetRowCount(out_rowCount);
}

bool ETFallbackTable::IsOffsetSupported()
{
    // Either of the two may come to be read.
    return ETTable::IsOffsetSupported() && m_fallback->IsOffsetSupported();
}

bool ETFallbackTable::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_readingFallback)
    {
        return ETTable::RetrieveData(in_column, io_request);
    }
    if (in_column >= m_columns.size())
    {
        SETHROW_INVALID_ARG(ET_FALLBACK_TABLE_UNIT);
    }
    // The plan stands on no row here, so the NULL is supplied without asking it.
    if (IsOuterJoinExpr() && !HasRow())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_fallback->RetrieveData(m_columns[in_column], io_request);
}

bool ETFallbackTable::MarkCell(tolva_uint16 in_column)
{
    if (!m_readingFallback)
    {
        return ETTable::MarkCell(in_column);
    }
    return (in_column < m_columns.size()) && (!IsOuterJoinExpr() || HasRow()) &&
           m_fallback->MarkCell(m_columns[in_column]);
}

bool ETFallbackTable::DoMove(const ETMoveRequest& in_request)
{
    if (!m_readingFallback)
    {
        try
        {
            const bool hasRow = ETTable::DoMove(in_request);
            m_delivered = m_delivered || hasRow;
            return hasRow;
        }
        catch (const DSIExtStoreRefusalException&)
        {
            // The plan would start at its own first row: after three delivered rows, a switch
            // would give rows a second time.
            if (m_delivered)
            {
                throw;
            }
        }
        // The result set gave nothing: the engine computes the operation.
        GetTable()->CloseCursor();
        m_fallback->Open(m_context);
        m_readingFallback = true;
    }
    // The refused request itself goes to the plan, so the caller's move is answered in the same
    // call. SetHasRow keeps the flag that the outer join checks read in step with the plan.
    const bool hasRow = m_fallback->Move(in_request);
    SetHasRow(hasRow);
    return hasRow;
}

void ETFallbackTable::GetBookmark(tolva_byte* out_bookmark)
{
    if (m_readingFallback)
    {
        m_fallback->GetBookmark(out_bookmark);
        return;
    }
    ETTable::GetBookmark(out_bookmark);
}

tolva_uint16 ETFallbackTable::GetBookmarkSize()
{
    return m_readingFallback ? m_fallback->GetBookmarkSize() : ETTable::GetBookmarkSize();
}

bool ETFallbackTable::GotoBookmark(const tolva_byte* in_bookmark)
{
    if (!m_readingFallback)
    {
        return ETTable::GotoBookmark(in_bookmark);
    }
    const bool hasRow = m_fallback->GotoBookmark(in_bookmark);
    SetHasRow(hasRow);
    return hasRow;
}

void ETFallbackTable::SetCanReopenAfterClose()
{
    // Either source may be the one read after reopening, so both are told.
    ETTable::SetCanReopenAfterClose();
    m_fallback->SetCanReopenAfterClose();
}

void ETFallbackTable::DisableCacheSelectivelyInSubtree()
{
    ETTable::DisableCacheSelectivelyInSubtree();
    m_fallback->DisableCacheSelectivelyInSubtree();
}
