// Moves binary data, or character data into a binary buffer, chunk by
// chunk; binary data into character text becomes two hexadecimal
// characters per byte, through a SQL-to-C converter. A binary buffer has
// no terminator and no character boundaries: every part but the last
// fills it to its last byte, and the bytes of a chunk that did not fit
// wait for the next part, so the source is only ever asked for what
// follows what it gave.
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
    void ChildReInitialize() override;

private:
    // Into SQL_C_BINARY: the value's bytes as they are.
    int ConvertBytes(SQLLEN* io_length, SQLLEN* io_indicator);
    // Into text: two hexadecimal digits per byte, whole bytes only.
    int ConvertHex(SQLLEN* io_length, SQLLEN* io_indicator);

    // The source bytes whose hexadecimal digits fit the target with its
    // terminator.
    tolva_int64 GetSourceLimit(tolva_int64 in_targetLength) const;

    AutoPtr<ISqlToCConverter> m_sqlToC;
    tolva_int64 m_sqlToCCapacity;
    SqlCData m_window;
    bool m_isHex;
    tolva_int64 m_codeUnit;
    // Bytes at the end of the adaptor's last chunk not given out yet.
    tolva_uint32 m_pending;
    // The adaptor has not yet given the end of the value.
    bool m_moreInSource;
};

} // namespace ODBC
} // namespace Tolva
