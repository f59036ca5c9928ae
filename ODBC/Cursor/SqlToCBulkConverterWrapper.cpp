// The bulk processor of one bound column: converts each segment straight into the application's arrays.
#include "ODBC/Cursor/SqlToCBulkConverterWrapper.h"

#include "DSI/AbstractColumnSegment.h"
#include "DSI/ISqlToCBulkConverterFactory.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/TolvaAbort.h"
#include "Support/UnalignedAccess.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Converts one bound column, segment by segment, into the application's data, length and indicator
// arrays. Process places a segment behind the rows already written, lets the converter fill data
// and lengths, and passes these to ProcessConvertedLengths, which splits nulls from lengths or
// reports nulls that have no indicator. The listener shares m_nextRow with the wrapper by
// reference, which ties a diagnostic to its row, and it holds truncations back until they are
// drained. Reset has to run before another rowset, because m_rowsProcessed adds up across
// segments.
SQLLEN* BulkWrapperElement(SQLLEN* in_base, tolva_int64 in_stride, tolva_unsigned_native in_row)
{
    return reinterpret_cast<SQLLEN*>(reinterpret_cast<tolva_byte*>(in_base) +
                                     static_cast<tolva_int64>(in_row) * in_stride);
}

// The shared result carries its key as finished text; the cell's 22002 is
// worded from the message file, as on the row-by-row path.
const ConversionResult& BulkWrapperNullWithoutIndicator()
{
    static const ConversionResult result(tolva_wstring("NullIndPtrNotSupplied"), false, ODBC_ERROR,
                                         CONV_INDICATOR_VAR_NOT_SUPPLIED, 0);
    return result;
}

} // namespace

SqlToCBulkConverterWrapper::DiagnosticListener::DiagnosticListener(tolva_uint16 in_columnIndex,
                                                                   tolva_unsigned_native& in_rowNumberSource,
                                                                   DiagManager& in_diagManager)
    : MultiRowsConversionListener(in_columnIndex, in_rowNumberSource, in_diagManager),
      m_truncation(ConversionResult::MAKE_STRING_TRUNCATION())
{}

// Keeps a truncation as a bare row number so that the cursor can merge those of several columns
// into row order; other results go straight to the base.
void SqlToCBulkConverterWrapper::DiagnosticListener::Post(const ConversionResult& in_result)
{
    // The address test settles the listener's own m_truncation without comparing text; an equal
    // result held in another object is recognised by its fields.
    const bool truncation =
        (&in_result == &m_truncation) ||
        (!in_result.isPreformatted && (CONV_STRING_TRUNCATION == in_result.conversionState) &&
         (3 == in_result.componentId) && (in_result.msgKey == tolva_wstring("StrRightTrunc")));
    if (!truncation)
    {
        MultiRowsConversionListener::Post(in_result);
        return;
    }
    m_truncationRows.push_back(GetCurrentRow());
    // The base Post is bypassed for a truncation, so the warning has to be signalled separately.
    OnWarning();
}

void SqlToCBulkConverterWrapper::DiagnosticListener::Reset()
{
    m_truncationRows.clear();
    MultiRowsConversionListener::Reset();
}

// Appends to the cells already there, which lets the cursor collect several columns in one vector.
// The rows are then forgotten, so a second call adds nothing.
void SqlToCBulkConverterWrapper::DiagnosticListener::DrainCachedWarnings(
    std::vector<DiagManager::CellCoordinate>& io_cells)
{
    for (tolva_unsigned_native row : m_truncationRows)
    {
        io_cells.push_back({static_cast<tolva_signed_native>(row), GetColumnNumber()});
    }
    m_truncationRows.clear();
}

SqlToCBulkConverterWrapper::SqlToCBulkConverterWrapper(
    tolva_uint16 in_columnIndex, const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata,
    void* in_data, tolva_int64 in_capacity, tolva_int64 in_dataStride, SQLLEN* in_lengths, SQLLEN* in_indicators,
    tolva_int64 in_lengthIndicatorStride, DiagManager& in_diagManager, TypeConversionInfo& in_typeConversionInfo,
    const DSI::ISqlToCBulkConverterFactory& in_factory)
    : m_converter(in_factory.Create(in_sqlMetadata, in_cMetadata, in_diagManager)), m_columnIndex(in_columnIndex),
      m_data(in_data), m_capacity(in_capacity), m_dataStride(in_dataStride), m_lengths(in_lengths),
      m_indicators(in_indicators), m_lengthIndicatorStride(in_lengthIndicatorStride), m_nextRow(1),
      m_rowsProcessed(0), m_listener(in_columnIndex, m_nextRow, in_diagManager)
{
    // A factory without a converter for this pair of types ends in an exception, which
    // RebuildBulkProcessors catches to fall back to fetching row by row.
    if (m_converter.IsNull())
    {
        SqlConverterFactory* converters = in_typeConversionInfo.GetConverterFactory();
        TOLVA_ASSERT_AS(nullptr != converters, "m_converterFactory");
        converters->ThrowUnsupportedConversionException(in_sqlMetadata, in_cMetadata);
    }
}

// Starts a new rowset at row 1 with nothing processed. The converter, the column index and the
// scratch lengths are kept, so this is valid just for the same pair of types.
void SqlToCBulkConverterWrapper::Reset(void* in_data, tolva_int64 in_capacity, tolva_int64 in_dataStride,
                                       SQLLEN* in_lengths, SQLLEN* in_indicators,
                                       tolva_int64 in_lengthIndicatorStride)
{
    m_nextRow = 1;
    m_rowsProcessed = 0;
    m_listener.Reset();
    m_data = in_data;
    m_capacity = in_capacity;
    m_dataStride = in_dataStride;
    m_lengths = in_lengths;
    m_indicators = in_indicators;
    m_lengthIndicatorStride = in_lengthIndicatorStride;
}

