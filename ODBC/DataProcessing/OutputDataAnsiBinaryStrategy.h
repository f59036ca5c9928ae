// Moves binary data, or character data into a binary buffer, chunk by
// chunk through a SQL-to-C converter; binary data into character text
// becomes two hexadecimal characters per byte.
#pragma once

#include "ODBC/DataProcessing/OutputDataMultipartStrategy.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"

namespace Tolva {
namespace ODBC {

class OutputDataAnsiBinaryStrategy : public OutputDataMultipartStrategy
{
public:
    OutputDataAnsiBinaryStrategy(OutputDataMultipartConverter& in_converter, tolva_int16 in_cType);
    ~OutputDataAnsiBinaryStrategy() override;

    int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;

private:
    // The source bytes that fit the target, terminator and hex doubling
    // counted.
    tolva_int64 GetSourceLimit(tolva_int64 in_targetLength) const;

    AutoPtr<ISqlToCConverter> m_sqlToC;
    tolva_int64 m_sqlToCCapacity;
    SqlCData m_window;
    bool m_isHex;
    tolva_int64 m_codeUnit;
};

} // namespace ODBC
} // namespace Tolva
