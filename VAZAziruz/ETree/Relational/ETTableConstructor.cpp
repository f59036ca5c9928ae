// The rows of a VALUES constructor, evaluated cell by cell.
#include "VAZAziruz/ETree/Relational/ETTableConstructor.h"

#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Serves rows from one flat list of cell expressions, the operand. AddRow fills the list while the
// tree is built. After that, DoMove and GotoBookmark only change the row number, and RetrieveData
// and MarkCell turn row and column into a list index through CellIndex. Row number 0 means before
// the first row, which is where Open, Reset and Close leave it.
const char* const ET_TABLE_CONSTRUCTOR_UNIT = "ETree/Relational/ETTableConstructor";

} // namespace

// The column count is stored only after the check, so it is nonzero in every finished object;
// RowCount divides by it.
ETTableConstructor::ETTableConstructor(AutoPtr<IColumns> in_columns)
    : ETUnaryExprT(AutoPtr<ETValueList>(new ETValueList())), m_columns(in_columns), m_currentRow(0), m_numColumns(0)
{
    if (m_columns.IsNull() || (0 == m_columns->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_TABLE_CONSTRUCTOR_UNIT);
    }
    m_numColumns = m_columns->GetColumnCount();
}

ETTableConstructor::~ETTableConstructor()
{
}

void ETTableConstructor::AddRow(const std::vector<SharedPtr<ETValueExpr>>& in_row)
{
    if (in_row.size() != m_numColumns)
    {
        SETHROW_INVALID_ARG(ET_TABLE_CONSTRUCTOR_UNIT);
    }
    for (const SharedPtr<ETValueExpr>& cell : in_row)
    {
        if (cell.IsNull())
        {
            SETHROW_INVALID_ARG(ET_TABLE_CONSTRUCTOR_UNIT);
        }
    }
    // Cells are added only once the whole row has passed, so a refused row leaves the list as it
    // was. With three columns and a null second cell, adding while checking would leave one stray
    // cell and break the whole-row rule that RowCount asserts.
    for (const SharedPtr<ETValueExpr>& cell : in_row)
    {
        m_operand->AddNode(cell);
    }
}

void ETTableConstructor::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitTableConstructor(this);
}

tolva_wstring ETTableConstructor::GetLogString() const
{
    return tolva_wstring("ETTableConstructor");
}

void ETTableConstructor::Close()
{
    m_operand->Close();
    m_currentRow = 0;
}

bool ETTableConstructor::IsOpen()
{
    return m_operand->IsOpen();
}

void ETTableConstructor::Reset()
{
    m_operand->Reset();
    m_currentRow = 0;
}

void ETTableConstructor::Open(const Context&)
{
    m_operand->Open();
    m_currentRow = 0;
}

IColumn* ETTableConstructor::GetColumn(tolva_uint16 in_column)
{
    if (in_column >= m_numColumns)
    {
        SETHROW_INVALID_ARG(ET_TABLE_CONSTRUCTOR_UNIT);
    }
    return m_columns->GetColumn(in_column);
}

tolva_uint64 ETTableConstructor::RowCount() const
{
    const size_t cells = m_operand->GetChildCount();
    TOLVA_ASSERT_AS(0 == cells % m_numColumns, "0 == GetOperand()->GetChildCount() % m_numColumns");
    return cells / m_numColumns;
}

bool ETTableConstructor::GetRowCount(tolva_uint64& out_rowCount)
{
    out_rowCount = RowCount();
    return true;
}

// Rows count from 1 and cells from 0: with 4 columns, row 3 and column 1 give (3 - 1) * 4 + 1 = 9.
// Row 0 is refused first because subtracting 1 from it would wrap.
size_t ETTableConstructor::CellIndex(tolva_uint16 in_column, const char* in_operation) const
{
    if ((0 == m_currentRow) || (in_column >= m_numColumns))
    {
        SETHROW_INVALID_OPR(ET_TABLE_CONSTRUCTOR_UNIT, in_operation);
    }
    return static_cast<size_t>((m_currentRow - 1) * m_numColumns + in_column);
}

bool ETTableConstructor::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return m_operand->RetrieveData(CellIndex(in_column, "RetrieveData"), io_request);
}

bool ETTableConstructor::MarkCell(tolva_uint16 in_column)
{
    return m_operand->MarkCell(CellIndex(in_column, "MarkCell"));
}

bool ETTableConstructor::DoMove(const ETMoveRequest&)
{
    // At the end the row number stays on the last row, so its cells can still be read after a
    // failed move.
    if (m_currentRow >= RowCount())
    {
        return false;
    }
    ++m_currentRow;
    return true;
}

void ETTableConstructor::GetBookmark(tolva_byte* out_bookmark)
{
    TOLVA_ASSERT(out_bookmark);
    // Before the first row this stores 0, a value that GotoBookmark refuses.
    std::memcpy(out_bookmark, &m_currentRow, sizeof(m_currentRow));
}

bool ETTableConstructor::GotoBookmark(const tolva_byte* in_bookmark)
{
    TOLVA_ASSERT(in_bookmark);
    tolva_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    // The test runs on a local copy, so a refused bookmark does not disturb the current row.
    if ((0 == row) || (row > RowCount()))
    {
        return false;
    }
    m_currentRow = row;
    return true;
}
