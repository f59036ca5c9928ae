// Converts character and binary values that may not fit the buffer.
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IResult.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/DataProcessing/OutputDataAnsiBinaryStrategy.h"
#include "ODBC/DataProcessing/OutputDataCopyStrategy.h"
#include "ODBC/DataProcessing/OutputDataWStreamStrategy.h"
#include "ODBC/DataProcessing/OutputParamAdaptor.h"
#include "ODBC/DataProcessing/ResultSetAdaptor.h"
#include "ODBC/Driver/Driver.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// An encoding-valued connection property; ENC_INVALID when unset.
EncodingType MultipartEncodingProperty(DSI::IConnection& in_connection, DSI::DSIConnPropertyKey in_key)
{
    const AttributeData* value = in_connection.GetProperty(in_key);
    return (nullptr == value) ? ENC_INVALID : static_cast<EncodingType>(value->GetInt16Value());
}

// Whether the length of a value that does not fit may be found by reading on past the buffer. With
// no semantics object on the driver the answer is yes; with one, it decides by context and type.
bool MultipartReadAhead(DSI::ODBCSemantics::FetchAndConvertContext in_context, const SqlTypeMetadata& in_metadata)
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    return (nullptr == semantics) || semantics->FetchAndConvertExtraDataToComputeConvertedLength(in_context, in_metadata);
}

// The encoding text goes to the application in: the application's for
// SQL_C_CHAR, the driver manager's for SQL_C_WCHAR.
EncodingType MultipartTextTarget(DSI::IConnection& in_connection, tolva_int16 in_cType)
{
    return (SQL_C_CHAR == in_cType) ? MultipartEncodingProperty(in_connection, DSI::DSI_CONN_APP_CHAR_ENCODING)
                                    : tolva_wstring::GetDriverManagerEncoding();
}

} // namespace

// No strategy exists yet. InitializeStrategy must run before Convert, which uses the strategy
// without a null test. Each strategy copies m_readAhead when it is made.
OutputDataMultipartConverter::OutputDataMultipartConverter(DSI::IConnection& in_connection,
                                                           AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                                           DiagManager* in_diagManager, bool in_readAhead)
    : OutputDataConverter(in_connection, std::move(in_adaptor), in_diagManager), m_readAhead(in_readAhead)
{}

OutputDataMultipartConverter::~OutputDataMultipartConverter() {}

// Both sides must qualify: an integer column read as SQL_C_CHAR fails on the SQL type, although
// its target is text.
bool OutputDataMultipartConverter::RequiresMultipartConverter(DSI::IConnection& in_connection, tolva_int16 in_sqlType,
                                                              tolva_int16 in_cType)
{
    return in_connection.GetSqlDataTypeUtilities().IsCharacterOrBinaryType(in_sqlType) &&
           in_connection.GetSqlCDataTypeUtilities().IsCharacterOrBinaryType(in_cType);
}

AutoPtr<OutputDataMultipartConverter> OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagManager, tolva_uint16 in_column, DSI::IResult& in_result,
    bool in_forBoundColumn)
{
    // Column 1 becomes index 0, and the adaptor adds the one back for GetColumn. A column of 0
    // would wrap to 65535, so callers must pass at least 1.
    AutoPtr<OutputDataSourceAdaptor> adaptor(
        new ResultSetAdaptor(in_connection, in_result, static_cast<tolva_uint16>(in_column - 1)));
    // The metadata has to be read here, because the next statement moves the adaptor away. An
    // unbound column starts with read-ahead off, and the driver is not asked.
    const bool readAhead = in_forBoundColumn && ReadsAheadForBoundColumn(adaptor->GetMetadata());
    return AutoPtr<OutputDataMultipartConverter>(
        new OutputDataMultipartConverter(in_connection, std::move(adaptor), in_diagManager, readAhead));
}

AutoPtr<OutputDataMultipartConverter> OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagManager, tolva_uint16 in_parameter, SqlData* in_value)
{
    // in_value is dereferenced at once, so it must not be null. The flag matters little to the
    // length: OutputParamAdaptor sets the remaining length to 0 on its first retrieval, so it is
    // known from then on.
    const bool readAhead = MultipartReadAhead(DSI::ODBCSemantics::FETCHING_AND_CONVERTING_BOUND_OUTPUT_PARAMETER,
                                              *in_value->GetMetadata());
    AutoPtr<OutputDataSourceAdaptor> adaptor(new OutputParamAdaptor(in_value, in_parameter));
    return AutoPtr<OutputDataMultipartConverter>(
        new OutputDataMultipartConverter(in_connection, std::move(adaptor), in_diagManager, readAhead));
}

// The flag lives in two places: here for strategies still to be made, and as a copy in the current
// one. Both must change together, or the running strategy would keep the old rule.
void OutputDataMultipartConverter::SetReadAhead(bool in_readAhead)
{
    m_readAhead = in_readAhead;
    if (!m_strategy.IsNull())
    {
        m_strategy->SetReadAhead(in_readAhead);
    }
}

