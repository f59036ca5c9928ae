// CAST, CONVERT and the conversions the materializer inserts, through the SQL-to-SQL converters.
#include "VAZAziruz/ETree/Value/ETConvert.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IConnection.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/ETTextCut.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Whether the converted value of the operand is the same on every read: a
// literal, or the negation of one.
bool IsConstantOperand(ETValueExpr& in_operand)
{
    if (ET_NODE_LITERAL == in_operand.GetNodeType())
    {
        return true;
    }
    // One level of negation is looked through, so -5 counts as constant and -(-5) does not.
    // Missing a constant costs a repeated conversion; a wrong yes would serve the first row's
    // value for later rows.
    if ((ET_NODE_UNARY_ARITHMETIC == in_operand.GetNodeType()) && (0 < in_operand.GetChildCount()))
    {
        ETNode* negated = in_operand.GetChild(0);
        return (nullptr != negated) && (ET_NODE_LITERAL == negated->GetNodeType());
    }
    return false;
}

// The room read at a time while a restarted stream skips what the consumer has.
const tolva_signed_native ET_CONVERT_SKIP_PIECE = 4096;

} // namespace

// The base class is constructed first, so m_operand can already be examined in the initializers.
// Whether values are cached is settled here once. The invalid encodings stand until
// UseStreamConverter records the pair it builds for.
ETConvert::ETConvert(SqlTypeMetadata& in_sourceMetadata, SharedPtr<ETValueExpr> in_operand,
                     SqlTypeMetadata& in_targetMetadata, IWarningListener& in_warningListener,
                     IConnection& in_connection)
    : ETUnaryValueExpr(in_operand), m_sourceMetadata(in_sourceMetadata), m_operandRequest(&in_sourceMetadata, false),
      m_warningListener(in_warningListener), m_targetMetadata(in_targetMetadata),
      m_isCacheEnabled(IsConstantOperand(*m_operand)), m_streamSourceEncoding(ENC_INVALID),
      m_streamTargetEncoding(ENC_INVALID), m_streamedLength(0), m_connection(in_connection)
{
    m_operandRequest.SetMaxSize(RETRIEVE_ALL_DATA);
}

ETConvert::~ETConvert()
{
}

void ETConvert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitConvert(this);
}

// Created on first use and kept for later calls. RetrieveData does not write here: its values go
// to the consumer's holder or to m_wholeTarget.
SqlData* ETConvert::GetSqlData()
{
    if (m_targetSqlData.IsNull())
    {
        m_targetSqlData = m_connection.GetSqlDataFactory().CreateNewSqlData(m_targetMetadata);
    }
    return m_targetSqlData.Get();
}

// Runs the opposite way to OutputConverter: from a holder of the target type to the operand's
// source type.
ISqlToSqlConverter* ETConvert::GetInputConverter()
{
    if (m_inputConverter.IsNull())
    {
        m_inputConverter = m_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(
            *GetSqlData(), *m_operandRequest.GetSqlData(), &m_warningListener);
    }
    return m_inputConverter.Get();
}

// The converter is built for the first target it meets and reused afterwards, so the targets
// passed to one node must share a type. The holder to fill is still named at each conversion.
ISqlToSqlConverter& ETConvert::OutputConverter(SqlData& in_target)
{
    if (m_outputConverter.IsNull())
    {
        m_outputConverter = m_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(
            *m_operandRequest.GetSqlData(), in_target, &m_warningListener);
    }
    return *m_outputConverter;
}

// With m_dropsFraction set, losing a fraction, such as 3.7 becoming 3, is expected and goes
// unreported. Other results are passed on.
void ETConvert::Report(const ConversionResult* in_result)
{
    if ((nullptr != in_result) && !(m_dropsFraction && (CONV_FRAC_TRUNCATION == in_result->conversionState)))
    {
        ConversionUtilities::CheckConversionResultUnsafe(&m_warningListener, in_result, 0, 0);
    }
}

