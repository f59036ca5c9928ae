/*
 * Sorts an operand's rows in one of two tables and passes cursor calls on to it. UseHeapTable
 * picks the table from the column types, the row size and the known row bounds, and m_useHeapTable
 * then steers the later casts and branches. The calls go in order: the caller opens the operand,
 * Open creates the table, Sort fills and orders it, and then the cursor moves. CloseCursor ends
 * this until the next Open.
 */
#include "VAZAziruz/TemporaryTable/SortedTemporaryTableWrapper.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/TemporaryTable/ETHeapTable.h"
#include "VAZAziruz/TemporaryTable/ETSortedTemporaryTable.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The sorted table's blocks and its merge budget.
const tolva_uint64 ET_SORT_BLOCK_HINT = 65536;
const tolva_uint32 ET_SORT_MAX_BLOCKS = 256;

} // namespace

SortedTemporaryTableWrapper::SortedTemporaryTableWrapper(const IMemoryContext& in_memoryContext,
                                                         ETRelationalExpr& in_operand, IColumns& in_columns,
                                                         const std::vector<SESortSpec>& in_sortSpecs,
                                                         const DSI::CancelFlag& in_isCanceled,
                                                         DSIExtDataEngineContext& in_context)
    : m_memoryContext(in_memoryContext),
      m_operand(in_operand),
      m_columns(in_columns),
      m_sortSpecs(in_sortSpecs),
      m_isCanceled(in_isCanceled),
      m_context(in_context),
      m_rowCountIsLimit(false),
      m_useHeapTable(false),
      m_IsTableOpened(false)
{
}

SortedTemporaryTableWrapper::~SortedTemporaryTableWrapper()
{
}

bool SortedTemporaryTableWrapper::UseHeapTable(const RowProperties& in_layout, ETRelationalExpr::Context& io_context)
{
    bool noLob = true;
    for (tolva_uint16 i = 0; i < m_columns.GetColumnCount(); ++i)
    {
        if (m_columns.GetColumn(i)->GetMetadata()->IsLOBType())
        {
            noLob = false;
        }
    }
    m_rowCountIsLimit = false;
    // With rows of 4096 bytes, 2097152 / 4096 = 512 rows fit. The division needs a nonzero row
    // size, which Open asserts before calling.
    const tolva_uint64 rowsThatFit = HEAP_TABLE_BYTES / in_layout.GetMaxRowSize();
    // A limit that fits settles the matter without asking the operand for its count.
    // m_rowCountIsLimit stays false, since the operand may well hold more rows than the limit.
    if (io_context.HasRowLimit() && (rowsThatFit >= io_context.GetRowLimit()))
    {
        return noLob;
    }
    tolva_uint64 rowCount = 0;
    // With neither a fitting limit nor a count, the size has no known bound, so the sorted table
    // is used.
    if (!m_operand.GetRowCount(rowCount))
    {
        return false;
    }
    // A count of 20 replaces a limit of 100000 here, and Open hands it to the heap table flagged
    // as the operand's own count.
    io_context.SetRowLimit(rowCount);
    m_rowCountIsLimit = true;
    return noLob && (rowsThatFit >= rowCount);
}

void SortedTemporaryTableWrapper::Open(const ETRelationalExpr::Context& in_context)
{
    RowProperties layout(&m_columns, nullptr, 0, false);
    TOLVA_ASSERT(layout.GetMaxRowSize() > 0);
    // A copy, because UseHeapTable may overwrite the row limit.
    ETRelationalExpr::Context context(in_context);
    m_useHeapTable = UseHeapTable(layout, context);
    TOLVA_ASSERT_AS(m_operand.IsOpen(), "m_operand.IsOpen()");
    // Cleared before the table is created: if creation throws, the wrapper holds no table, Size
    // answers 0 and CloseCursor does nothing.
    m_IsTableOpened = false;
    m_table.Clear();
    if (m_useHeapTable)
    {
        m_table = ETRelationalRetriever::CreateHeapTable(m_memoryContext, m_sortSpecs, m_columns, m_operand,
                                                         context.GetRowLimit(), m_rowCountIsLimit, layout, m_context)
                      .Detach();
    }
    else
    {
        m_table = ETRelationalRetriever::CreateTable(m_memoryContext, m_sortSpecs, &m_columns, &m_operand,
                                                     ET_SORT_BLOCK_HINT, ET_SORT_MAX_BLOCKS, m_isCanceled, &m_context)
                      .Detach();
    }
    m_IsTableOpened = true;
}

ETHeapTable* SortedTemporaryTableWrapper::asHeapTable() const
{
    // The downcast relies on Open creating the table that matches m_useHeapTable.
    return m_useHeapTable ? static_cast<ETHeapTable*>(m_table.Get()) : nullptr;
}

ETSortedTemporaryTable* SortedTemporaryTableWrapper::asSortedTable() const
{
    return m_useHeapTable ? nullptr : static_cast<ETSortedTemporaryTable*>(m_table.Get());
}

void SortedTemporaryTableWrapper::Sort()
{
    TOLVA_ASSERT_AS(m_IsTableOpened, "m_IsTableOpened");
    // The heap table reads the operand itself, whereas the sorted table has to be filled before
    // its Sort.
    if (m_useHeapTable)
    {
        asHeapTable()->RetrieveAndSort();
        return;
    }
    ETRelationalRetriever::RetrieveAll(&m_columns, &m_operand, m_table.Get(), m_isCanceled);
    asSortedTable()->Sort();
}

void SortedTemporaryTableWrapper::SetCursorType(DSICursorType in_cursorType)
{
    TOLVA_ASSERT_AS(m_IsTableOpened, "m_IsTableOpened");
    m_table->SetCursorType(in_cursorType);
}

void SortedTemporaryTableWrapper::CloseCursor()
{
    // Lowering the flag first makes a second call, or one before Open, do nothing. The table
    // itself stays, so Size still answers afterwards.
    if (m_IsTableOpened)
    {
        m_IsTableOpened = false;
        m_table->CloseCursor();
    }
}

bool SortedTemporaryTableWrapper::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    TOLVA_ASSERT_AS(m_IsTableOpened, "m_IsTableOpened");
    return m_table->Move(in_direction, in_offset);
}

tolva_uint64 SortedTemporaryTableWrapper::GetCurrentRow()
{
    TOLVA_ASSERT_AS(m_IsTableOpened, "m_IsTableOpened");
    return m_useHeapTable ? asHeapTable()->GetCurrentRow() : asSortedTable()->GetCurrentRow();
}

tolva_uint64 SortedTemporaryTableWrapper::Size()
{
    if (m_table.IsNull())
    {
        return 0;
    }
    return m_useHeapTable ? asHeapTable()->Size() : asSortedTable()->Size();
}
