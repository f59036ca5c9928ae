// How a multipart converter moves a value: a plain copy, a streamed
// re-encoding, or a chunked conversion for binary data. The source offset
// and the more-data flag carry the position from one part to the next.
#pragma once

#include "Support/TolvaTypes.h"

#include <sqltypes.h>

namespace Tolva {
namespace Support {
class SqlCData;
} // namespace Support

namespace ODBC {

class OutputDataMultipartConverter;
class OutputDataSourceAdaptor;

using namespace Tolva::Support;

class OutputDataMultipartStrategy
{
public:
    OutputDataMultipartStrategy(OutputDataMultipartConverter& in_converter, tolva_int16 in_cType, bool in_reinitialize);
    virtual ~OutputDataMultipartStrategy() {}

    virtual int Convert(SQLLEN* io_length, SQLLEN* io_indicator) = 0;
    virtual void ChildReInitialize() {}

    // Back to the start of the value.
    void Reset();
    void SetTarget(SqlCData* in_target) { m_target = in_target; }
    SqlCData* GetTarget() const { return m_target; }
    tolva_int16 GetCType() const { return m_cType; }
    bool HasMoreData() const { return m_moreData; }
    // The value went out whole by another way.
    void MarkValueDone() { m_moreData = false; }
    void SetReadAhead(bool in_readAhead) { m_readAhead = in_readAhead; }
    bool GetReadAhead() const { return m_readAhead; }

protected:
    // Adds to io_total the bytes of the value left in the source, reading
    // on from the source offset when the adaptor does not know them;
    // SQL_NO_TOTAL when that is not allowed, runs past the budget (if one
    // applies) or overflows.
    tolva_int64 AddRemainingLength(tolva_int64 in_total, bool in_withBudget);
    // A null chunk: the value is null at its first retrieval, a broken
    // source after it. The outcome of SetTargetNull.
    int OnNullChunk(SQLLEN* io_indicator);

    OutputDataMultipartConverter& m_converter;
    OutputDataSourceAdaptor& m_adaptor;
    SqlCData* m_target;
    tolva_int16 m_cType;
    tolva_uint64 m_sourceOffset;
    bool m_moreData;
    bool m_reinitialize;
    bool m_readAhead;

private:
    OutputDataMultipartStrategy(const OutputDataMultipartStrategy&) = delete;
    OutputDataMultipartStrategy& operator=(const OutputDataMultipartStrategy&) = delete;
};

} // namespace ODBC
} // namespace Tolva