// Chooses the path. A constant operand goes through the cache. Text or bytes read into text or
// bytes with a positive size limit are streamed. Other sources with a text or byte target, such as
// a number read as text, go to RetrievePiece when an offset or limit is given. What remains is
// converted straight into the consumer's holder.
bool ETConvert::RetrieveData(ETDataRequest& io_request)
{
    SqlData* target = io_request.GetSqlData();
    TOLVA_ASSERT(target);
    if (m_isCacheEnabled)
    {
        if (!m_cacheInfo.m_isFilled)
        {
            FillCache(*target);
        }
        return RetrieveFromCache(io_request);
    }
    SqlData* source = m_operandRequest.GetSqlData();
    const bool piecewiseTarget = target->GetMetadata()->IsCharacterOrBinaryType();
    if (piecewiseTarget && m_sourceMetadata.IsCharacterOrBinaryType() && (0 < io_request.GetMaxSize()))
    {
        return RetrieveStreamed(io_request);
    }
    // The streamed path clears the source itself in StartStream; the two paths below rely on this.
    source->SetNull(false);
    source->SetLength(0);
    if (piecewiseTarget && ((0 != io_request.GetOffset()) || (RETRIEVE_ALL_DATA != io_request.GetMaxSize())))
    {
        return RetrievePiece(io_request);
    }
    // A text or byte target arrives here with offset 0, since other offsets were sent to
    // RetrievePiece. For a fixed-width target the offset is handed on to the operand.
    return Convert(*target, io_request.GetOffset());
}

// Sets offset and size on each call, because the operand request is shared with the streamed path.
// The conversion result is returned and not reported, which lets FillCache keep it and have it
// reported on later reads.
AutoPtr<ConversionResult> ETConvert::ConvertWhole(SqlData& io_target, tolva_signed_native in_offset,
                                                  bool& out_hasMoreData)
{
    m_operandRequest.SetOffset(in_offset);
    m_operandRequest.SetMaxSize(RETRIEVE_ALL_DATA);
    out_hasMoreData = m_operand->RetrieveData(m_operandRequest);
    AutoPtr<ConversionResult> result(OutputConverter(io_target).Convert(*m_operandRequest.GetSqlData(), io_target));
    // The cut shortens the converted value in its holder: seven characters for a declared length
    // of 5 leave five. Binary values are counted in bytes, text in characters of the holder's
    // encoding.
    if (m_cutsToLength && !io_target.IsNull() && io_target.GetMetadata()->IsCharacterOrBinaryType())
    {
        tolva_signed_native length = io_target.GetLength();
        if (io_target.GetMetadata()->IsBinaryType())
        {
            CutBytes(length);
        }
        else
        {
            CutText(io_target.GetBuffer(), length, io_target.GetMetadata()->GetEncoding());
        }
        if (length < static_cast<tolva_signed_native>(io_target.GetLength()))
        {
            io_target.SetLength(static_cast<tolva_uint32>(length));
        }
    }
    return result;
}

bool ETConvert::Convert(SqlData& io_target, tolva_signed_native in_offset)
{
    bool hasMoreData = false;
    AutoPtr<ConversionResult> result(ConvertWhole(io_target, in_offset, hasMoreData));
    Report(result.Get());
    m_streamedLength += io_target.GetLength();
    return hasMoreData;
}

// The holder takes the type of the first target and is reused, so bytes obtained from it last
// until the next conversion into it.
SqlData& ETConvert::WholeTarget(SqlData& in_target)
{
    if (m_wholeTarget.IsNull())
    {
        m_wholeTarget = m_connection.GetSqlDataFactory().CreateNewSqlData(*in_target.GetMetadata());
    }
    m_wholeTarget->SetNull(false);
    return *m_wholeTarget;
}

bool ETConvert::ServePiece(const void* in_bytes, tolva_uint32 in_length, ETDataRequest& io_request)
{
    // An empty value's holder may have no buffer; a null source would read as NULL.
    static const tolva_byte s_noBytes[1] = {0};
    return io_request.SatisfyWith((nullptr != in_bytes) ? in_bytes : s_noBytes, in_length);
}

