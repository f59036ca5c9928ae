// Converts character and binary values that may not fit the buffer: cut
// with the full length reported (bound columns, output parameters) or
// returned in successive parts (SQLGetData). The strategy chosen for the C
// type does the work.
#pragma once

#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartStrategy.h"

namespace Tolva {
namespace DSI {
class IResult;
} // namespace DSI

namespace ODBC {

class OutputDataMultipartConverter : public OutputDataConverter
{
public:
    OutputDataMultipartConverter(DSI::IConnection& in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                 DiagManager* in_diagManager, bool in_readAhead);
    ~OutputDataMultipartConverter() override;

    static bool RequiresMultipartConverter(DSI::IConnection& in_connection, tolva_int16 in_sqlType,
                                           tolva_int16 in_cType);
    // in_column counts from 1; bound columns may read ahead for the length.
    static AutoPtr<OutputDataMultipartConverter> MakeNewResultSetMultipartConverter(DSI::IConnection& in_connection,
                                                                                   DiagManager* in_diagManager,
                                                                                   tolva_uint16 in_column,
                                                                                   DSI::IResult& in_result,
                                                                                   bool in_forBoundColumn);
    static AutoPtr<OutputDataMultipartConverter> MakeNewOutputParameterMultipartConverter(
        DSI::IConnection& in_connection, DiagManager* in_diagManager, tolva_uint16 in_parameter, SqlData* in_value);

    // The width of the code unit (1, 2 or 4 bytes) that InitializeStrategy
    // copies a value of in_source into in_cType by; 0 when it converts.
    static tolva_uint8 GetCopyUnitWidth(DSI::IConnection& in_connection, const SqlTypeMetadata& in_source,
                                        tolva_int16 in_cType);
    // Whether a bound column of in_source reads ahead for the length of a
    // value that does not fit.
    static bool ReadsAheadForBoundColumn(const SqlTypeMetadata& in_source);
    // Replaces the strategy with one for the C type.
    void InitializeStrategy(tolva_int16 in_cType);
    OutputDataMultipartStrategy* GetStrategy() const { return m_strategy.Get(); }
    // Before the first part of a new value.
    void ResetForNewValue();
    bool GetReadAhead() const { return m_readAhead; }
    void SetReadAhead(bool in_readAhead);
    // The conversion of one part into the strategy's target.
    int Convert(SQLLEN* io_length, SQLLEN* io_indicator, tolva_int64 in_row);

private:
    AutoPtr<OutputDataMultipartStrategy> m_strategy;
    bool m_readAhead;
};

} // namespace ODBC
} // namespace Tolva
