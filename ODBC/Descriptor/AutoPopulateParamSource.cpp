// A parameter while the engine describes the statement's parameters: its setters write the IPD record.
#include "ODBC/Descriptor/AutoPopulateParamSource.h"

#include "DSI/Exceptions/BadStateException.h"
#include "DSI/Exceptions/CallbackException.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Lets the engine describe a parameter by writing straight into its descriptor record. Fields that
// need the record's own checks go through WriteField, which turns an ErrorException into a
// CallbackException, while length, precision, scale and encoding go directly into the record's
// metadata. Order matters: SetSQLType comes first, then SetEncoding, then SetLength, which reads
// both. The value queries have nothing to answer from, so each ends here in a BadStateException
// carrying its message key.
[[noreturn]] void AutoPopulateRefuse(const char* in_key)
{
    TOLVA_THROW(DSI::BadStateException(ODBC_ERROR, tolva_wstring(in_key)));
}

} // namespace

// The false is the copy flag of the base, so the setters work on the caller's record and not on a
// copy. in_record is dereferenced at once and must not be null.
AutoPopulateParamSource::AutoPopulateParamSource(ImplParamDescriptorRecord* in_record) : ImplParamSource(in_record, false)
{
    in_record->SetBindingChanged(false);
}

// SetField is handed only an address, so T must have exactly the width of the field. That is why
// callers spell T out: deduced from SQL_TRUE or SQL_NAMED it would be a four-byte int.
template <typename T>
void AutoPopulateParamSource::WriteField(SQLSMALLINT in_field, T in_value)
{
    try
    {
        m_record->SetField(in_field, &in_value, 0);
    }
    catch (const ErrorException& e)
    {
        // The diagnostic, row and column survive the translation. Exceptions of other kinds pass
        // through unchanged.
        TOLVA_THROW(DSI::CallbackException(e.GetLocalizableDiagnostic(), e.GetRowNumber(), e.GetColumnNumber()));
    }
}

void AutoPopulateParamSource::SetCaseSensitive(bool in_isCaseSensitive)
{
    WriteField<tolva_int32>(SQL_DESC_CASE_SENSITIVE, in_isCaseSensitive ? 1 : 0);
}

void AutoPopulateParamSource::SetIntervalPrecision(tolva_int32 in_intervalPrecision)
{
    // The slot is the one SetLength writes, so the later of the two calls wins. The cast does not
    // check the sign; the precision must not be negative.
    m_record->GetMetadata().SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(in_intervalPrecision));
}

void AutoPopulateParamSource::SetLength(tolva_uint32 in_length)
{
    SqlTypeMetadata& metadata = m_record->GetMetadata();
    metadata.SetLengthOrIntervalPrecision(in_length);
    if (metadata.IsBinaryType())
    {
        metadata.SetOctetLength(in_length);
    }
    else if (metadata.IsAnyCharacterType())
    {
        // Characters become bytes: length 10 with a two-byte code unit gives an octet length of
        // 20, where a binary type keeps 10. The product is 32 bits wide and must fit. Types that
        // are neither binary nor character keep their octet length.
        const tolva_uint32 unit = EncodingInfo::GetNumBytesInCodeUnit(metadata.GetEncoding());
        metadata.SetOctetLength(static_cast<tolva_uint32>(in_length * unit));
    }
}

void AutoPopulateParamSource::SetName(const tolva_wstring& in_name)
{
    m_record->SetName(in_name);
}

void AutoPopulateParamSource::SetParameterType(DSI::DSIParameterType in_parameterType)
{
    tolva_int16 type = SQL_PARAM_INPUT;
    switch (in_parameterType)
    {
    case DSI::DSI_PARAM_INPUT: type = SQL_PARAM_INPUT; break;
    case DSI::DSI_PARAM_INPUT_OUTPUT: type = SQL_PARAM_INPUT_OUTPUT; break;
    case DSI::DSI_PARAM_OUTPUT:
    // A return value is recorded as a plain output parameter, so the record no longer tells the
    // two apart.
    case DSI::DSI_PARAM_RETURN_VALUE: type = SQL_PARAM_OUTPUT; break;
    default: TOLVA_THROW(DSI::CallbackException(ODBC_ERROR, tolva_wstring("InvalidParameterType")));
    }
    WriteField<tolva_int16>(SQL_DESC_PARAMETER_TYPE, type);
}

void AutoPopulateParamSource::SetPrecision(tolva_int16 in_precision)
{
    m_record->GetMetadata().SetPrecision(in_precision);
}

void AutoPopulateParamSource::SetScale(tolva_int16 in_scale)
{
    m_record->GetMetadata().SetScale(in_scale);
}

void AutoPopulateParamSource::SetEncoding(EncodingType in_encoding)
{
    m_record->GetMetadata().SetEncoding(in_encoding);
}

void AutoPopulateParamSource::SetNullable(DSI::DSINullable in_nullable)
{
    const tolva_int16 nullable = (DSI::DSI_NO_NULLS == in_nullable)    ? SQL_NO_NULLS
                                 : (DSI::DSI_NULLABLE == in_nullable) ? SQL_NULLABLE
                                                                      : SQL_NULLABLE_UNKNOWN;
    WriteField<tolva_int16>(SQL_DESC_NULLABLE, nullable);
}

// Setting the concise type resets the other type fields, so a length, precision or scale written
// earlier would be lost.
void AutoPopulateParamSource::SetSQLType(tolva_int16 in_sqlType)
{
    WriteField<tolva_int16>(SQL_DESC_CONCISE_TYPE, in_sqlType);
}

void AutoPopulateParamSource::SetUnnamed(bool in_isUnnamed)
{
    WriteField<tolva_int16>(SQL_DESC_UNNAMED, in_isUnnamed ? SQL_UNNAMED : SQL_NAMED);
}

void AutoPopulateParamSource::SetUnsigned(bool in_isUnsigned)
{
    WriteField<tolva_int16>(SQL_DESC_UNSIGNED, in_isUnsigned ? SQL_TRUE : SQL_FALSE);
}

SqlData* AutoPopulateParamSource::GetSqlDataForOutput()
{
    AutoPopulateRefuse("CannotQueryParmSrcDuringPopulate");
}

bool AutoPopulateParamSource::IsPushedValue() const
{
    AutoPopulateRefuse("PushValueStatusUnknown");
}

bool AutoPopulateParamSource::IsNull() const
{
    AutoPopulateRefuse("CannotQueryParmSrcDuringPopulate");
}

bool AutoPopulateParamSource::IsInputDefaultValue() const
{
    AutoPopulateRefuse("CannotQueryParmSrcDuringPopulate");
}

const void* AutoPopulateParamSource::GetInputData(tolva_uint32&)
{
    AutoPopulateRefuse("CannotQueryParmSrcDuringPopulate");
}

SqlData* AutoPopulateParamSource::GetInputSqlData()
{
    AutoPopulateRefuse("CannotQueryParmSrcDuringPopulate");
}

} // namespace ODBC
} // namespace Tolva
