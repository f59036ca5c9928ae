// Converts the SQLPutData pieces of the current data-at-execution value from the bound C type to the parameter's.
#include "ODBC/QueryManager/PushedParamConverter.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/PushParamSource.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/Statement/Statement.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Each piece of a data-at-execution value is converted into the SqlData of the current source and
// handed to a ConversionTarget, so a delivery overwrites the one before. OnNewPushedParam comes
// first: it ends the previous value and, when the parameter changes, picks the conversion kind,
// the encodings and the capacity in bytes. PutData then runs once per piece, with the phase
// deciding whether a further piece is still allowed. OnConversionComplete finally checks that the
// stream converter holds no unfinished character. Errors carry the coordinates of the current
// value.
const tolva_signed_native PUSHED_DEFAULT_CHUNK_SIZE = 65532;

// Gives the bytes per unit of declared length: text lengths count code units, other lengths count
// bytes.
tolva_uint64 PushedWidthOf(const SqlTypeMetadata& in_metadata)
{
    return in_metadata.IsAnyCharacterType() ? EncodingInfo::GetNumBytesInCodeUnit(in_metadata.GetEncoding()) : 1;
}

} // namespace

PushedParamConverter::PushedParamConverter(Statement& in_statement, tolva_uint16 in_numParams)
    : m_statement(in_statement), m_paramValueConverter(in_statement), m_hasCurrent(false), m_coord{0, 0},
      m_skip(false), m_source(nullptr), m_kind(SINGLE_SHOT_CONVERTER), m_phase(PHASE_INITIAL), m_capacity(0),
      m_converted(0), m_lengthEncoding(ENC_US_ASCII), m_sourceEncoding(ENC_US_ASCII), m_streamConverter(nullptr),
      m_chunkSize(0)
{
    m_cData.resize(in_numParams);
    m_pushSources.resize(in_numParams);
    m_chunkSize = DSI::DSIDriverSingleton::GetMaxPushParamDataChunkSize();
    // The chunk size must be positive, since the copy loop advances by it and would never end at
    // 0.
    if (0 >= m_chunkSize)
    {
        m_chunkSize = PUSHED_DEFAULT_CHUNK_SIZE;
    }
}

PushedParamConverter::~PushedParamConverter() {}

// Parameter numbers start at 1. The list grows on demand, and a source stays tied to the
// descriptor record found at its first use.
PushParamSource& PushedParamConverter::GetPushSource(tolva_uint16 in_paramNum)
{
    if (m_pushSources.size() < in_paramNum)
    {
        m_pushSources.resize(in_paramNum);
    }
    std::unique_ptr<PushParamSource>& source = m_pushSources[in_paramNum - 1];
    if (!source)
    {
        ImplParamDescriptorRecord* record = m_statement.GetIPD()->FindRecord(static_cast<SQLSMALLINT>(in_paramNum));
        if (nullptr == record)
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("DescRecNotFound")));
        }
        source.reset(new PushParamSource(record));
    }
    return *source;
}

// Never returns. The row and parameter in the diagnostic come from m_coord, so that has to be set
// before anything here can be refused.
void PushedParamConverter::Refuse(DiagState in_state, const char* in_key, tolva_int32 in_component) const
{
    TOLVA_THROW(ErrorException(in_state, in_component, tolva_wstring(in_key),
                               static_cast<tolva_signed_native>(m_coord.ParameterSet), m_coord.ParameterNumber));
}

