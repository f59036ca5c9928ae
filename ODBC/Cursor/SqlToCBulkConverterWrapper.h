// The bulk processor of one bound column: converts each segment straight
// into the application's arrays, fixes up lengths and indicators, and keeps
// per-row diagnostics for the cursor to read after the rowset.
#pragma once

#include "DSI/IBulkProcessor.h"
#include "DSI/ISqlToCBulkConverter.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/MultiRowsConversionListener.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlCTypeMetadata;
class SqlTypeMetadata;
class TypeConversionInfo;
} // namespace Support
namespace DSI {
class ISqlToCBulkConverterFactory;
} // namespace DSI

namespace ODBC {

class SqlToCBulkConverterWrapper : public DSI::IBulkProcessor
{
public:
    class DiagnosticListener : public Support::MultiRowsConversionListener
    {
    public:
        DiagnosticListener(tolva_uint16 in_columnIndex, tolva_unsigned_native& in_rowNumberSource,
                           DiagManager& in_diagManager);
        // Truncations are kept as rows and posted by the cursor afterwards.
        void Post(const Support::ConversionResult& in_result) override;
        void Reset() override;
        void DrainCachedWarnings(std::vector<DiagManager::CellCoordinate>& io_cells);

    private:
        std::vector<tolva_unsigned_native> m_truncationRows;
        const Support::ConversionResult& m_truncation;
    };

    // Throws InvalidTypeConversionException when the pair has no bulk converter.
    SqlToCBulkConverterWrapper(tolva_uint16 in_columnIndex, const Support::SqlTypeMetadata& in_sqlMetadata,
                               const Support::SqlCTypeMetadata& in_cMetadata, void* in_data, tolva_int64 in_capacity,
                               tolva_int64 in_dataStride, SQLLEN* in_lengths, SQLLEN* in_indicators,
                               tolva_int64 in_lengthIndicatorStride, DiagManager& in_diagManager,
                               Support::TypeConversionInfo& in_typeConversionInfo,
                               const DSI::ISqlToCBulkConverterFactory& in_factory);

    void Reset(void* in_data, tolva_int64 in_capacity, tolva_int64 in_dataStride, SQLLEN* in_lengths,
               SQLLEN* in_indicators, tolva_int64 in_lengthIndicatorStride);
    tolva_uint16 GetColumnIndex() const override { return m_columnIndex; }
    tolva_unsigned_native Process(const DSI::AbstractColumnSegment& in_segment) override;
    DiagnosticListener& GetListener() { return m_listener; }

private:
    void ProcessConvertedLengths(SQLLEN* in_lengths, tolva_int64 in_stride, tolva_unsigned_native in_firstRow,
                                 tolva_unsigned_native in_count);
    void EmitNullValueErrors(SQLLEN* in_lengths, tolva_int64 in_stride, tolva_unsigned_native in_firstRow,
                             tolva_unsigned_native in_count);

    Support::AutoPtr<DSI::ISqlToCBulkConverter> m_converter;
    tolva_uint16 m_columnIndex;
    void* m_data;
    tolva_int64 m_capacity;
    tolva_int64 m_dataStride;
    SQLLEN* m_lengths;
    SQLLEN* m_indicators;
    tolva_int64 m_lengthIndicatorStride;
    tolva_unsigned_native m_nextRow;
    tolva_unsigned_native m_rowsProcessed;
    DiagnosticListener m_listener;
    std::vector<SQLLEN> m_scratchLengths;
};

} // namespace ODBC
} // namespace Tolva