tolva_unsigned_native SqlToCBulkConverterWrapper::Process(const DSI::AbstractColumnSegment& in_segment)
{
    const tolva_unsigned_native rows = in_segment.GetNumberRows();
    if (0 == rows)
    {
        return 0;
    }
    // Taken before Convert runs, since the listener given to it holds m_nextRow by reference and
    // the errors for nulls need the segment's first row.
    const tolva_unsigned_native firstRow = m_nextRow;
    SQLLEN* lengths = nullptr;
    tolva_int64 stride = m_lengthIndicatorStride;
    // The converter writes one array of lengths in which SQL_NULL_DATA marks a null. The length
    // array is preferred, then the indicator array; with neither bound, scratch space takes the
    // values so that nulls can still be found.
    if (nullptr != m_lengths)
    {
        lengths = BulkWrapperElement(m_lengths, m_lengthIndicatorStride, m_rowsProcessed);
    }
    else if (nullptr != m_indicators)
    {
        lengths = BulkWrapperElement(m_indicators, m_lengthIndicatorStride, m_rowsProcessed);
    }
    else
    {
        if (m_scratchLengths.size() < rows)
        {
            m_scratchLengths.resize(rows);
        }
        lengths = m_scratchLengths.data();
        // The scratch array is packed and starts again at 0 for each segment, so the application's
        // stride and the rows already processed do not apply to it.
        stride = static_cast<tolva_int64>(sizeof(SQLLEN));
    }
    // The stride is in bytes: after 100 rows at a stride of 8 the segment starts 800 bytes in. A
    // missing data buffer stays null instead of becoming a small invalid address.
    void* data = (nullptr == m_data) ? nullptr
                                     : static_cast<tolva_byte*>(m_data) +
                                           static_cast<tolva_int64>(m_rowsProcessed) * m_dataStride;
    // SQLLEN is long and the native integer intptr_t: one type at 64 bits, two
    // of one width and representation at 32.
    static_assert(sizeof(SQLLEN) == sizeof(tolva_signed_native), "SQLLEN is pointer-sized");
    const tolva_unsigned_native converted =
        m_converter->Convert(in_segment, data, static_cast<tolva_signed_native>(m_capacity),
                             static_cast<tolva_signed_native>(m_dataStride),
                             reinterpret_cast<tolva_signed_native*>(lengths),
                             static_cast<tolva_signed_native>(stride), m_listener);
    // Must come before m_rowsProcessed grows, because the indicators are located with it as the
    // offset of this segment's first row.
    ProcessConvertedLengths(lengths, stride, firstRow, converted);
    m_rowsProcessed += converted;
    return converted;
}

// Acts on four cases: indicators alone and one array shared by both already hold the right values,
// a missing indicator array makes a null an error, and two separate arrays need the null marks
// moved from one to the other.
void SqlToCBulkConverterWrapper::ProcessConvertedLengths(SQLLEN* in_lengths, tolva_int64 in_stride,
                                                         tolva_unsigned_native in_firstRow,
                                                         tolva_unsigned_native in_count)
{
    if ((nullptr == m_lengths) && (nullptr != m_indicators))
    {
        return;
    }
    if ((nullptr == m_lengths) || (nullptr == m_indicators))
    {
        EmitNullValueErrors(in_lengths, in_stride, in_firstRow, in_count);
        return;
    }
    if (m_lengths == m_indicators)
    {
        return;
    }
    // in_lengths already points at this segment, while m_indicators still points at row 1 of the
    // rowset and has to be advanced.
    SQLLEN* indicators = BulkWrapperElement(m_indicators, m_lengthIndicatorStride, m_rowsProcessed);
    for (tolva_unsigned_native i = 0; i < in_count; ++i)
    {
        SQLLEN* length = BulkWrapperElement(in_lengths, in_stride, i);
        SQLLEN* indicator = BulkWrapperElement(indicators, m_lengthIndicatorStride, i);
        // A null leaves length 0 and indicator SQL_NULL_DATA; a value of 12 bytes keeps length 12
        // and gets indicator 0. The access is unaligned because a byte stride need not be a
        // multiple of the size of SQLLEN.
        if (SQL_NULL_DATA == Support::LoadUnaligned<SQLLEN>(length))
        {
            Support::StoreUnaligned<SQLLEN>(length, 0);
            Support::StoreUnaligned<SQLLEN>(indicator, SQL_NULL_DATA);
        }
        else
        {
            Support::StoreUnaligned<SQLLEN>(indicator, 0);
        }
    }
}

void SqlToCBulkConverterWrapper::EmitNullValueErrors(SQLLEN* in_lengths, tolva_int64 in_stride,
                                                     tolva_unsigned_native in_firstRow,
                                                     tolva_unsigned_native in_count)
{
    // The listener reads its row from m_nextRow, so the counter is moved along the segment and put
    // back afterwards. With a first row of 101, a null at i = 4 is reported for row 105.
    const tolva_unsigned_native saved = m_nextRow;
    m_nextRow = in_firstRow;
    for (tolva_unsigned_native i = 0; i < in_count; ++i, ++m_nextRow)
    {
        if (SQL_NULL_DATA == Support::LoadUnaligned<SQLLEN>(BulkWrapperElement(in_lengths, in_stride, i)))
        {
            m_listener.Post(BulkWrapperNullWithoutIndicator());
        }
    }
    m_nextRow = saved;
}

} // namespace ODBC
} // namespace Tolva
