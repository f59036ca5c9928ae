// The forward-only result of a catalog function over one metadata source: the table's standard columns.
#include "DSI/Client/FilteredMetadataResult.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace DSI {

namespace {

// ASC_OR_DESC of SQLStatistics.
const tolva_uint16 STATISTICS_ASC_OR_DESC_COLUMN = 9;

} // namespace

// Serves the rows of a catalog function by pulling them from one metadata source. Construction
// first shows the filters to the source, then takes over both vectors, asks for the custom columns
// and builds the combined column list. Move advances the source until CheckRow accepts a row, and
// RetrieveData then reads single cells of the row the source stands on. The source, filters and
// columns are held as raw pointers, so DeleteOwned has to free them.
FilteredMetadataResult::FilteredMetadataResult(DSIMetadataSource* in_metadataSource,
                                               std::vector<DSIOutputMetadataColumn*>& in_columnMetadata,
                                               std::vector<DSIMetadataFilter*>& in_filters, ILogger* in_log,
                                               bool in_performFiltering)
    : m_rawData(in_metadataSource), m_log(in_log), m_combinedColumns(nullptr), m_isStats(false),
      m_performFiltering(in_performFiltering)
{
    Init(in_columnMetadata, in_filters);
}

// The smart pointer gives the source up before the delegated constructor runs; from then on only
// this object's cleanup frees it.
FilteredMetadataResult::FilteredMetadataResult(AutoPtr<DSIMetadataSource> in_metadataSource,
                                               std::vector<DSIOutputMetadataColumn*>& in_columnMetadata,
                                               std::vector<DSIMetadataFilter*>& in_filters, ILogger* in_log,
                                               bool in_performFiltering)
    : FilteredMetadataResult(in_metadataSource.Detach(), in_columnMetadata, in_filters, in_log, in_performFiltering)
{
}

FilteredMetadataResult::~FilteredMetadataResult()
{
    DeleteOwned();
}

void FilteredMetadataResult::Init(std::vector<DSIOutputMetadataColumn*>& io_columnMetadata,
                                  std::vector<DSIMetadataFilter*>& io_filters)
{
    // Checked outside the try block: nothing is owned yet, and both vectors stay with the caller.
    if (nullptr == m_rawData)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("MetadataSourceNotFound")));
    }
    try
    {
        // Runs before the swaps, so if the source throws here the columns and filters still belong
        // to the caller. What the vector holds after this call is what CheckRow tests.
        if (m_performFiltering)
        {
            m_rawData->PassdownFilters(io_filters);
        }
        // Swapping vectors does not throw, so ownership moves whole; a later failure deletes the
        // columns and filters along with the source.
        m_outputColumnMetadata.swap(io_columnMetadata);
        m_filters.swap(io_filters);
        m_rawData->GetCustomColumns(m_customColumnMetadata);
        m_combinedColumns = new DSIMetadataColumns(m_outputColumnMetadata, m_customColumnMetadata);
    }
    catch (...)
    {
        // Whatever was taken over goes with the source.
        DeleteOwned();
        throw;
    }
}

// Serves the destructor and the catch block of Init, since a constructor that throws never has its
// own destructor run. Pointers are nulled and vectors cleared, so a second call does nothing.
void FilteredMetadataResult::DeleteOwned()
{
    // Goes first because it was built from the two column lists whose elements are deleted below.
    // It is still null if construction failed early, and deleting null is harmless.
    delete m_combinedColumns;
    m_combinedColumns = nullptr;
    for (auto filter = m_filters.rbegin(); filter != m_filters.rend(); ++filter)
    {
        delete *filter;
    }
    m_filters.clear();
    for (auto column = m_outputColumnMetadata.rbegin(); column != m_outputColumnMetadata.rend(); ++column)
    {
        delete *column;
    }
    m_outputColumnMetadata.clear();
    // The filters are already gone here, so the source's destructor must not touch the ones it was
    // shown.
    delete m_rawData;
    m_rawData = nullptr;
    for (DSICustomMetadataColumn* column : m_customColumnMetadata)
    {
        delete column;
    }
    m_customColumnMetadata.clear();
}

tolva_unsigned_native FilteredMetadataResult::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

void FilteredMetadataResult::CloseCursor()
{
    m_rawData->CloseCursor();
}

void FilteredMetadataResult::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    // Grows on demand: setting column 4 on an empty list makes five entries, with 0 to 3 reading
    // as not needed.
    if (in_column >= m_dataNeededColumns.size())
    {
        m_dataNeededColumns.resize(static_cast<size_t>(in_column) + 1, 0);
    }
    m_dataNeededColumns[in_column] = in_dataNeeded ? 1 : 0;
}

bool FilteredMetadataResult::GetDataNeeded(tolva_uint16 in_column)
{
    return (in_column < m_dataNeededColumns.size()) && (0 != m_dataNeededColumns[in_column]);
}