// Each piece converts the value afresh and reports its result again. A 25-byte text read in pieces
// of 10 is converted three times, for offsets 0, 10 and 20. Whether more remains is answered by
// ServePiece, not by the operand's flag.
bool ETConvert::RetrievePiece(ETDataRequest& io_request)
{
    // The whole value from its start, then the piece asked for: the offset
    // counts bytes of the converted value, and a cut counts characters from
    // its beginning.
    SqlData& whole = WholeTarget(*io_request.GetSqlData());
    bool hasMoreData = false;
    AutoPtr<ConversionResult> result(ConvertWhole(whole, 0, hasMoreData));
    Report(result.Get());
    if (whole.IsNull())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return ServePiece(whole.GetBuffer(), whole.GetLength(), io_request);
}

void ETConvert::FillCache(SqlData& in_target)
{
    SqlData& source = *m_operandRequest.GetSqlData();
    source.SetNull(false);
    source.SetLength(0);
    // A fixed-width value is converted in the consumer's holder, text and
    // bytes whole in one of their own, from which pieces are served.
    SqlData& value = in_target.GetMetadata()->IsCharacterOrBinaryType() ? WholeTarget(in_target) : in_target;
    m_cacheInfo.m_result = ConvertWhole(value, 0, m_cacheInfo.m_hasMoreData);
    // Set after the conversion, so one that throws leaves the cache unfilled and the next read
    // tries again.
    m_cacheInfo.m_isFilled = true;
    m_cacheInfo.m_isNull = value.IsNull();
    if (!m_cacheInfo.m_isNull)
    {
        const tolva_byte* bytes = static_cast<const tolva_byte*>(value.GetBuffer());
        m_cacheInfo.m_bytes.assign(bytes, bytes + value.GetLength());
    }
}

bool ETConvert::RetrieveFromCache(ETDataRequest& io_request)
{
    // The kept result is reported on each read, so a constant whose conversion gave a warning
    // gives it for later rows too, as a conversion done anew would.
    Report(m_cacheInfo.m_result.Get());
    SqlData& target = *io_request.GetSqlData();
    if (m_cacheInfo.m_isNull)
    {
        target.SetNull(true);
        return false;
    }
    // The bytes are in the form of the target that filled the cache, so later reads must use a
    // target of that type.
    const tolva_uint32 length = static_cast<tolva_uint32>(m_cacheInfo.m_bytes.size());
    if (target.GetMetadata()->IsCharacterOrBinaryType())
    {
        return ServePiece(m_cacheInfo.m_bytes.data(), length, io_request);
    }
    target.SetNull(false);
    target.SetLength(length);
    TOLVA_ASSERT(target.GetLength() >= length);
    if (0 != length)
    {
        memcpy(target.GetBuffer(), m_cacheInfo.m_bytes.data(), length);
    }
    return m_cacheInfo.m_hasMoreData;
}

// Leaves a converter that is ready for a new source. One built for the same pair of encodings is
// reinitialized instead of replaced. The recorded source encoding is also what StartStream uses to
// count characters, so this must be called before the cut.
void ETConvert::UseStreamConverter(EncodingType in_source, EncodingType in_target)
{
    if (m_wStreamConverter.IsNull() || (in_source != m_streamSourceEncoding) || (in_target != m_streamTargetEncoding))
    {
        Platform* platform = Platform::GetPlatform();
        TOLVA_ASSERT(platform);
        m_wStreamConverter = platform->GetWStreamConverterFactory()->MakeNewWStreamConverter(in_source, in_target, false);
        m_streamSourceEncoding = in_source;
        m_streamTargetEncoding = in_target;
        return;
    }
    m_wStreamConverter->ReInitialize();
}

