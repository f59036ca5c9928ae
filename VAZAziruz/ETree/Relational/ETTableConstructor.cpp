// The rows of VALUES, read cell by cell from their value expressions.
#include "VAZAziruz/ETree/Relational/ETTableConstructor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_TABLE_CONSTRUCTOR_UNIT = "ETree/Relational/ETTableConstructor";

} // namespace

ETTableConstructor::ETTableConstructor(AutoPtr<IColumns> in_columns)
    : ETUnaryExprT<ETRelationalExpr, ETValueList, AutoPtr<ETValueList>>(AutoPtr<ETValueList>(new ETValueList())),
      m_columns(in_columns), m_currentRow(0), m_numColumns(0)
{
    if (m_columns.IsNull() || (0 == m_columns->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_TABLE_CONSTRUCTOR_UNIT);
    }
    m_numColumns = m_columns->GetColumnCount();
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
    for (const SharedPtr<ETValueExpr>& cell : in_row)
    {
        m_operand->AddNode(cell);
    }
}

void ETTableConstructor::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitTableConstructor(this);
}

tolva_uint64 ETTableConstructor::RowCount() const
{
    TOLVA_ASSERT_AS(0 == m_operand->GetChildCount() % m_numColumns, "0 == GetOperand()->GetChildCount() % m_numColumns");
    return m_operand->GetChildCount() / m_numColumns;
}

size_t ETTableConstructor::ItemOf(tolva_uint16 in_column) const
{
    TOLVA_ASSERT_AS(0 != m_currentRow, "m_currentRow");
    TOLVA_ASSERT_AS(in_column < m_numColumns, "in_column < m_numColumns");
    return static_cast<size_t>((m_currentRow - 1) * m_numColumns + in_column);
}

void ETTableConstructor::Open(const Context&)
{
    TOLVA_ASSERT_AS(0 == m_currentRow, "0 == m_currentRow");
    m_operand->Open();
}

void ETTableConstructor::Close()
{
    m_operand->Close();
    m_currentRow = 0;
}

void ETTableConstructor::Reset()
{
    m_operand->Reset();
    m_currentRow = 0;
}

bool ETTableConstructor::GetRowCount(tolva_uint64& out_rowCount)
{
    out_rowCount = RowCount();
    return true;
}

bool ETTableConstructor::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return m_operand->RetrieveData(ItemOf(in_column), io_request);
}

bool ETTableConstructor::MarkCell(tolva_uint16 in_column)
{
    return m_operand->MarkCell(ItemOf(in_column));
}

bool ETTableConstructor::DoMove(const ETMoveRequest&)
{
    if (m_currentRow == RowCount())
    {
        return false;
    }
    ++m_currentRow;
    return true;
}

void ETTableConstructor::GetBookmark(tolva_byte* out_bookmark)
{
    TOLVA_ASSERT_AS(out_bookmark, "out_bookmark");
    std::memcpy(out_bookmark, &m_currentRow, sizeof(m_currentRow));
}

bool ETTableConstructor::GotoBookmark(const tolva_byte* in_bookmark)
{
    TOLVA_ASSERT_AS(in_bookmark, "in_bookmark");
    tolva_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    if ((0 == row) || (row > RowCount()))
    {
        return false;
    }
    m_currentRow = row;
    return true;
}
