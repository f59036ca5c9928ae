// Converts one value in one step with a SQL-to-C converter: numbers, dates,
// and character or binary data into a C type that is neither.
#pragma once

#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"

namespace Tolva {
namespace DSI {
class IResult;
} // namespace DSI

namespace Support {
class SqlCData;
} // namespace Support

namespace ODBC {

class OutputDataFixedWidthConverter : public OutputDataConverter
{
public:
    OutputDataFixedWidthConverter(DSI::IConnection& in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                  DiagManager* in_diagManager);
    ~OutputDataFixedWidthConverter() override;

    static AutoPtr<OutputDataFixedWidthConverter> MakeNewOutputParameterFixedWidthConverter(
        DSI::IConnection& in_connection, DiagManager* in_diagManager, tolva_uint16 in_parameter, SqlData* in_value);
    // in_columnIndex counts from 0.
    static AutoPtr<OutputDataFixedWidthConverter> MakeNewResultSetFixedWidthConverter(DSI::IConnection& in_connection,
                                                                                      DiagManager* in_diagManager,
                                                                                      tolva_uint16 in_columnIndex,
                                                                                      DSI::IResult& in_result);

    // Points the converter at a target; a new C type or a new capacity
    // builds a new SQL-to-C converter (it holds the capacity it was made
    // for), the same ones keep it unless in_rebuild.
    void SetTarget(SqlCData& io_target, bool in_rebuild);
    SqlCData* GetTarget() const { return m_target; }
    // Deletes the SQL-to-C converter.
    void Clear();
    int ConvertFixedWidthType(SQLLEN* io_length, SQLLEN* io_indicator, tolva_int64 in_row);

private:
    AutoPtr<ISqlToCConverter> m_converter;
    SqlCData* m_target;
    tolva_int16 m_cType;
    tolva_signed_native m_capacity;
};

} // namespace ODBC
} // namespace Tolva
