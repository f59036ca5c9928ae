// Moves character data into another encoding through a stream converter, chunk by chunk.
#include "ODBC/DataProcessing/OutputDataWStreamStrategy.h"

#include "DSI/DSIDriverSingleton.h"
#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/UnalignedAccess.h"

#include <algorithm>
#include <limits>
#include <sqlext.h>
#include <vector>

namespace Tolva {
namespace ODBC {

// Re-encodes a character value by feeding source chunks to a stream converter that writes straight
// into the application's buffer. Convert drains the converter first and fetches from the adaptor
// only when nothing waits there, so output held back from one part opens the next. When a part is
// cut, CalculateLengthToEnd runs the rest through a scratch buffer, because source bytes do not
// tell the converted length. The converter and the source offset both belong to the current value,
// so Reset has to come before another one, and a target must be set before Convert.
OutputDataWStreamStrategy::OutputDataWStreamStrategy(OutputDataMultipartConverter& in_converter, tolva_int16 in_cType,
                                                     EncodingType in_targetEncoding)
    : OutputDataMultipartStrategy(in_converter, in_cType, true),
      m_chunkSize(std::max<tolva_int32>(16, DSI::DSIDriverSingleton::GetMaxRetrieveDataChunkSize())),
      m_sourceEncoding(in_converter.GetAdaptor().GetMetadata().GetEncoding()), m_targetEncoding(in_targetEncoding)
{
    // Text targets get a terminator; SQL_C_BINARY gets the encoded bytes alone.
    const bool terminate = (SQL_C_CHAR == in_cType) || (SQL_C_WCHAR == in_cType);
    m_streamConverter = Platform::GetPlatform()->GetWStreamConverterFactory()->MakeNewWStreamConverter(
        m_sourceEncoding, m_targetEncoding, terminate);
}

OutputDataWStreamStrategy::~OutputDataWStreamStrategy() {}

void OutputDataWStreamStrategy::ChildReInitialize()
{
    m_streamConverter->ReInitialize();
}

int OutputDataWStreamStrategy::Convert(SQLLEN* io_length, SQLLEN* io_indicator)
{
    // The target may still carry the null flag that OnNullChunk set for an earlier value.
    m_target->SetNull(false);
    // A negative capacity is treated as 0, so the converter is not given a negative size.
    m_streamConverter->SetTarget(m_target->GetBufferAtOffset(),
                                 std::max<tolva_signed_native>(0, m_target->GetMetadata()->GetOctetLength()));
    // Stored before any length: ODBC lets both pointers name the same place, and the length must
    // then win. OnNullChunk deals with the indicator again if the value is null.
    if (nullptr != io_indicator)
    {
        Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
    }
    bool final = false;
    while (true)
    {
        if (final || m_streamConverter->HasTargetDataLeft())
        {
            const tolva_int32 written = m_streamConverter->Convert(final);
            // The converter wants more source before it can finish this part. The loop goes round
            // and fetches a chunk once nothing waits in the converter.
            if ((-1 == written) && !final)
            {
                continue;
            }
            // On the final call -1 means that nothing was written, so it counts as 0 bytes.
            const tolva_int64 done = std::max<tolva_int32>(0, written);
            m_target->SetConvertedLength(static_cast<tolva_signed_native>(done));
            // An unknown remaining length (SQL_NO_TOTAL) also counts as data remaining, so such a
            // part is reported as cut.
            if (m_adaptor.HasDataRemaining() || m_streamConverter->HasTargetDataLeft())
            {
                m_moreData = true;
                if (nullptr != io_length)
                {
                    // The length covers this part and what follows it, not the parts returned
                    // before: 10 bytes written with 25 converted bytes to come give 35. It is
                    // worked out only when the caller wants it, as it may read ahead.
                    Support::StoreUnaligned(io_length, static_cast<SQLLEN>(CalculateLengthToEnd(done)));
                }
                return CONVERTER_OUTPUT_TRUNCATED;
            }
            // The source is used up but the converter still holds something back; one more pass
            // with final set brings it out.
            if (!final && m_streamConverter->HasUnflushedData())
            {
                final = true;
                continue;
            }
            m_moreData = false;
            if (nullptr != io_length)
            {
                Support::StoreUnaligned(io_length, static_cast<SQLLEN>(done));
            }
            return CONVERTER_OUTPUT_DONE;
        }
        // Assumes the end of the value until a chunk arrives and clears the flag. If none does,
        // the next pass is the flushing one.
        final = true;
        if (m_adaptor.HasDataRemaining())
        {
            SqlData* data = m_adaptor.GetData(m_sourceOffset, m_chunkSize);
            if (data->IsNull())
            {
                return OnNullChunk(io_indicator);
            }
            // Counts source bytes, not converted ones, because the adaptor is asked by source
            // offset.
            m_sourceOffset += data->GetLength();
            m_streamConverter->SetSource(data->GetBuffer(), data->GetLength());
            final = false;
        }
    }
}

tolva_int64 OutputDataWStreamStrategy::CalculateLengthToEnd(tolva_int64 in_written)
{
    // Counting uses up the output waiting in the converter, so a value that is to go on in further
    // parts must have read-ahead off.
    if (!m_readAhead)
    {
        return SQL_NO_TOTAL;
    }
    const tolva_int64 maxTotal = std::numeric_limits<tolva_int64>::max();
    tolva_int64 total = in_written;
    // The budget limits source bytes read, not converted bytes counted.
    tolva_int64 budget = DSI::DSIDriverSingleton::GetMaxExtraRetrieveDataChunkSize();
    tolva_uint64 readAhead = 0;
    // The output written here is only counted; each call overwrites the last.
    std::vector<tolva_byte> scratch(8096);
    while (true)
    {
        if (m_streamConverter->HasTargetDataLeft())
        {
            m_streamConverter->SetTarget(&scratch[0], static_cast<tolva_signed_native>(scratch.size()));
            tolva_int32 produced = m_streamConverter->Convert(false);
            if (-1 == produced)
            {
                // With source left, -1 becomes 0 and control falls through to the next read.
                // Without it, the final call brings out the tail and ends the count.
                if (m_adaptor.HasDataRemaining())
                {
                    // The converter wants more source: read on below.
                    produced = 0;
                }
                else
                {
                    produced = std::max<tolva_int32>(0, m_streamConverter->Convert(true));
                    return (maxTotal - total < produced) ? SQL_NO_TOTAL : total + produced;
                }
            }
            if (maxTotal - total < produced)
            {
                return SQL_NO_TOTAL;
            }
            total += produced;
            // More output may be waiting after a full scratch buffer, so drain the converter again
            // before reading.
            if (0 != produced)
            {
                continue;
            }
        }
        if (!m_adaptor.HasDataRemaining())
        {
            m_streamConverter->SetTarget(&scratch[0], static_cast<tolva_signed_native>(scratch.size()));
            const tolva_int32 produced = std::max<tolva_int32>(0, m_streamConverter->Convert(true));
            return (maxTotal - total < produced) ? SQL_NO_TOTAL : total + produced;
        }
        if (0 >= budget)
        {
            return SQL_NO_TOTAL;
        }
        // The read-ahead is added to the offset without changing m_sourceOffset. With a chunk size
        // of 4096 and a budget of 10000, full chunks are asked for as 4096, 4096 and 1808, and
        // after that the length is given up as unknown.
        SqlData* data = m_adaptor.GetData(m_sourceOffset + readAhead,
                                          static_cast<tolva_signed_native>(std::min<tolva_int64>(m_chunkSize, budget)));
        if (data->IsNull())
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidSrcData")));
        }
        // No progress was made, so the loop would otherwise risk asking for the same offset
        // without end.
        if (0 == data->GetLength())
        {
            return SQL_NO_TOTAL;
        }
        readAhead += data->GetLength();
        budget -= data->GetLength();
        m_streamConverter->SetSource(data->GetBuffer(), data->GetLength());
    }
}

} // namespace ODBC
} // namespace Tolva
