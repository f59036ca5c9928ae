// The base of the converters that move one output value (a result cell or
// an output parameter) into an application buffer. Outcomes: 0 done, 1 a
// null value without an indicator pointer, 2 the value was cut.
#pragma once

#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"
#include "Support/AutoPtr.h"

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace ODBC {

class DiagManager;

enum ConverterOutput
{
    CONVERTER_OUTPUT_DONE = 0,
    CONVERTER_OUTPUT_NULL_WITHOUT_INDICATOR = 1,
    CONVERTER_OUTPUT_TRUNCATED = 2
};

class OutputDataConverter
{
public:
    OutputDataConverter(DSI::IConnection& in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                        DiagManager* in_diagManager);
    virtual ~OutputDataConverter() {}

    // SQL_NULL_DATA through the indicator, or outcome 1 without one.
    static int SetTargetNull(SQLLEN* io_indicator);

    DiagManager* GetDiagManager() const { return m_diagManager; }
    tolva_uint16 GetColumn() const { return m_adaptor->GetColumn(); }
    tolva_int64 GetRow() const { return m_row; }
    void SetRow(tolva_int64 in_row) { m_row = in_row; }
    DSI::IConnection& GetConnection() const { return m_connection; }
    OutputDataSourceAdaptor& GetAdaptor() const { return *m_adaptor; }
    void ResetSqlData(SqlData& in_data) { m_adaptor->ResetSqlData(&in_data); }

private:
    OutputDataConverter(const OutputDataConverter&) = delete;
    OutputDataConverter& operator=(const OutputDataConverter&) = delete;

    DSI::IConnection& m_connection;
    AutoPtr<OutputDataSourceAdaptor> m_adaptor;
    DiagManager* m_diagManager;
    tolva_int64 m_row;
};

} // namespace ODBC
} // namespace Tolva
