// Another DSI result in a requested order: at construction the whole source is read and sorted.
#include "VAZAziruz/DSIExt/DSIExtSortedResultSet.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "DSI/MemoryManager.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/TemporaryTable/ETSortedTemporaryTable.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTableInfo.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace VAZAziruz {

using namespace Tolva::DSI;
using namespace Tolva::Support;

// Serves another result's rows in sorted order from a temporary table. The public constructors
// meet in the private one, which checks the sort columns, copies each source row together with a
// running row number into the table, closes the source's cursor and sorts. From then on the source
// is needed for its column descriptions, while Move and RetrieveData work on the table through
// m_position, an index into the sorted order. A successful Move has to come before RetrieveData.
// CloseCursor only rewinds, so the rows can be read again without another sort.
DSIExtSortedResultSet::DSIExtSortedResultSet(const IMemoryContext& in_memoryContext, AutoPtr<IResult> in_source,
                                             const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                                             bool in_shouldCompress)
    : DSIExtSortedResultSet(nullptr, in_memoryContext, in_source, in_sortSpecs, in_provider, in_nullCollation,
                            in_shouldCompress)
{
}

// With a statement, the type and value factories come from its connection and the table's
// description is built with the statement; without one, process-wide factories serve.
DSIExtSortedResultSet::DSIExtSortedResultSet(IStatement& in_statement, const IMemoryContext& in_memoryContext,
                                             AutoPtr<IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                                             bool in_shouldCompress)
    : DSIExtSortedResultSet(&in_statement, in_memoryContext, in_source, in_sortSpecs, in_provider, in_nullCollation,
                            in_shouldCompress)
{
}

// The memory context is kept as a reference, and the statement and provider as plain pointers that
// this class never deletes, so they have to outlive the object.
DSIExtSortedResultSet::DSIExtSortedResultSet(IStatement* in_statement, const IMemoryContext& in_memoryContext,
                                             AutoPtr<IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, unsigned int in_nullCollation,
                                             bool in_shouldCompress)
    : m_statement(in_statement),
      m_memoryContext(in_memoryContext),
      m_provider(in_provider),
      m_shouldCompress(in_shouldCompress),
      m_source(in_source),
      m_rowCount(0),
      m_position(-1),
      m_moved(false)
{
    // Runs last because it reads the members set above. If it throws, the destructor does not run,
    // but the smart pointer members still release the source and whatever was built so far.
    InitializeData(in_sortSpecs, in_nullCollation);
}

// Defaulted here and not in the header, where the table and column classes are only declared:
// deleting them through the smart pointers needs their full definitions.
DSIExtSortedResultSet::~DSIExtSortedResultSet() = default;

namespace {

// The sorted table's blocks and its merge budget.
const size_t SORTED_RESULT_BLOCK_HINT = 1048576;
const size_t SORTED_RESULT_MAX_BLOCKS = 8;

} // namespace