void PushedParamConverter::OnNewPushedParam(const PushedParamCoord& in_coord, const ParameterSets& in_sets,
                                            bool in_skip, DataParamSource& io_source)
{
    // Must be worked out before m_coord is overwritten below.
    const bool sameParameter = m_hasCurrent && (m_coord.ParameterNumber == in_coord.ParameterNumber);
    // The value before ends here, also when the same parameter goes on with
    // its next parameter set.
    OnConversionComplete();
    // If ending the previous value throws, control doesn't get here and the old coordinates and
    // phase stay in place.
    m_hasCurrent = true;
    m_coord = in_coord;
    m_skip = in_skip;
    m_phase = PHASE_INITIAL;
    m_converted = 0;
    m_source = &io_source;
    // The source can serve several parameter sets, so a default marked for an earlier one has to
    // be cleared.
    io_source.SetInputDefaultValue(false);
    const tolva_uint16 parameter = in_coord.ParameterNumber;
    AppDescriptorRecord* record = m_statement.GetCurrentAPD()->FindRecord(static_cast<SQLSMALLINT>(parameter));
    TOLVA_ASSERT_AS(nullptr != record, "APD record");
    const tolva_uint64 row = in_sets.MapDSIIParameterSetToApplicationParameterSetStrict(in_coord.ParameterSet);
    TOLVA_ASSERT_AS(0 != row, "row");
    // Set numbers leave out ignored rows: with row 2 ignored, set 2 is application row 3, and the
    // record must point at that row.
    record->SetOffset(row);
    // Kind, encodings, capacity and slot carry over from one set to the next; only the state of
    // the single value was renewed above.
    if (sameParameter)
    {
        return;
    }
    const SqlCTypeMetadata& cMetadata = *record->GetData().GetMetadata();
    const SqlTypeMetadata& sqlMetadata = *io_source.GetSqlData()->GetMetadata();
    const tolva_int16 cType = cMetadata.GetSqlCType();
    DSI::IConnection& connection = *m_statement.GetDSIStatement()->GetParentConnection();
    if (!connection.GetTypeConversionInfo().CanConvertCToSql(cType, sqlMetadata.GetSqlType()))
    {
        Refuse(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "DataConvNotSupported", ODBC_ERROR);
    }
    const bool cText = (SQL_C_CHAR == cType) || (SQL_C_WCHAR == cType);
    const bool sqlText = sqlMetadata.IsAnyCharacterType();
    const bool sqlBinary = sqlMetadata.IsBinaryType();
    // US-ASCII bytes read the same in an ASCII-compatible encoding such as UTF-8, so that pair can
    // be copied without re-encoding.
    const bool sameEncoding = (cMetadata.GetEncoding() == sqlMetadata.GetEncoding()) ||
                              ((ENC_US_ASCII == cMetadata.GetEncoding()) &&
                               EncodingInfo::IsAsciiCompatible(sqlMetadata.GetEncoding()));
    if (SQL_C_BINARY == cType)
    {
        // Binary C data goes byte for byte into a character or binary parameter, whatever the
        // encoding.
        m_kind = (sqlText || sqlBinary) ? STREAMING_COPIER : SINGLE_SHOT_CONVERTER;
    }
    else if ((cText || (SQL_C_DEFAULT == cType)) && sqlText)
    {
        m_kind = sameEncoding ? STREAMING_COPIER : STREAMING_STRING_CONVERTER;
    }
    else if (cText)
    {
        // Text for a binary parameter is read as hexadecimal digits, two to a byte, which is why
        // PutData cuts it at whole pairs.
        m_kind = sqlBinary ? STRING_TO_BINARY_CONVERTER : SINGLE_SHOT_CONVERTER;
    }
    else
    {
        m_kind = sqlBinary ? SINGLE_SHOT_CONVERTER_TO_CHAR_OR_BINARY : SINGLE_SHOT_CONVERTER;
    }
    m_lengthEncoding = (SQL_C_BINARY == cType) ? ENC_US_ASCII : sqlMetadata.GetEncoding();
    m_sourceEncoding = cMetadata.GetEncoding();
    // The other kinds get a null pointer, which also tells OnConversionComplete that there is
    // nothing to check.
    m_streamConverter = (STREAMING_STRING_CONVERTER == m_kind)
                            ? &StreamConverterFor(m_sourceEncoding, sqlMetadata.GetEncoding())
                            : nullptr;
    // These kinds receive data in the C encoding, so a terminator must be looked for in that one.
    // UTF-16 text measured as UTF-8 would end at the first zero byte, which for plain Latin
    // letters is within the first character.
    if ((STRING_TO_BINARY_CONVERTER == m_kind) || (STREAMING_STRING_CONVERTER == m_kind))
    {
        m_lengthEncoding = cMetadata.GetEncoding();
    }
    const tolva_uint64 width = PushedWidthOf(sqlMetadata);
    const tolva_uint64 length = sqlMetadata.GetLengthOrIntervalPrecision();
    // A length of 0 sets no practical limit, and neither does one whose size in bytes would
    // overflow.
    if ((0 == length) || (length > std::numeric_limits<tolva_uint64>::max() / width))
    {
        // This is the largest multiple of the width that fits: for width 2 it is 2^64 - 2.
        m_capacity = std::numeric_limits<tolva_uint64>::max() - width + 1;
    }
    else
    {
        // A length of 10 in UTF-16 allows 20 bytes.
        m_capacity = length * width;
    }
    if (m_cData.size() < parameter)
    {
        m_cData.resize(parameter);
    }
    std::unique_ptr<SqlCData>& slot = m_cData[parameter - 1];
    // The slot is separate from the descriptor's own data because its buffer is pointed at the
    // pushed pieces. It is rebuilt only when the C type changes.
    if (!slot || (slot->GetMetadata()->GetSqlCType() != cType))
    {
        slot.reset(new SqlCData(connection.GetSqlCTypeMetadataFactory(), cType));
    }
    SqlCTypeMetadata& slotMetadata = *slot->GetMetadata();
    // A reused slot may hold the attributes of an earlier binding, so they are copied each time
    // the parameter is set up.
    slotMetadata.SetEncoding(cMetadata.GetEncoding());
    slotMetadata.SetPrecision(cMetadata.GetPrecision());
    slotMetadata.SetScale(cMetadata.GetScale());
    slotMetadata.SetLengthOrIntervalPrecision(cMetadata.GetLengthOrIntervalPrecision());
    m_paramValueConverter.Reset();
}

