// Moves binary data, or character data into a binary buffer, chunk by chunk through a SQL-to-C converter.
#include "ODBC/DataProcessing/OutputDataAnsiBinaryStrategy.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/UnalignedAccess.h"
#include "tools/tools.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Gives one value to the application in parts, each Convert call going on where the last one
// stopped. The constructor settles the path: a binary source into a character target goes through
// ConvertHex, everything else through ConvertBytes. ConvertBytes keeps what did not fit as
// m_pending, the tail of the adaptor's last chunk, while ConvertHex keeps no text and moves
// m_sourceOffset only past bytes whose digits were written. ChildReInitialize has to run before
// the same object serves another value.
OutputDataAnsiBinaryStrategy::OutputDataAnsiBinaryStrategy(OutputDataMultipartConverter& in_converter,
                                                           tolva_int16 in_cType)
    : OutputDataMultipartStrategy(in_converter, in_cType, true), m_sqlToCCapacity(-1),
      m_window(in_converter.GetConnection().GetSqlCTypeMetadataFactory(), in_cType),
      m_isHex(((SQL_C_CHAR == in_cType) || (SQL_C_WCHAR == in_cType)) &&
              in_converter.GetAdaptor().GetMetadata().IsBinaryType()),
      m_codeUnit(1), m_pending(0), m_moreInSource(true)
{
    // Lengths here are in bytes, so each digit and the terminator count as one code unit of the
    // driver manager's encoding: with 2-byte units a source byte takes 4 bytes of text.
    if (SQL_C_WCHAR == in_cType)
    {
        m_codeUnit = EncodingInfo::GetNumBytesInCodeUnit(tolva_wstring::GetDriverManagerEncoding());
    }
}

OutputDataAnsiBinaryStrategy::~OutputDataAnsiBinaryStrategy() {}

void OutputDataAnsiBinaryStrategy::ChildReInitialize()
{
    // A count left over from the previous value would be read from the tail of a chunk that
    // belongs to another one.
    m_pending = 0;
    m_moreInSource = true;
}

tolva_int64 OutputDataAnsiBinaryStrategy::GetSourceLimit(tolva_int64 in_targetLength) const
{
    // A target with room for the terminator at most takes no source byte. ConvertHex still makes
    // one request with this limit of 0, which is how it learns of a NULL.
    if (in_targetLength <= m_codeUnit)
    {
        return 0;
    }
    // One code unit is set aside for the terminator and the division rounds down, so the two
    // digits of a byte stay in one part: 10 bytes with 1-byte units give (10 - 1) / 2 = 4 source
    // bytes, or 8 digits.
    return (in_targetLength - m_codeUnit) / (2 * m_codeUnit);
}

int OutputDataAnsiBinaryStrategy::Convert(SQLLEN* io_length, SQLLEN* io_indicator)
{
    return m_isHex ? ConvertHex(io_length, io_indicator) : ConvertBytes(io_length, io_indicator);
}