// The order is fixed: check the arguments, describe the table's columns, create the table, copy
// the rows, then sort. Bad arguments are thus refused before a single source row is read.
void DSIExtSortedResultSet::InitializeData(const std::vector<SESortSpec>& in_sortSpecs, unsigned int in_nullCollation)
{
    if (m_source.IsNull())
    {
        SETHROW_INVALID_ARG("DSIExtSortedResultSet");
    }
    IColumns* columns = m_source->GetSelectColumns();
    // A source without a column list counts as having no columns, so the loop below refuses any
    // sort column for it.
    const tolva_uint16 columnCount = (nullptr == columns) ? 0 : columns->GetColumnCount();
    for (const SESortSpec& spec : in_sortSpecs)
    {
        // Columns count from zero: with three columns, 0 to 2 pass and 3 is refused. Index 3 would
        // otherwise name the row number column added further down.
        if (spec.m_column >= columnCount)
        {
            SETHROW_INVALID_ARG("DSIExtSortedResultSet");
        }
    }
    IConnection* connection = (nullptr != m_statement) ? m_statement->GetParentConnection() : nullptr;
    SqlDataFactory& dataFactory =
        (nullptr != connection) ? connection->GetSqlDataFactory() : *SingletonWrapperT<SqlDataFactory>::GetInstance();
    SqlTypeMetadataFactory& typeFactory = (nullptr != connection)
                                              ? connection->GetSqlTypeMetadataFactory()
                                              : *SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance();

    // The source's columns, then the source's row number, which breaks ties
    // so that equal keys keep the source's order.
    m_sequenceColumn = new DSIResultSetColumn(AutoPtr<SqlTypeMetadata>(typeFactory.CreateNewSqlTypeMetadata(SQL_BIGINT)),
                                              AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata()));
    // The list is given plain pointers. The source keeps its own columns, and m_longColumns and
    // m_sequenceColumn keep the others, so all of these have to stay alive as long as the list is
    // used.
    m_tableColumns = new DSIResultSetColumns(false);
    for (tolva_uint16 i = 0; i < columnCount; ++i)
    {
        IColumn* column = columns->GetColumn(i);
        const SqlTypeMetadata* type = column->GetMetadata();
        // Columns that are long already, and those that are neither text nor binary, go into the
        // table with the source's own description.
        if (type->IsLOBType() || !type->IsCharacterOrBinaryType())
        {
            m_tableColumns->AddColumn(column);
            continue;
        }
        // SQL_VARCHAR becomes SQL_LONGVARCHAR, SQL_WVARCHAR becomes SQL_WLONGVARCHAR and
        // SQL_VARBINARY becomes SQL_LONGVARBINARY, so the kind of data is kept and only the length
        // class changes.
        const tolva_int16 longType = type->IsBinaryType()
                                         ? SQL_LONGVARBINARY
                                         : (type->IsWideCharacterType() ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR);
        AutoPtr<SqlTypeMetadata> longMetadata(typeFactory.CreateNewSqlTypeMetadata(longType));
        AutoPtr<DSIColumnMetadata> longColumnMetadata(new DSIColumnMetadata(column->GetColumnMetadata()));
        m_longColumns.push_back(new DSIResultSetColumn(longMetadata, longColumnMetadata));
        m_tableColumns->AddColumn(m_longColumns.back());
    }
    // Added last so that a source column has the same index in the table; the row number then sits
    // at index columnCount.
    m_tableColumns->AddColumn(m_sequenceColumn.Get());
    std::vector<SESortSpec> specs(in_sortSpecs);
    // For three source columns this adds a key on column 3. Row numbers are unique, so no two rows
    // compare equal and the result does not depend on the sort being stable.
    specs.push_back(SESortSpec(columnCount, true));

    AutoPtr<TemporaryTableInfo> info(
        (nullptr != m_statement)
            ? new ETTemporaryTableInfo(*m_statement, m_memoryContext, m_shouldCompress, *m_tableColumns, *m_source)
            : new ETTemporaryTableInfo(m_memoryContext, m_shouldCompress, *m_tableColumns, *m_source));
    // Its blocks are reserved now, outside any statement's budget.
    const size_t blockHint =
        static_cast<size_t>(MemoryManager::GetInstance()->BlockHintWithinLimit(SORTED_RESULT_BLOCK_HINT));
    m_table = new ETSortedTemporaryTable(m_memoryContext, specs, info, nullptr, blockHint,
                                         SORTED_RESULT_MAX_BLOCKS, m_memoryContext.IsCanceled(), m_provider,
                                         in_nullCollation, m_shouldCompress);

    // One holder per column serves all rows. It has the source column's type, not the long type of
    // the table's column, because the source fills it.
    std::vector<AutoPtr<SqlData>> holders;
    for (tolva_uint16 i = 0; i < columnCount; ++i)
    {
        // The table stores whole rows, and at construction nobody can have said yet which columns
        // will be read.
        m_source->SetDataNeeded(i, true);
        holders.push_back(dataFactory.CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
    }
    AutoPtr<SqlData> sequence(dataFactory.CreateNewSqlData(*m_sequenceColumn->GetMetadata()));
    tolva_int64 rowNumber = 0;
    while (m_source->Move(DSI_DIR_NEXT, 1))
    {
        // Opens the row that the WriteData calls below fill, so it has to come before them.
        m_table->AppendRow();
        for (tolva_uint16 i = 0; i < columnCount; ++i)
        {
            SqlData& holder = *holders[i];
            // The holder is reused, so the null mark of the previous row is cleared before the
            // next value is read.
            holder.SetNull(false);
            // Offset 0 and RETRIEVE_ALL_DATA ask for the whole value in one call, so there is no
            // loop for further parts.
            m_source->RetrieveData(i, &holder, 0, RETRIEVE_ALL_DATA);
            m_table->WriteData(i, &holder, 0);
        }
        sequence->SetNull(false);
        // The row number is copied as it lies in memory, which fits because the column was made as
        // SQL_BIGINT, a 64-bit integer like rowNumber.
        memcpy(sequence->GetBuffer(), &rowNumber, sizeof(rowNumber));
        m_table->WriteData(columnCount, sequence.Get(), 0);
        ++rowNumber;
    }
    // Only the cursor is closed. The source object has to stay, since GetSelectColumns and the
    // table's column list still use its columns.
    m_source->CloseCursor();
    m_table->Sort();
    m_rowCount = m_table->Size();
}