// Changes the length and leaves the bytes alone. A declared length of 0 sets no limit. For text
// with two bytes per character, a declared length of 3 reduces 8 bytes to 6.
void ETConvert::CutText(const void* in_bytes, tolva_signed_native& io_length, EncodingType in_encoding) const
{
    const tolva_unsigned_native characters = m_targetMetadata.GetLengthOrIntervalPrecision();
    if (!m_cutsToLength || (0 == characters) || (nullptr == in_bytes) || (io_length <= 0))
    {
        return;
    }
    io_length = static_cast<tolva_signed_native>(
        ETTextCut::KeptBytes(in_bytes, static_cast<tolva_unsigned_native>(io_length), in_encoding, characters));
}

// The declared length counts bytes here: with 4 declared, 10 bytes become 4 and 3 bytes stay 3.
void ETConvert::CutBytes(tolva_signed_native& io_length) const
{
    const tolva_unsigned_native bytes = m_targetMetadata.GetLengthOrIntervalPrecision();
    if (m_cutsToLength && (0 != bytes) && (io_length > 0) && (static_cast<tolva_unsigned_native>(io_length) > bytes))
    {
        io_length = static_cast<tolva_signed_native>(bytes);
    }
}

// The count is taken from the second call. A negative one becomes 0, so callers can add it to a
// position or cast it to unsigned, and the skip loop can read 0 as no progress.
tolva_int32 ETConvert::StreamInto(void* io_buffer, tolva_signed_native in_length)
{
    m_wStreamConverter->SetTarget(io_buffer, in_length);
    m_wStreamConverter->Convert(false);
    const tolva_int32 written = m_wStreamConverter->Convert(true);
    return (written < 0) ? 0 : written;
}

// Reads the operand whole and leaves the converter standing at in_offset. False means the value is
// NULL and the target is already marked so. The source bytes sit in buffers owned by members, not
// in locals, so they are still there when later pieces are read.
bool ETConvert::StartStream(SqlData& io_target, tolva_signed_native in_offset)
{
    SqlData& source = *m_operandRequest.GetSqlData();
    source.SetNull(false);
    source.SetLength(0);
    m_operandRequest.SetOffset(0);
    m_operandRequest.SetMaxSize(RETRIEVE_ALL_DATA);
    m_operand->RetrieveData(m_operandRequest);
    if (source.IsNull())
    {
        io_target.SetNull(true);
        return false;
    }

    const SqlTypeMetadata& targetType = *io_target.GetMetadata();
    const EncodingType targetEncoding = targetType.GetEncoding();
    const void* bytes = source.GetBuffer();
    tolva_signed_native length = source.GetLength();
    if (m_sourceMetadata.IsBinaryType() && targetType.IsAnyCharacterType())
    {
        // Two upper-case hexadecimal digits per byte, as ASCII text.
        m_wholeValue.resize(2 * static_cast<size_t>(length));
        if (0 != length)
        {
            TypeConverter::ConvertToHexString(static_cast<const tolva_byte*>(bytes), static_cast<tolva_unsigned_native>(length),
                                              reinterpret_cast<tolva_char*>(m_wholeValue.data()), false);
        }
        // From here on the digits are the source, so the cut counts digits and not bytes: AB CD
        // with a declared length of 3 yields "ABC".
        bytes = m_wholeValue.data();
        length = static_cast<tolva_signed_native>(m_wholeValue.size());
        UseStreamConverter(ENC_US_ASCII, targetEncoding);
    }
    else if (m_sourceMetadata.IsAnyCharacterType() && targetType.IsBinaryType())
    {
        // The text's bytes through the converter, whole; a warning is posted
        // and the converted bytes are still delivered.
        if (m_wholeTarget.IsNull())
        {
            m_wholeTarget = m_connection.GetSqlDataFactory().CreateNewSqlData(*io_target.GetMetadata());
        }
        m_wholeTarget->SetNull(false);
        AutoPtr<ConversionResult> result(OutputConverter(*m_wholeTarget).Convert(source, *m_wholeTarget));
        Report(result.Get());
        if (m_wholeTarget->IsNull())
        {
            io_target.SetNull(true);
            return false;
        }
        bytes = m_wholeTarget->GetBuffer();
        length = m_wholeTarget->GetLength();
        // The conversion is already done, so source and target encoding are the same and the
        // stream converter just hands the bytes out in pieces.
        UseStreamConverter(targetEncoding, targetEncoding);
    }
    else if (targetType.IsBinaryType())
    {
        // Bytes stay bytes.
        UseStreamConverter(targetEncoding, targetEncoding);
    }
    else
    {
        UseStreamConverter(m_sourceMetadata.GetEncoding(), targetEncoding);
    }
    // The cut is made on the source, before any piece is produced, so later pieces end in the
    // right place without keeping a count of characters. It must precede SetSource, which is given
    // the shortened length.
    if (targetType.IsAnyCharacterType())
    {
        CutText(bytes, length, m_streamSourceEncoding);
    }
    else if (targetType.IsBinaryType())
    {
        CutBytes(length);
    }
    static const tolva_byte s_emptyValue[1] = {0};
    m_wStreamConverter->SetSource((nullptr == bytes) ? s_emptyValue : bytes, length);

    // A read that does not start at the beginning skips what the consumer
    // has received already.
    tolva_signed_native toSkip = in_offset;
    tolva_byte skipped[ET_CONVERT_SKIP_PIECE];
    // An offset of 10000 is skipped as 4096, 4096 and 1808 bytes when the pieces are filled. The
    // loop also ends when the value runs out first.
    while ((0 < toSkip) && m_wStreamConverter->HasTargetDataLeft())
    {
        const tolva_int32 written = StreamInto(skipped, std::min(toSkip, ET_CONVERT_SKIP_PIECE));
        // A piece can be too small for the next character; without this exit the loop would repeat
        // with the same amount to skip.
        if (0 == written)
        {
            break;
        }
        toSkip -= written;
    }
    return true;
}