// The tests run from special to general: character data into binary, then anything else binary,
// then text into text. A new strategy starts at offset 0 with no target, so the caller has to set
// the target before Convert. The adaptor is not reset here; a value already partly read also needs
// ResetForNewValue.
void OutputDataMultipartConverter::InitializeStrategy(tolva_int16 in_cType)
{
    const SqlTypeMetadata& source = GetAdaptor().GetMetadata();
    DSI::IConnection& connection = GetConnection();
    m_strategy = nullptr;
    // Character data goes to a binary target in its own encoding unless the connection asks for a
    // default encoding.
    if ((SQL_C_BINARY == in_cType) && source.IsAnyCharacterType())
    {
        EncodingType target = ENC_INVALID;
        const AttributeData* enabled =
            connection.GetProperty(DSI::DSI_CONN_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION);
        // Only the value 1 turns the default encoding on. Unset or any other value leaves
        // ENC_INVALID, which leads to the plain strategy below.
        if ((nullptr != enabled) && (1 == enabled->GetUInt32Value()))
        {
            target = MultipartEncodingProperty(connection, source.IsWideCharacterType()
                                                               ? DSI::DSI_CONN_WIDE_STRING_DATA_ENCODING
                                                               : DSI::DSI_CONN_STRING_DATA_ENCODING);
        }
        // Streaming is needed only when a target encoding is known and differs from the source's.
        // As the C type is SQL_C_BINARY, the stream strategy asks for no terminator.
        if ((ENC_INVALID != target) && (target != source.GetEncoding()))
        {
            m_strategy = new OutputDataWStreamStrategy(*this, in_cType, target);
        }
        else
        {
            m_strategy = new OutputDataAnsiBinaryStrategy(*this, in_cType);
        }
        return;
    }
    // Past this test neither side is binary, so the width below deals with text alone.
    if (source.IsBinaryType() || (SQL_C_BINARY == in_cType))
    {
        m_strategy = new OutputDataAnsiBinaryStrategy(*this, in_cType);
        return;
    }
    // This must be the same function that outside callers use, so that their idea of whether a
    // value is copied agrees with the strategy chosen here.
    const tolva_uint8 width = GetCopyUnitWidth(connection, source, in_cType);
    switch (width)
    {
    case 0:
        m_strategy = new OutputDataWStreamStrategy(*this, in_cType, MultipartTextTarget(connection, in_cType));
        break;
    case 2: m_strategy = new OutputDataCopyStrategy<2>(*this, in_cType); break;
    case 4: m_strategy = new OutputDataCopyStrategy<4>(*this, in_cType); break;
    default: m_strategy = new OutputDataCopyStrategy<1>(*this, in_cType); break;
    }
}

// A caller that asks directly also gets 0 for binary data, which InitializeStrategy has dealt with
// before it calls this; 0 alone therefore does not prove that a stream strategy is used.
tolva_uint8 OutputDataMultipartConverter::GetCopyUnitWidth(DSI::IConnection& in_connection,
                                                           const SqlTypeMetadata& in_source, tolva_int16 in_cType)
{
    if (in_source.IsBinaryType() || ((SQL_C_CHAR != in_cType) && (SQL_C_WCHAR != in_cType)))
    {
        return 0;
    }
    const EncodingType target = MultipartTextTarget(in_connection, in_cType);
    // Equal encodings need no conversion. Neither does US-ASCII into an ASCII-compatible encoding:
    // the letter A is the byte 0x41 in UTF-8 too.
    const bool canCopy = (in_source.GetEncoding() == target) ||
                         ((ENC_US_ASCII == in_source.GetEncoding()) && EncodingInfo::IsAsciiCompatible(target));
    if (!canCopy)
    {
        return 0;
    }
    // SQL_C_CHAR goes by single bytes whatever its encoding. SQL_C_WCHAR goes by the code unit of
    // the driver manager's encoding: 2 for UTF-16, 4 for UTF-32.
    return (SQL_C_WCHAR == in_cType) ? EncodingInfo::GetNumBytesInCodeUnit(target) : 1;
}

bool OutputDataMultipartConverter::ReadsAheadForBoundColumn(const SqlTypeMetadata& in_source)
{
    return MultipartReadAhead(DSI::ODBCSemantics::FETCHING_AND_CONVERTING_BOUND_COLUMN, in_source);
}

// Both halves of the position must go back together. With only the adaptor reset, reading would go
// on from the old offset; with only the strategy reset, a remaining length of 0 would make the new
// value look used up.
void OutputDataMultipartConverter::ResetForNewValue()
{
    GetAdaptor().Reset();
    if (!m_strategy.IsNull())
    {
        m_strategy->Reset();
    }
}

// Calls without a reset between them deliver successive parts, since the strategy keeps its
// offset. The strategy must exist and have a target.
int OutputDataMultipartConverter::Convert(SQLLEN* io_length, SQLLEN* io_indicator, tolva_int64 in_row)
{
    SetRow(in_row);
    return m_strategy->Convert(io_length, io_indicator);
}

} // namespace ODBC
} // namespace Tolva
