// How a multipart converter moves a value: a plain copy, a streamed re-encoding.
#include "ODBC/DataProcessing/OutputDataMultipartStrategy.h"

#include "DSI/DSIDriverSingleton.h"
#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "tools/tools.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>
#include <limits>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps the state that lets a value go out in parts: how far the source has been read and whether
// more is to come. Derived strategies move the data in Convert and share the rewinding, the null
// handling and the length count defined here. The count uses the adaptor's remaining length or,
// where read-ahead is allowed, fetches chunks until that length is known. Those fetches move the
// source offset past bytes that were not delivered. The converter and its adaptor are held by
// reference and must outlive the strategy.
OutputDataMultipartStrategy::OutputDataMultipartStrategy(OutputDataMultipartConverter& in_converter,
                                                         tolva_int16 in_cType, bool in_reinitialize)
    : m_converter(in_converter), m_adaptor(in_converter.GetAdaptor()), m_target(nullptr), m_cType(in_cType),
      m_sourceOffset(0), m_moreData(true), m_reinitialize(in_reinitialize), m_readAhead(in_converter.GetReadAhead())
{}

void OutputDataMultipartStrategy::Reset()
{
    m_sourceOffset = 0;
    m_moreData = true;
    // Only strategies that asked for it at construction are called; the stream strategy clears its
    // converter this way.
    if (m_reinitialize)
    {
        ChildReInitialize();
    }
}

int OutputDataMultipartStrategy::OnNullChunk(SQLLEN* io_indicator)
{
    if (0 != m_sourceOffset)
    {
        TR4CE(1, "DSII returned NULL data _after_ initial retrieval.");
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidSrcData")));
    }
    m_target->SetNull(true);
    const int outcome = OutputDataConverter::SetTargetNull(io_indicator);
    // Any other outcome leaves the more-data flag as it was, so the value does not count as
    // delivered.
    if (CONVERTER_OUTPUT_DONE == outcome)
    {
        m_moreData = false;
    }
    return outcome;
}

tolva_int64 OutputDataMultipartStrategy::AddRemainingLength(tolva_int64 in_total, bool in_withBudget)
{
    const tolva_int64 maxTotal = std::numeric_limits<tolva_int64>::max();
    tolva_int64 total = in_total;
    tolva_int64 budget = DSI::DSIDriverSingleton::GetMaxExtraRetrieveDataChunkSize();
    // At least 1, so that a setting of 0 or less cannot turn into a request for nothing or, as -1,
    // for everything.
    const tolva_int64 chunk = std::max<tolva_int64>(1, DSI::DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
    while (m_adaptor.GetRemainingLength() < 0)
    {
        if (!m_readAhead || (in_withBudget && (0 >= budget)))
        {
            return SQL_NO_TOTAL;
        }
        // With a chunk of 4 and a budget of 10, full chunks are asked for as 4, 4 and 2; if the
        // length is still unknown then, the result is SQL_NO_TOTAL.
        const tolva_int64 ask = in_withBudget ? std::min(chunk, budget) : chunk;
        SqlData* data = m_adaptor.GetData(m_sourceOffset, static_cast<tolva_signed_native>(ask));
        if (data->IsNull() || (static_cast<tolva_int64>(data->GetLength()) > ask))
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("DataSourceBrokeReadAhead"),
                                              {NumberConverter::ConvertInt64ToWString(ask)}));
        }
        const tolva_int64 got = data->GetLength();
        m_sourceOffset += static_cast<tolva_uint64>(got);
        budget -= got;
        // Tested by subtraction, because total + got could itself overflow.
        if (maxTotal - total < got)
        {
            return SQL_NO_TOTAL;
        }
        total += got;
        // An empty chunk makes no progress, and asking again at the same offset might never end.
        if (0 == got)
        {
            return SQL_NO_TOTAL;
        }
    }
    if (maxTotal - total < m_adaptor.GetRemainingLength())
    {
        return SQL_NO_TOTAL;
    }
    // With 100 passed in, one chunk of 40 read and 60 then left, the result is 200.
    return total + m_adaptor.GetRemainingLength();
}

} // namespace ODBC
} // namespace Tolva