tolva_unsigned_native DSIExtSortedResultSet::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

// Neither the table nor the source is touched. With m_moved cleared, the next Move lands on the
// first row again.
void DSIExtSortedResultSet::CloseCursor()
{
    m_position = -1;
    m_moved = false;
}

// The wish is only recorded for GetDataNeeded; RetrieveData serves a column whatever was set here.
void DSIExtSortedResultSet::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    if (in_column >= m_dataNeeded.size())
    {
        // New entries start as needed: a first call for column 4 makes five entries, of which 0 to
        // 3 stay 1 and only entry 4 takes the given value.
        m_dataNeeded.resize(static_cast<size_t>(in_column) + 1, 1);
    }
    m_dataNeeded[in_column] = in_dataNeeded ? 1 : 0;
}

bool DSIExtSortedResultSet::GetDataNeeded(tolva_uint16 in_column)
{
    // Every column is held, so every column is needed until told otherwise.
    return (in_column >= m_dataNeeded.size()) || (0 != m_dataNeeded[in_column]);
}

bool DSIExtSortedResultSet::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                         tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(io_data);
    // The position is -1 before the first move and equals the row count after the last row; in
    // both cases there is no current row to read.
    if ((m_position < 0) || (static_cast<tolva_uint64>(m_position) >= m_rowCount))
    {
        SETHROW_INVALID_OPR("DSIExtSortedResultSet", "RetrieveData");
    }
    // The table has one column more than the source. With three source columns the count is 4, so
    // 0 to 2 pass and the row number at 3 is refused like any unknown column.
    if (in_column >= m_tableColumns->GetColumnCount() - 1)
    {
        DSIClientErrors::ThrowInvalidColumnNum(in_column);
    }
    // The table still stands on the row that the last successful Move chose, so only the column
    // has to be named.
    return m_table->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

ICellmark* DSIExtSortedResultSet::MarkCell(tolva_uint16)
{
    return nullptr;
}

ResultType DSIExtSortedResultSet::GetResultType()
{
    return RESULT_SET;
}

bool DSIExtSortedResultSet::HasRowCount()
{
    return true;
}

tolva_unsigned_native DSIExtSortedResultSet::GetRowCount()
{
    return static_cast<tolva_unsigned_native>(m_rowCount);
}

// Callers see the source's declared types here, not the long types used for storage, and no row
// number column.
IColumns* DSIExtSortedResultSet::GetSelectColumns()
{
    return m_source->GetSelectColumns();
}

bool DSIExtSortedResultSet::IsBulkFetchSupported(std::set<unsigned int>&)
{
    return false;
}

void DSIExtSortedResultSet::SetCursorType(DSICursorType in_cursorType)
{
    if (DSI_FORWARD_ONLY != in_cursorType)
    {
        DSIClientErrors::ThrowCursorTypeNotSupported(in_cursorType);
    }
}

// Accepted and ignored, as rows are handed out one per Move.
void DSIExtSortedResultSet::SetFetchRowsetSize(tolva_unsigned_native)
{
}

// The offset is ignored: each step goes one row on or back to the first.
bool DSIExtSortedResultSet::Move(DSIDirection in_direction, tolva_signed_native)
{
    const tolva_int64 count = static_cast<tolva_int64>(m_rowCount);
    if (!m_moved || (DSI_DIR_FIRST == in_direction))
    {
        m_moved = true;
        m_position = 0;
    }
    else if (DSI_DIR_NEXT == in_direction)
    {
        // Stops one past the last row: with three rows the position goes 0, 1, 2, 3 and then stays
        // at 3, so further calls keep returning false.
        m_position = std::min(m_position + 1, count);
    }
    else
    {
        DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
    // Also covers an empty result, where the first move sets position 0 and the count is 0; the
    // table is then not moved at all.
    if (m_position >= count)
    {
        return false;
    }
    return m_table->Move(DSI_DIR_ABSOLUTE, static_cast<tolva_signed_native>(m_position));
}

} // namespace VAZAziruz
} // namespace Tolva