bool FilteredMetadataResult::RetrieveData(tolva_uint16 in_column, SqlData* in_data, tolva_signed_native in_offset,
                                          tolva_signed_native in_maxSize)
{
    // Tested before the column lookup, so the source is not asked for this cell. Column numbers
    // count from 0.
    if (m_isStats && (STATISTICS_ASC_OR_DESC_COLUMN == in_column))
    {
        in_data->SetNull(true);
        return false;
    }
    if (in_column < m_outputColumnMetadata.size())
    {
        DSIOutputMetadataColumn* column = m_outputColumnMetadata[in_column];
        // A column without a derived ID is read from the source by its tag; the others go to the
        // virtual GetDerivedMetadata, which a subclass can override.
        if (DSI_NO_DERIVED_COLUMN_ID == column->GetDerivedID())
        {
            return m_rawData->GetMetadata(column->GetOutputMetadataColumnTag(), in_data, in_offset, in_maxSize);
        }
        return GetDerivedMetadata(column->GetDerivedID(), in_data, in_offset, in_maxSize);
    }
    // Custom columns are numbered on from the output columns: with 13 of those, column 15 is
    // custom column 2. The subtraction cannot wrap, because smaller numbers have returned above.
    const size_t custom = in_column - m_outputColumnMetadata.size();
    if (custom < m_customColumnMetadata.size())
    {
        return m_rawData->GetCustomMetadata(m_customColumnMetadata[custom]->GetCustomMetadataColumnTag(), in_data,
                                            in_offset, in_maxSize);
    }
    DSIClientErrors::ThrowInvalidColumnNum(in_column);
}

ICellmark* FilteredMetadataResult::MarkCell(tolva_uint16)
{
    DSIClientErrors::ThrowCellmarkingNotSupported();
}

ResultType FilteredMetadataResult::GetResultType()
{
    return RESULT_SET;
}

bool FilteredMetadataResult::HasRowCount()
{
    tolva_uint64 count = 0;
    return GetRowCount(count);
}

bool FilteredMetadataResult::GetRowCount(tolva_uint64& out_rowCount)
{
    // The source's count does not reflect the rows CheckRow drops. With filtering on but no
    // filters left, every row passes and the count holds.
    if (m_performFiltering && !m_filters.empty())
    {
        return false;
    }
    const tolva_unsigned_native count = m_rawData->GetRowCount();
    // The largest unsigned value stands for an unknown count; out_rowCount is then left as it was.
    if (static_cast<tolva_unsigned_native>(-1) == count)
    {
        return false;
    }
    out_rowCount = count;
    return true;
}

IColumns* FilteredMetadataResult::GetSelectColumns()
{
    return m_combinedColumns;
}

bool FilteredMetadataResult::IsBulkFetchSupported(std::set<unsigned int>&)
{
    return false;
}

void FilteredMetadataResult::SetCursorType(DSICursorType in_cursorType)
{
    if (DSI_FORWARD_ONLY != in_cursorType)
    {
        DSIClientErrors::ThrowCursorTypeNotSupported(in_cursorType);
    }
}

void FilteredMetadataResult::SetFetchRowsetSize(tolva_unsigned_native)
{
}

bool FilteredMetadataResult::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    if (!m_performFiltering)
    {
        return m_rawData->Move(in_direction, in_offset);
    }
    // The same direction and offset are sent again after each rejected row, which fits forward
    // stepping. If only the third row passes, one call moves the source three times.
    while (m_rawData->Move(in_direction, in_offset))
    {
        if (CheckRow())
        {
            return true;
        }
    }
    return false;
}

// The filters are joined by AND: the first failure rejects the row and the rest are not loaded. An
// empty list accepts every row.
bool FilteredMetadataResult::CheckRow()
{
    for (DSIMetadataFilter* filter : m_filters)
    {
        // The cell is written into the filter's own buffer, which Filter then reads, so this must
        // come first. It is read whole from offset 0, as a partial value would compare wrongly.
        m_rawData->GetMetadata(filter->GetTag(), filter->GetSqlData(), 0, RETRIEVE_ALL_DATA);
        if (!filter->Filter())
        {
            return false;
        }
    }
    return true;
}

bool FilteredMetadataResult::GetDerivedMetadata(DSIDerivedMetadataColumnID in_derivedID, SqlData* in_data,
                                                tolva_signed_native, tolva_signed_native)
{
    // RetrieveData sends each column that has a derived ID here, so a result using other IDs needs
    // an override.
    if (DSI_NULL_DERIVED_COLUMN_ID != in_derivedID)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidDerivedColumnID")));
    }
    in_data->SetNull(true);
    return false;
}

} // namespace DSI
} // namespace Tolva
