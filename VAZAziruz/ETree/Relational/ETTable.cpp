// The leaf that reads, and for data-changing statements writes, one table of the data store.
#include "VAZAziruz/ETree/Relational/ETTable.h"

#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_TABLE_UNIT = "ETree/Relational/ETTable";

} // namespace

ETTable::ETTable(SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinExpr)
    : m_deiTable(in_table), m_isOuterJoinExpr(in_isOuterJoinExpr), m_hasRow(false), m_isOpen(false)
{
    if (m_deiTable.IsNull())
    {
        SETHROW_INVALID_ARG(ET_TABLE_UNIT);
    }
}

ETTable::~ETTable()
{
}

// Every call to the result set goes through here. The constructor refuses a null table, which is
// what the assertion relies on.
DSIExtResultSet& ETTable::Table() const
{
    TOLVA_ASSERT(!m_deiTable.IsNull());
    return *m_deiTable;
}

void ETTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitTable(this);
}

ETNode* ETTable::GetChild(size_t)
{
    SETHROW_INVALID_OPR(ET_TABLE_UNIT, "GetChild");
}

// The dots are written even when a name is empty, so the number of parts stays the same: an empty
// catalog, schema s and table t give "ETTable: .s.t".
tolva_wstring ETTable::GetLogString() const
{
    tolva_wstring catalog;
    tolva_wstring schema;
    tolva_wstring table;
    Table().GetCatalogName(catalog);
    Table().GetSchemaName(schema);
    Table().GetTableName(table);
    tolva_wstring text("ETTable: ");
    if (!catalog.IsEmpty())
    {
        text += catalog;
    }
    text += tolva_wstring(".");
    if (!schema.IsEmpty())
    {
        text += schema;
    }
    text += tolva_wstring(".");
    text += table;
    return text;
}

void ETTable::Close()
{
    // The flag changes only after the cursor has closed, so if closing throws, the table still
    // counts as open.
    Table().CloseCursor();
    m_isOpen = false;
}

void ETTable::Reset()
{
    Table().Reset();
    // An outer join's operand shows NULLs again from here until the next successful move.
    m_hasRow = false;
}

// Only the cursor type is handed on; rows are first fetched by DoMove.
void ETTable::Open(const Context& in_context)
{
    Table().SetCursorType(in_context.GetCursorType());
    m_isOpen = true;
}

IColumn* ETTable::GetColumn(tolva_uint16 in_column)
{
    IColumns* columns = GetColumns();
    // A result set without a column list is refused in the same way as an index out of range. With
    // 3 columns, 0 to 2 are accepted.
    if ((nullptr == columns) || (in_column >= columns->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_TABLE_UNIT);
    }
    return columns->GetColumn(in_column);
}

IColumns* ETTable::GetColumns()
{
    return Table().GetSelectColumns();
}

// A missing column list counts as no columns, so the range check in RetrieveData's NULL branch
// then rejects every index.
tolva_uint16 ETTable::GetColumnCount()
{
    IColumns* columns = GetColumns();
    return (nullptr == columns) ? 0 : columns->GetColumnCount();
}

bool ETTable::GetDataNeeded(tolva_uint16 in_column)
{
    return Table().GetDataNeeded(in_column);
}

bool ETTable::GetRowCount(tolva_uint64& out_rowCount)
{
    return Table().GetRowCount(out_rowCount);
}

bool ETTable::IsOffsetSupported()
{
    return Table().IsOffsetSupported();
}

bool ETTable::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    // Both conditions are needed: a table that is not an outer join's operand passes the read on
    // even without a row, and leaves the answer to the result set.
    if (m_isOuterJoinExpr && !m_hasRow)
    {
        if (in_column >= GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_TABLE_UNIT);
        }
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return Table().RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETTable::MarkCell(tolva_uint16 in_column)
{
    if (m_isOuterJoinExpr && !m_hasRow)
    {
        return false;
    }
    // The result set answers with a pointer, and callers learn only whether there was one.
    return nullptr != Table().MarkCell(in_column);
}

bool ETTable::DoMove(const ETMoveRequest& in_request)
{
    // The outcome is remembered because RetrieveData and MarkCell use it to choose between the
    // stored row and the row of NULLs.
    m_hasRow = Table().Move(in_request.GetDirection(), in_request.GetOffset());
    return m_hasRow;
}

// This and the other data-changing calls below go straight to the result set. None of them touches
// m_hasRow, which keeps the outcome of the last move, reset or bookmark jump.
void ETTable::AppendRow()
{
    Table().AppendRow();
}

void ETTable::DeleteRow()
{
    Table().DeleteRow();
}

AutoPtr<IResult> ETTable::OnFinishDMLBatch()
{
    // The pointer starts out empty and is passed to the result set to fill, so it stays null if
    // nothing is put there. The caller receives whatever it then holds.
    AutoPtr<IResult> rows;
    Table().OnFinishDMLBatch(rows);
    return rows;
}

void ETTable::OnFinishRowUpdate()
{
    Table().OnFinishRowUpdate();
}

void ETTable::OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount,
                              const std::vector<tolva_uint16>& in_columns)
{
    Table().OnStartDMLBatch(in_type, in_rowCount, in_columns);
}

void ETTable::OnStartRowUpdate()
{
    Table().OnStartRowUpdate();
}

bool ETTable::WriteData(tolva_uint16 in_column, SqlData* in_sqlData, tolva_signed_native in_offset, bool in_isDefault)
{
    // A default value and a data pointer exclude each other: writing the default needs a null
    // pointer, and any other write needs a real one, even to store NULL.
    TOLVA_ASSERT_AS(in_isDefault ? (NULL == in_sqlData) : (NULL != in_sqlData),
                    "in_isDefault ? (NULL == in_sqlData) : (NULL != in_sqlData)");
    return Table().WriteData(in_column, in_sqlData, in_offset, in_isDefault);
}

void ETTable::GetBookmark(tolva_byte* out_bookmark)
{
    // The caller's buffer must hold at least GetBookmarkSize() bytes, a size that the result set
    // decides.
    Table().GetBookmark(out_bookmark);
}

tolva_uint16 ETTable::GetBookmarkSize()
{
    return Table().GetBookmarkSize();
}

bool ETTable::GotoBookmark(const tolva_byte* in_bookmark)
{
    // A jump counts as a move: if it fails, an outer join's operand reads as NULL, just as it does
    // after the last row.
    m_hasRow = Table().GotoBookmark(in_bookmark);
    return m_hasRow;
}
