// Moves character data whose encoding the application shares by copying
// code units of N bytes (1, 2 or 4), terminated by N zero bytes. Bytes of
// the last chunk that did not fit wait for the next part.
#pragma once

#include "ODBC/DataProcessing/OutputDataMultipartStrategy.h"

namespace Tolva {
namespace ODBC {

template <int N>
class OutputDataCopyStrategy : public OutputDataMultipartStrategy
{
public:
    OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, tolva_int16 in_cType);

    int Convert(SQLLEN* io_length, SQLLEN* io_indicator) override;
    void ChildReInitialize() override;

private:
    void SetLengthAndIndicatorPointers(SQLLEN* io_length, SQLLEN* io_indicator, tolva_int64 in_copied);
    // True when a null value ended the part; out_outcome then holds it.
    bool RetrieveChunk(tolva_signed_native in_maxSize, int& out_outcome, SQLLEN* io_indicator);

    tolva_uint32 m_pending;
    bool m_moreInSource;
};

} // namespace ODBC
} // namespace Tolva