int OutputDataAnsiBinaryStrategy::ConvertBytes(SQLLEN* io_length, SQLLEN* io_indicator)
{
    tolva_byte* target = static_cast<tolva_byte*>(m_target->GetBufferAtOffset());
    // A negative octet length counts as no room.
    const tolva_int64 room = std::max<tolva_signed_native>(0, m_target->GetMetadata()->GetOctetLength());
    // At least a few bytes per request: a source may give whole characters
    // only, and none at all when asked for fewer bytes than the next one has.
    const tolva_int64 chunk = std::max<tolva_int32>(16, DSI::DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
    m_target->SetNull(false);
    tolva_int64 copied = 0;
    // The tail is read from the adaptor's current chunk, so it must go out before GetData is
    // called again. If some of it still does not fit, the room is used up and the loop below does
    // not run.
    if (0 != m_pending)
    {
        SqlData* data = m_adaptor.GetSqlData();
        const tolva_uint32 take = static_cast<tolva_uint32>(std::min<tolva_int64>(room, m_pending));
        if (0 != take)
        {
            std::memcpy(target, static_cast<const tolva_byte*>(data->GetBuffer()) + (data->GetLength() - m_pending),
                        take);
        }
        m_pending -= take;
        copied = take;
    }
    // The first part retrieves even into an empty buffer: a NULL is told
    // there, and the bytes wait.
    bool first = (0 == m_sourceOffset) && m_moreInSource && (0 == m_pending);
    while (m_moreInSource && ((copied < room) || first))
    {
        // With room for 10 bytes and nothing copied this asks for 16. If 16 come, 10 are copied
        // and 6 stay pending; the next part starts with those 6 and retrieves from offset 16.
        const tolva_int64 ask = std::min(std::max<tolva_int64>(room - copied, 16), chunk);
        SqlData* data = m_adaptor.GetData(m_sourceOffset, static_cast<tolva_signed_native>(ask));
        if (data->IsNull())
        {
            const int outcome = OnNullChunk(io_indicator);
            // Only a NULL that was delivered ends the value. After any other outcome the flag
            // stays set, so a further call retrieves again and meets the NULL once more.
            m_moreInSource = m_moreInSource && (CONVERTER_OUTPUT_DONE != outcome);
            return outcome;
        }
        first = false;
        const tolva_uint32 got = data->GetLength();
        m_sourceOffset += got;
        m_moreInSource = m_adaptor.HasDataRemaining();
        // Neither the offset nor the copied count would move, so the loop would ask for the same
        // bytes forever.
        if ((0 == got) && m_moreInSource)
        {
            TR4CE(1, "DSII returned no data, and claimed there was more. MaxSize=%zu", static_cast<size_t>(ask));
            TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidSrcData")));
        }
        const tolva_uint32 take = static_cast<tolva_uint32>(std::min<tolva_int64>(room - copied, got));
        if (0 != take)
        {
            std::memcpy(target + copied, data->GetBuffer(), take);
        }
        m_pending = got - take;
        copied += take;
    }
    m_moreData = (0 != m_pending) || m_moreInSource;
    m_target->SetConvertedLength(static_cast<tolva_signed_native>(copied));
    if (nullptr != io_indicator)
    {
        // Stored before the length: where both pointers name the same variable, the length must be
        // what remains.
        Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
    }
    if (nullptr != io_length)
    {
        // The pending bytes have already been taken from the adaptor, so they are counted here
        // along with the copied ones before the remaining length is added.
        const tolva_int64 total = m_moreData ? AddRemainingLength(copied + m_pending, false) : copied;
        Support::StoreUnaligned(io_length, static_cast<SQLLEN>(total));
    }
    return m_moreData ? CONVERTER_OUTPUT_TRUNCATED : CONVERTER_OUTPUT_DONE;
}

int OutputDataAnsiBinaryStrategy::ConvertHex(SQLLEN* io_length, SQLLEN* io_indicator)
{
    const tolva_int64 targetLength = std::max<tolva_signed_native>(0, m_target->GetMetadata()->GetOctetLength());
    const tolva_int64 limit = GetSourceLimit(targetLength);
    const tolva_int64 divisor = 2 * m_codeUnit;
    const tolva_int64 chunk = std::max<tolva_int32>(1, DSI::DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
    if (m_window.GetMetadata()->GetSqlCType() != m_target->GetMetadata()->GetSqlCType())
    {
        m_window.SetSqlCType(m_target->GetMetadata()->GetSqlCType());
    }
    m_target->SetNull(false);
    DSI::IConnection& connection = m_converter.GetConnection();
    tolva_int64 written = 0;
    tolva_int64 requested = 0;
    // Bytes of the value that were given but did not fit: a source that
    // hands over its whole value (an output parameter) whatever was asked.
    tolva_int64 unwritten = 0;
    // The body runs at least once, even with a limit of 0, so a NULL or an empty value is
    // recognised in a buffer too small for any digit.
    do
    {
        SqlData* data =
            m_adaptor.GetData(m_sourceOffset, static_cast<tolva_signed_native>(std::min(limit - requested, chunk)));
        if (data->IsNull())
        {
            return OnNullChunk(io_indicator);
        }
        requested += data->GetLength();
        // The window is the unused rest of the target: each chunk's text starts where the previous
        // one ended, over the terminator position of that text.
        m_window.SetBuffer(static_cast<tolva_byte*>(m_target->GetBufferAtOffset()) + written);
        m_window.GetMetadata()->SetOctetLength(static_cast<tolva_signed_native>(targetLength - written));
        m_window.SetLength(static_cast<tolva_signed_native>(targetLength - written));
        m_window.SetOffset(0);
        m_window.SetConvertedLength(0);
        m_window.SetNull(false);
        // A converter takes the room of its target when it is made.
        const tolva_int64 room = targetLength - written;
        // A second chunk has less room than the first and gets a new converter. The old one is
        // reused when the room is equal, as when every part is a single chunk into a buffer of the
        // same size.
        if (m_sqlToC.IsNull() || (room != m_sqlToCCapacity))
        {
            m_sqlToC = connection.GetSqlConverterFactory().CreateNewSqlToCConverter(*data, m_window,
                                                                                  m_converter.GetDiagManager());
            m_sqlToCCapacity = room;
        }
        AutoPtr<ConversionResult> result(m_sqlToC->Convert(*data, m_window));
        const tolva_int64 given = data->GetLength() * divisor;
        tolva_int64 produced = std::min<tolva_int64>(m_window.GetConvertedLength(), given);
        const bool cut = !result.IsNull() && (CONV_STRING_TRUNCATION == result->conversionState);
        if (cut)
        {
            // Rounds down to whole source bytes. With 2-byte units and 21 bytes of room, (21 - 2)
            // / 4 * 4 = 16 bytes of text count as written; 8 source bytes would give 32, so 16 are
            // unwritten.
            const tolva_int64 fits = std::max<tolva_int64>(0, room - m_codeUnit) / divisor * divisor;
            produced = std::min(produced, fits);
            unwritten = given - produced;
        }
        written += produced;
        // Advances by the bytes written, not by the bytes given, so the next part requests again
        // whatever was cut.
        m_sourceOffset += static_cast<tolva_uint64>(produced / divisor);
        m_moreData = m_adaptor.HasDataRemaining() || (0 != unwritten);
        // A cut here is reported by the caller through the outcome.
        if (!result.IsNull() && (CONV_STRING_TRUNCATION != result->conversionState))
        {
            result->Check(*m_converter.GetDiagManager(), 0, 0, true);
        }
        // An empty chunk adds nothing to the requested count, so the loop condition alone might
        // not end the loop.
        if (0 == data->GetLength())
        {
            break;
        }
    } while (m_moreData && (0 == unwritten) && (requested < limit));
    m_target->SetConvertedLength(static_cast<tolva_signed_native>(written));
    if (nullptr != io_indicator)
    {
        Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
    }
    const int outcome = m_moreData ? CONVERTER_OUTPUT_TRUNCATED : CONVERTER_OUTPUT_DONE;
    if (nullptr == io_length)
    {
        return outcome;
    }
    tolva_int64 total = written;
    if (m_moreData)
    {
        total += unwritten;
        // The rest is in source bytes and has to be scaled to text: 8 written and 5 source bytes
        // left make 8 + 5 * 2 = 18 with 1-byte units. The limit is tested by division, before the
        // multiplication could overflow.
        const tolva_int64 rest = AddRemainingLength(0, false);
        if ((SQL_NO_TOTAL == rest) || (rest > (std::numeric_limits<tolva_int64>::max() - total) / divisor))
        {
            total = SQL_NO_TOTAL;
        }
        else
        {
            total += rest * divisor;
        }
    }
    Support::StoreUnaligned(io_length, static_cast<SQLLEN>(total));
    return outcome;
}

} // namespace ODBC
} // namespace Tolva
