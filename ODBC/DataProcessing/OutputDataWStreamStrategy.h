// Moves character data into another encoding through a stream converter,
// chunk by chunk; output that did not fit waits in the converter for the
// next part.
#pragma once

#include "ODBC/DataProcessing/OutputDataMultipartStrategy.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"

namespace Tolva {
namespace ODBC {

class OutputDataWStreamStrategy : public OutputDataMultipartStrategy
{
public:
    OutputDataWStreamStrategy(OutputDataMultipartConverter& in_converter, tolva_int16 in_cType,
                              EncodingType in_targetEncoding);
    ~OutputDataWStreamStrategy() override;

    int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;
    void ChildReInitialize() override;

private:
    tolva_int64 CalculateLengthToEnd(tolva_int64 in_written);

    tolva_int32 m_chunkSize;
    EncodingType m_sourceEncoding;
    EncodingType m_targetEncoding;
    AutoPtr<IWStreamConverter> m_streamConverter;
};

} // namespace ODBC
} // namespace Tolva