IWStreamConverter& PushedParamConverter::StreamConverterFor(EncodingType in_source, EncodingType in_target)
{
    const std::pair<EncodingType, EncodingType> key(in_source, in_target);
    IWStreamConverter* converter = m_streamConverters.Find(key);
    if (nullptr == converter)
    {
        // Detach gives up the factory's smart pointer, leaving the map to hold the converter for
        // later parameters with the same pair of encodings.
        converter = Platform::GetPlatform()
                        ->GetWStreamConverterFactory()
                        ->MakeNewWStreamConverter(in_source, in_target, false)
                        .Detach();
        m_streamConverters.Insert(key, converter);
    }
    // A cached converter may have served another parameter, so its state is dropped before it is
    // used again.
    converter->ReInitialize();
    return *converter;
}

void PushedParamConverter::OnConversionComplete()
{
    // Only re-encoding keeps input between pieces; the other kinds finish each piece as it comes.
    if (!m_hasCurrent || (STREAMING_STRING_CONVERTER != m_kind) || (nullptr == m_streamConverter))
    {
        return;
    }
    // Every whole character went out with its piece; what is held now is
    // the start of a character the value never finished.
    const bool cut = m_streamConverter->HasUnflushedData();
    // HasUnflushedData has to be read before this call discards the held bytes, and the reset
    // comes before the throw so that the next value doesn't inherit them.
    m_streamConverter->ReInitialize();
    if (cut)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("FlushFailed")));
    }
}

// The count runs over all pieces of one value. With a capacity of 20, pieces of 12 and 8 bytes
// pass, and one more byte is refused.
void PushedParamConverter::AddConvertedBytes(tolva_uint64 in_bytes)
{
    m_converted += in_bytes;
    if (m_converted > m_capacity)
    {
        Refuse(DIAG_STR_RIGHT_TRUNC_ERR, "StrRightTruncErr", SUPPORT_ERROR);
    }
}

void PushedParamConverter::Deliver(ConversionTarget& io_target)
{
    // A skipped value is still converted and measured, so it can raise the same errors; just the
    // hand-over is left out here.
    if (!m_skip)
    {
        io_target.Process(m_source->GetSqlData());
    }
}