bool ETConvert::RetrieveStreamed(ETDataRequest& io_request)
{
    SqlData& target = *io_request.GetSqlData();
    const tolva_signed_native offset = io_request.GetOffset();
    // A read that begins where the last one stopped continues the stream. For 250 bytes read 100
    // at a time, offset 0 starts it, and 100 and 200 go on without reading the operand again. A
    // new row read from offset 0 after a partly read value differs from the count and restarts.
    const bool restart = m_wStreamConverter.IsNull() || (offset != m_streamedLength);
    // The second test covers an offset that matches although the earlier value is used up, such as
    // offset 0 after an empty value: the operand must then be read again.
    if (restart || !m_wStreamConverter->HasTargetDataLeft())
    {
        m_streamedLength = offset;
        if (!StartStream(target, offset))
        {
            // NULL: nothing is pending for the next value.
            if (!m_wStreamConverter.IsNull())
            {
                m_wStreamConverter->ReInitialize();
            }
            m_streamedLength = 0;
            return false;
        }
    }
    const tolva_signed_native maxSize = io_request.GetMaxSize();
    target.SetNull(false);
    // At most what a length holds; a negative size asks for all. (The bound is
    // compared unsigned: as a 32-bit native integer it would be -1.)
    const tolva_uint64 wanted =
        (maxSize < 0) ? TOLVA_UINT32_MAX : std::min<tolva_uint64>(static_cast<tolva_uint64>(maxSize), TOLVA_UINT32_MAX);
    // The length is first set to the room wanted, and the write is bounded by what the holder then
    // reports. Afterwards it is lowered to the bytes written.
    target.SetLength(static_cast<tolva_uint32>(wanted));
    const tolva_int32 written = StreamInto(target.GetBuffer(), target.GetLength());
    target.SetLength(static_cast<tolva_uint32>(written));
    target.SetConvertedLength(written);
    // The consumer's next offset must advance by this same amount; otherwise the value is read
    // again and skipped up to that offset.
    m_streamedLength += written;
    return m_wStreamConverter->HasTargetDataLeft();
}
