// CAST and CONVERT, and every conversion the materializer inserts where an
// operand's type is not the one its consumer reads: the operand's value
// converted by the SQL-to-SQL converter of the pair of types. Warnings go to
// the statement's warning listener and the value is still delivered; errors
// are thrown. A converted literal is converted once and served from a cache.
// Character or binary data read in pieces is converted in pieces of the
// consumer's size through one stream converter; any other value of a
// character or binary target (a number, a date, a cached literal) is served
// in the pieces asked for from the value converted whole, so that a reader
// in pieces gets the next bytes at each offset and an end.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "VAZAziruz/ETree/Value/ETConvertBase.h"
#include "VAZAziruz/ETree/Value/ETUnaryValueExpr.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI
namespace Support {
class IWStreamConverter;
class SqlTypeMetadata;
struct ConversionResult;
} // namespace Support

namespace VAZAziruz {

class ETConvert : public ETUnaryValueExpr, public ETConvertBase
{
public:
    // The operand's value is read in in_sourceMetadata and delivered in
    // in_targetMetadata; both types, the listener and the connection are
    // borrowed and outlive the node. A null operand throws
    // SEInvalidArgumentException.
    ETConvert(Support::SqlTypeMetadata& in_sourceMetadata, Support::SharedPtr<ETValueExpr> in_operand,
              Support::SqlTypeMetadata& in_targetMetadata, Support::IWarningListener& in_warningListener,
              DSI::IConnection& in_connection);
    ~ETConvert() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CONVERT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETConvert"); }

    bool RetrieveData(ETDataRequest& io_request) override;
    ETConvertBase* GetAsETConvertBase() override { return this; }

    Support::SqlData* GetSqlData() override;
    Support::ISqlToSqlConverter* GetInputConverter() override;
    Support::IWarningListener* GetWarningListener() override { return &m_warningListener; }

    Support::SqlTypeMetadata& GetSourceMetadata() const { return m_sourceMetadata; }
    Support::SqlTypeMetadata& GetTargetMetadata() const { return m_targetMetadata; }

    // An explicit cast of a text to a character type keeps the target's
    // length in characters, one to a binary type its length in bytes. Off
    // unless set: the converters themselves never cut. The cut posts no
    // truncation warning: one posted while the value is fetched reaches the
    // application as a truncation of its own buffer, and a client that reads
    // on for the rest loses a character.
    void SetCutsToTargetLength(bool in_cuts) { m_cutsToLength = in_cuts; }
    // An explicit cast to a number of fewer fractional digits drops them as
    // asked: no fractional truncation is posted (for the reason above).
    void SetDropsFraction(bool in_drops) { m_dropsFraction = in_drops; }

private:
    // The outcome of the one conversion of a literal operand.
    struct ETConvertCacheInfo
    {
        std::vector<tolva_byte> m_bytes;
        Support::AutoPtr<Support::ConversionResult> m_result;
        bool m_isNull = true;
        bool m_isFilled = false;
        bool m_hasMoreData = false;
    };

    Support::ISqlToSqlConverter& OutputConverter(Support::SqlData& in_target);
    // Reads the operand from in_offset to its end and converts it whole into
    // the target, cut when this node cuts; the outcome, not yet reported.
    Support::AutoPtr<Support::ConversionResult> ConvertWhole(Support::SqlData& io_target, tolva_signed_native in_offset,
                                                             bool& out_hasMoreData);
    // ConvertWhole, reported; the operand's more-data answer.
    bool Convert(Support::SqlData& io_target, tolva_signed_native in_offset);
    // A warning is posted, an error thrown.
    void Report(const Support::ConversionResult* in_result);
    // The holder of the consumer's type that whole values are converted into.
    Support::SqlData& WholeTarget(Support::SqlData& in_target);
    // The piece of the bytes from the request's offset, of at most its size.
    static bool ServePiece(const void* in_bytes, tolva_uint32 in_length, ETDataRequest& io_request);
    // One piece of a value converted whole, for a character or binary target.
    bool RetrievePiece(ETDataRequest& io_request);
    // Converts the literal operand once and keeps the outcome and the value.
    void FillCache(Support::SqlData& in_target);
    // The kept value: a fixed-width one whole, text and bytes the piece asked for.
    bool RetrieveFromCache(ETDataRequest& io_request);
    // One piece of a character or binary value for a character or binary target.
    bool RetrieveStreamed(ETDataRequest& io_request);
    // Reads the operand whole and hands its bytes, in the target's form, to
    // the stream converter, which is then past the first in_offset target
    // bytes. False when the value is NULL.
    bool StartStream(Support::SqlData& io_target, tolva_signed_native in_offset);
    void UseStreamConverter(Support::EncodingType in_source, Support::EncodingType in_target);
    // The text's length cut to the target's length in characters, when this
    // node cuts.
    void CutText(const void* in_bytes, tolva_signed_native& io_length, Support::EncodingType in_encoding) const;
    // The bytes' length cut to the target's length, when this node cuts.
    void CutBytes(tolva_signed_native& io_length) const;
    // Converts into the buffer; the number of bytes written.
    tolva_int32 StreamInto(void* io_buffer, tolva_signed_native in_length);

    Support::SqlTypeMetadata& m_sourceMetadata;
    ETDataRequest m_operandRequest;
    Support::IWarningListener& m_warningListener;
    Support::AutoPtr<Support::ISqlToSqlConverter> m_outputConverter;
    Support::SqlTypeMetadata& m_targetMetadata;
    Support::AutoPtr<Support::SqlData> m_targetSqlData;
    Support::AutoPtr<Support::ISqlToSqlConverter> m_inputConverter;
    ETConvertCacheInfo m_cacheInfo;
    bool m_isCacheEnabled;
    Support::AutoPtr<Support::IWStreamConverter> m_wStreamConverter;
    Support::EncodingType m_streamSourceEncoding;
    Support::EncodingType m_streamTargetEncoding;
    tolva_signed_native m_streamedLength;
    DSI::IConnection& m_connection;
    bool m_cutsToLength = false;
    bool m_dropsFraction = false;
    // A whole value converted between character and binary forms, which the
    // stream converter reads from.
    std::vector<tolva_byte> m_wholeValue;
    Support::AutoPtr<Support::SqlData> m_wholeTarget;
};

} // namespace VAZAziruz
} // namespace Tolva
