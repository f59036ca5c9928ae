// Converts the SQLPutData pieces of the current data-at-execution value
// from the bound C type to the parameter's SQL type and hands them on, to
// the engine or to the store of converted values. Character and binary
// data stream in chunks; other values are converted at once.
#pragma once

#include "DSI/IParameterSource.h"
#include "ODBC/QueryManager/ParamValueConverter.h"
#include "Support/AutoPtr.h"
#include "Support/AutoValueMap.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"

#include <memory>
#include <sqltypes.h>
#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {
class IQueryExecutor;
} // namespace DSI

namespace Support {
class SqlCData;
class SqlData;
} // namespace Support

namespace ODBC {

class DataParamSource;
class ParameterSets;
class PushParamSource;

// The place of one data-at-execution value.
struct PushedParamCoord
{
    tolva_unsigned_native ParameterSet;
    tolva_uint16 ParameterNumber;
};

// Receives each converted piece; null stands for the default value.
class ConversionTarget
{
public:
    virtual ~ConversionTarget() {}
    virtual void Process(SqlData* in_piece) = 0;
};

class PushedParamConverter
{
public:
    enum Kind
    {
        STREAMING_COPIER,
        STRING_TO_BINARY_CONVERTER,
        STREAMING_STRING_CONVERTER,
        SINGLE_SHOT_CONVERTER,
        SINGLE_SHOT_CONVERTER_TO_CHAR_OR_BINARY
    };
    enum Phase
    {
        PHASE_INITIAL,
        PHASE_RECEIVING,
        PHASE_COMPLETE
    };

    PushedParamConverter(Statement& in_statement, tolva_uint16 in_numParams);
    ~PushedParamConverter();

    // Makes the value current; the same parameter again keeps the set-up
    // and starts a fresh value.
    void OnNewPushedParam(const PushedParamCoord& in_coord, const ParameterSets& in_sets, bool in_skip,
                          DataParamSource& io_source);
    void PutData(const void* in_data, SQLLEN in_length, ConversionTarget& io_target);
    // Ends the current value: a partial character left is "FlushFailed".
    void OnConversionComplete();

    bool HasCurrent() const { return m_hasCurrent; }
    // The current value got a piece.
    bool HasReceivedData() const { return m_hasCurrent && (PHASE_INITIAL != m_phase); }
    // A converted value exists that a further piece extends.
    bool IsReceiving() const { return m_hasCurrent && (PHASE_RECEIVING == m_phase); }
    const PushedParamCoord& GetCoord() const { return m_coord; }
    ParamValueConverter& GetParamValueConverter() { return m_paramValueConverter; }
    // The push source of the parameter, made on first use.
    PushParamSource& GetPushSource(tolva_uint16 in_paramNum);

private:
    // Whether the piece is fully handled (a NULL value).
    bool CanonicalizeLength(const void* in_data, SQLLEN& io_length, ConversionTarget& io_target);
    void AddConvertedBytes(tolva_uint64 in_bytes);
    void Deliver(ConversionTarget& io_target);
    void ConvertAtOnce(const void* in_data, SQLLEN in_length, ConversionTarget& io_target);
    // Re-encodes one piece through the stream converter; a character cut at
    // the end of the piece waits in the converter for the next one.
    void ReEncode(const void* in_data, SQLLEN in_length, ConversionTarget& io_target);
    IWStreamConverter& StreamConverterFor(EncodingType in_source, EncodingType in_target);
    [[noreturn]] void Refuse(DiagState in_state, const char* in_key, tolva_int32 in_component) const;

    Statement& m_statement;
    std::vector<std::unique_ptr<SqlCData>> m_cData;
    ParamValueConverter m_paramValueConverter;
    std::vector<std::unique_ptr<PushParamSource>> m_pushSources;
    bool m_hasCurrent;
    PushedParamCoord m_coord;
    bool m_skip;
    DataParamSource* m_source;
    Kind m_kind;
    Phase m_phase;
    tolva_uint64 m_capacity;
    tolva_uint64 m_converted;
    EncodingType m_lengthEncoding;
    EncodingType m_sourceEncoding;
    // One per encoding pair, kept for the whole execution.
    AutoValueMap<std::pair<EncodingType, EncodingType>, IWStreamConverter> m_streamConverters;
    IWStreamConverter* m_streamConverter;
    tolva_signed_native m_chunkSize;
};

} // namespace ODBC
} // namespace Tolva