bool PushedParamConverter::CanonicalizeLength(const void* in_data, SQLLEN& io_length, ConversionTarget& io_target)
{
    SqlData& value = *m_source->GetSqlData();
    // A null pointer with length 0 counts as NULL, while a real pointer with length 0 is an empty
    // value.
    if ((SQL_NULL_DATA == io_length) || ((nullptr == in_data) && (0 == io_length)))
    {
        value.SetNull(true);
        Deliver(io_target);
        return true;
    }
    if (nullptr == in_data)
    {
        ParamValueConverter::ThrowInvalidUseOfNullPointerException(
            static_cast<tolva_signed_native>(m_coord.ParameterSet), m_coord.ParameterNumber);
    }
    // SQL_NTS is itself negative, so it has to be dealt with before the test for negative lengths.
    if (SQL_NTS == io_length)
    {
        io_length = EncodingInfo::GetNullTerminatedStringLength(in_data, m_lengthEncoding);
    }
    else if (0 > io_length)
    {
        Refuse(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen", ODBC_ERROR);
    }
    // The same SqlData may have held a NULL for an earlier value.
    value.SetNull(false);
    return false;
}

void PushedParamConverter::ConvertAtOnce(const void* in_data, SQLLEN in_length, ConversionTarget& io_target)
{
    SqlCData& slot = *m_cData[m_coord.ParameterNumber - 1];
    // The slot borrows the caller's buffer without copying it, so it is meaningful only during
    // this call.
    slot.SetBuffer(const_cast<void*>(in_data));
    slot.SetOffset(0);
    slot.SetNull(false);
    SQLLEN length = in_length;
    // Unlike in the streaming kinds, the length arrives here as the application gave it, so
    // SQL_NTS and SQL_NULL_DATA are left to the converter.
    m_paramValueConverter.ConvertInputParamValue(&length, &length, slot,
                                                 static_cast<tolva_signed_native>(m_coord.ParameterSet),
                                                 m_coord.ParameterNumber, *m_source);
    Deliver(io_target);
    SqlData& value = *m_source->GetSqlData();
    if ((SINGLE_SHOT_CONVERTER_TO_CHAR_OR_BINARY == m_kind) && !value.IsNull() && (value.GetLength() > m_capacity))
    {
        Refuse(DIAG_STR_RIGHT_TRUNC_ERR, "StrRightTruncErr", SUPPORT_ERROR);
    }
}

void PushedParamConverter::ReEncode(const void* in_data, SQLLEN in_length, ConversionTarget& io_target)
{
    SqlData& value = *m_source->GetSqlData();
    const tolva_size_t most = EncodingInfo::GetMaxBytesAfterConversion(static_cast<tolva_size_t>(in_length) + 1,
                                                                       m_sourceEncoding,
                                                                       value.GetMetadata()->GetEncoding());
    // The buffer takes the worst-case size of the converted piece, capped at the chunk size;
    // longer output goes round the loop several times.
    const tolva_signed_native room =
        static_cast<tolva_signed_native>(std::min<tolva_size_t>(most, static_cast<tolva_size_t>(m_chunkSize)));
    IWStreamConverter& converter = *m_streamConverter;
    converter.SetSource(in_data, static_cast<tolva_signed_native>(in_length));
    while (converter.HasTargetDataLeft())
    {
        // Grows the value's buffer to the chunk before the converter writes.
        value.SetLength(static_cast<tolva_uint32>(room));
        converter.SetTarget(value.GetBuffer(), room);
        const tolva_int32 written = converter.Convert(false);
        // A negative result is no byte count, so the amount produced is asked from the converter.
        const tolva_signed_native produced = (0 > written) ? converter.GetBytesWritten() : written;
        if (0 == produced)
        {
            // Only the start of a character is left; it waits for the next piece.
            break;
        }
        // Cuts the length back from the room offered to the bytes really written, so the target
        // doesn't receive the unused rest.
        value.SetLength(static_cast<tolva_uint32>(produced));
        Deliver(io_target);
        AddConvertedBytes(static_cast<tolva_uint64>(produced));
    }
}

void PushedParamConverter::PutData(const void* in_data, SQLLEN in_length, ConversionTarget& io_target)
{
    TOLVA_ASSERT_AS(m_hasCurrent, "current value");
    const bool singleShot = (SINGLE_SHOT_CONVERTER == m_kind) || (SINGLE_SHOT_CONVERTER_TO_CHAR_OR_BINARY == m_kind);
    if (singleShot)
    {
        if (PHASE_INITIAL != m_phase)
        {
            Refuse(DIAG_NON_CHAR_NON_BINARY_SENT_IN_PIECES, "SendNonCharBinaryConcatData", ODBC_ERROR);
        }
        // Set before the conversion, so a second piece is refused even if this one throws.
        m_phase = PHASE_COMPLETE;
        if (SQL_DEFAULT_PARAM == in_length)
        {
            m_source->SetInputDefaultValue(true);
            io_target.Process(nullptr);
            return;
        }
        ConvertAtOnce(in_data, in_length, io_target);
        return;
    }
    if (PHASE_COMPLETE == m_phase)
    {
        Refuse(DIAG_NULL_CONCAT, "SendConcatDataForDefaultOrNullParam", ODBC_ERROR);
    }
    if (PHASE_RECEIVING == m_phase)
    {
        // NULL and default can only be the whole value. Once data has come, a null pointer is
        // refused too, even with length 0.
        if ((nullptr == in_data) || (SQL_NULL_DATA == in_length) || (SQL_DEFAULT_PARAM == in_length))
        {
            Refuse(DIAG_NULL_CONCAT, "SendConcatDataForDefaultOrNullParam", ODBC_ERROR);
        }
    }
    else if (SQL_DEFAULT_PARAM == in_length)
    {
        m_phase = PHASE_COMPLETE;
        m_source->SetInputDefaultValue(true);
        io_target.Process(nullptr);
        return;
    }
    // A copy, because CanonicalizeLength replaces SQL_NTS with the measured length.
    SQLLEN length = in_length;
    if (CanonicalizeLength(in_data, length, io_target))
    {
        m_phase = PHASE_COMPLETE;
        return;
    }
    // Reached only with a valid length; a refused first piece leaves the phase at initial.
    m_phase = PHASE_RECEIVING;
    const tolva_byte* bytes = static_cast<const tolva_byte*>(in_data);
    SqlData& value = *m_source->GetSqlData();
    switch (m_kind)
    {
    case STREAMING_COPIER:
        for (SQLLEN offset = 0; offset < length;)
        {
            // With a chunk size of 65532, a piece of 100000 bytes goes out as 65532 and then
            // 34468.
            const SQLLEN chunk = std::min<SQLLEN>(length - offset, m_chunkSize);
            value.SetLength(static_cast<tolva_uint32>(chunk));
            std::memcpy(value.GetBuffer(), bytes + offset, static_cast<size_t>(chunk));
            Deliver(io_target);
            AddConvertedBytes(static_cast<tolva_uint64>(chunk));
            offset += chunk;
        }
        break;
    case STRING_TO_BINARY_CONVERTER:
    {
        const SQLLEN factor = 2 * std::max<SQLLEN>(1, EncodingInfo::GetNumBytesInCodeUnit(m_sourceEncoding));
        // Rounds the chunk down to whole digit pairs. In UTF-16 a pair takes 4 bytes, so a chunk
        // of 1001 becomes 1000, and a chunk of 3 is raised to 4 so that the loop still advances.
        const SQLLEN step = std::max<SQLLEN>(factor, (m_chunkSize / factor) * factor);
        for (SQLLEN offset = 0; offset < length;)
        {
            const SQLLEN piece = std::min<SQLLEN>(length - offset, step);
            SqlCData& slot = *m_cData[m_coord.ParameterNumber - 1];
            slot.SetBuffer(const_cast<tolva_byte*>(bytes + offset));
            slot.SetOffset(0);
            // The converter gets a pointer to this copy, so the offset can advance by the
            // untouched piece size.
            SQLLEN pieceLength = piece;
            m_paramValueConverter.ConvertInputParamValue(&pieceLength, &pieceLength, slot,
                                                         static_cast<tolva_signed_native>(m_coord.ParameterSet),
                                                         m_coord.ParameterNumber, *m_source);
            Deliver(io_target);
            // Counts the bytes produced, not the digits read, because the capacity is that of the
            // binary parameter.
            AddConvertedBytes(value.GetLength());
            offset += piece;
        }
        break;
    }
    case STREAMING_STRING_CONVERTER: ReEncode(in_data, length, io_target); break;
    default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(m_kind));
    }
}

} // namespace ODBC
} // namespace Tolva
