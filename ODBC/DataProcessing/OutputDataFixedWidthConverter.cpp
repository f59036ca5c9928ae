// Converts one value in one step with a SQL-to-C converter: numbers, dates.
#include "ODBC/DataProcessing/OutputDataFixedWidthConverter.h"

#include "DSI/IConnection.h"
#include "ODBC/DataProcessing/OutputParamAdaptor.h"
#include "ODBC/DataProcessing/ResultSetAdaptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/UnalignedAccess.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Converts a value whole, one row per call, with no state carried from part to part. A factory
// method pairs the converter with an output parameter or a result column; SetTarget must then
// supply the target and the SQL-to-C converter before ConvertFixedWidthType is called. That method
// fetches the row's value through the adaptor, converts it into the target and stores length and
// indicator. The SQL-to-C converter is kept between rows and made anew when the target's C type or
// capacity changes.
OutputDataFixedWidthConverter::OutputDataFixedWidthConverter(DSI::IConnection& in_connection,
                                                             AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                                             DiagManager* in_diagManager)
    : OutputDataConverter(in_connection, std::move(in_adaptor), in_diagManager), m_target(nullptr), m_cType(0), m_capacity(0)
{}

OutputDataFixedWidthConverter::~OutputDataFixedWidthConverter() {}

AutoPtr<OutputDataFixedWidthConverter> OutputDataFixedWidthConverter::MakeNewOutputParameterFixedWidthConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagManager, tolva_uint16 in_parameter, SqlData* in_value)
{
    AutoPtr<OutputDataSourceAdaptor> adaptor(new OutputParamAdaptor(in_value, in_parameter));
    return AutoPtr<OutputDataFixedWidthConverter>(
        new OutputDataFixedWidthConverter(in_connection, std::move(adaptor), in_diagManager));
}

AutoPtr<OutputDataFixedWidthConverter> OutputDataFixedWidthConverter::MakeNewResultSetFixedWidthConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagManager, tolva_uint16 in_columnIndex, DSI::IResult& in_result)
{
    AutoPtr<OutputDataSourceAdaptor> adaptor(new ResultSetAdaptor(in_connection, in_result, in_columnIndex));
    return AutoPtr<OutputDataFixedWidthConverter>(
        new OutputDataFixedWidthConverter(in_connection, std::move(adaptor), in_diagManager));
}

void OutputDataFixedWidthConverter::SetTarget(SqlCData& io_target, bool in_rebuild)
{
    m_target = &io_target;
    const tolva_int16 cType = io_target.GetMetadata()->GetSqlCType();
    const tolva_signed_native capacity = io_target.GetMetadata()->GetCapacity();
    // Only the target's C type and capacity are compared. For a change that these two do not show,
    // such as in the source's metadata, the caller has to pass in_rebuild.
    if (in_rebuild || m_converter.IsNull() || (cType != m_cType) || (capacity != m_capacity))
    {
        m_converter = GetConnection().GetSqlConverterFactory().CreateNewSqlToCConverter(
            *GetAdaptor().GetSqlData(), io_target, GetDiagManager());
        m_cType = cType;
        m_capacity = capacity;
    }
}

void OutputDataFixedWidthConverter::Clear()
{
    // The target pointer stays, but the converter is gone, so SetTarget has to be called again
    // before the next conversion.
    m_converter = nullptr;
    m_cType = 0;
    m_capacity = 0;
}

int OutputDataFixedWidthConverter::ConvertFixedWidthType(SQLLEN* io_length, SQLLEN* io_indicator, tolva_int64 in_row)
{
    SetRow(in_row);
    OutputDataSourceAdaptor& adaptor = GetAdaptor();
    adaptor.Reset();
    SqlData* source = adaptor.GetData(0, -1);
    // SQL_NO_TOTAL is -4 and stands for an unknown length, so -4 is accepted and -5 is refused,
    // before the target, length or indicator is touched.
    if (adaptor.GetRemainingLength() < SQL_NO_TOTAL)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("DataSourceInvalidLength"),
                                          {NumberConverter::ConvertInt64ToWString(adaptor.GetRemainingLength())}));
    }
    // The tests below ask the target, not the source, so a null set during the conversion is
    // treated like one from the source.
    m_target->SetNull(source->IsNull());
    if (!source->IsNull())
    {
        AutoPtr<ConversionResult> result(m_converter->Convert(*source, *m_target));
        if (!result.IsNull())
        {
            // A conversion problem is passed to the diagnostics with its column and row. The
            // return value does not show it: a value cut by the converter does not give
            // CONVERTER_OUTPUT_TRUNCATED here.
            result->Check(*GetDiagManager(), GetColumn(), in_row, true);
        }
    }
    // A separate indicator says "not null"; one shared with the length
    // takes the length below.
    if (!m_target->IsNull() && (nullptr != io_indicator) && (io_indicator != io_length))
    {
        Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
    }
    if (nullptr != io_length)
    {
        // If the adaptor still has data after the single fetch, the full length is not known from
        // the converted value, so SQL_NO_TOTAL is stored instead.
        Support::StoreUnaligned(io_length, adaptor.HasDataRemaining() && !m_target->IsNull()
                                               ? static_cast<SQLLEN>(SQL_NO_TOTAL)
                                               : static_cast<SQLLEN>(m_target->GetConvertedLength()));
    }
    if (m_target->IsNull())
    {
        // Comes after the length is stored, so that SQL_NULL_DATA is what remains when length and
        // indicator share one variable.
        return SetTargetNull(io_indicator);
    }
    return CONVERTER_OUTPUT_DONE;
}

} // namespace ODBC
} // namespace Tolva
