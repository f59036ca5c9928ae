// One parameter of the IPD: its SQL type as metadata, its direction, nullability.
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"

#include "DSI/DSIEnvPropertyKey.h"
#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Exceptions/InvalidSQLTypeException.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Holds the description of one statement parameter and answers for it by field identifier.
// GetField and SetField are mirrored switches: values that depend on the SQL type live in the
// metadata object, while direction, nullability, name and case sensitivity are plain members.
// SetConciseType reloads type defaults into that metadata, so a type has to be set before the
// length, precision or scale that refine it. A completed change ends in OnFieldSet, which marks
// the binding as changed and tells the base class that consistency is open again; setting the data
// pointer instead runs the consistency check. Custom fields take their own route through the
// metadata.
tolva_int32 ParamRecordOdbcVersion(DSI::IConnection* in_connection)
{
    const AttributeData* version = in_connection->GetParentEnvironment()->GetProperty(DSI::DSI_ENV_ODBC_VERSION);
    // An environment without the property counts as ODBC 3. That is the value 3, below the 380 of
    // ODBC 3.80, so version tests for 3.80 fail by default.
    return (nullptr == version) ? SQL_OV_ODBC3 : version->GetInt32Value();
}

} // namespace

// Starts as a nullable, unnamed input parameter of SQL type 0, with the binding marked as changed
// so that the first reader treats it as new. The connection is dereferenced at once and must not
// be null. The ODBC version is read once here and kept.
ImplParamDescriptorRecord::ImplParamDescriptorRecord(DSI::IConnection* in_connection, SQLUSMALLINT in_recNumber)
    : DescriptorRecord(in_connection, SQL_C_DEFAULT, 0),
      m_metadata(in_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(0)),
      m_parameterType(SQL_PARAM_INPUT), m_nullable(SQL_NULLABLE), m_caseSensitive(0), m_name(tolva_wstring::Empty()),
      m_unnamed(SQL_UNNAMED), m_recNumber(in_recNumber), m_bindingChanged(true),
      m_odbcVersion(ParamRecordOdbcVersion(in_connection))
{
}

// The metadata is cloned, not shared, so a later type or length change on one record does not
// reach the other. The binding flag is carried over unchanged; whoever makes the copy decides
// whether to clear it.
ImplParamDescriptorRecord::ImplParamDescriptorRecord(const ImplParamDescriptorRecord& in_other)
    : DescriptorRecord(in_other), m_metadata(in_other.m_metadata->Clone()), m_parameterType(in_other.m_parameterType),
      m_nullable(in_other.m_nullable), m_caseSensitive(in_other.m_caseSensitive), m_name(in_other.m_name),
      m_unnamed(in_other.m_unnamed), m_recNumber(in_other.m_recNumber), m_bindingChanged(in_other.m_bindingChanged),
      m_odbcVersion(in_other.m_odbcVersion)
{
}

// Defined here because the header only forward-declares SqlTypeMetadata, and the owning pointer
// needs the complete type to destroy it.
ImplParamDescriptorRecord::~ImplParamDescriptorRecord() {}

bool ImplParamDescriptorRecord::IsLegalGeneralType(SQLSMALLINT in_type)
{
    // The answer comes from the connection's conversion information, not from a fixed list, so it
    // is tied to the connection this record belongs to.
    return m_connection->GetTypeConversionInfo().IsSupportedSQLType(in_type);
}

// Returns whether the type differs from the former one. The defaults are loaded in either case, so
// setting the same type again also discards a length or precision set before.
bool ImplParamDescriptorRecord::SetConciseType(SQLSMALLINT in_conciseType)
{
    // Tested before the first write, so a refused type leaves the record as it was.
    if (!IsLegalConciseType(in_conciseType))
    {
        TOLVA_THROW(InvalidSQLTypeException(tolva_wstring("IllegalDescConciseType")));
    }
    // Has to be taken before the defaults are loaded, since that call overwrites the type compared
    // here.
    const bool changed = in_conciseType != m_metadata->GetSqlType();
    m_connection->GetSqlTypeMetadataFactory().SetTypeDefaults(in_conciseType, *m_metadata);
    // Keeps the general type and the interval code of the base class in step with the concise
    // type, because GetField reads those two members directly. In ODBC terms, SQL_TYPE_DATE (91)
    // is type 9 with code 1.
    SetTypeAndIntervalCode(in_conciseType);
    return changed;
}

bool ImplParamDescriptorRecord::IsSupportedField(SQLSMALLINT in_field)
{
    return DescriptorHelper::IsSupportedRecordField(DESC_KIND_IPD, in_field);
}

// The common end of SetField and SetCustomField. A refused value leaves by exception before
// reaching it, so it does not mark the binding as changed.
void ImplParamDescriptorRecord::OnFieldSet()
{
    m_bindingChanged = true;
    OnConsistencyPotentiallyViolated();
}

// Each number is written with the byte count of its field, which must match the type of the
// variable it is copied from. The buffer length, the warning listener and the choice of characters
// or bytes matter to the text fields alone.
void ImplParamDescriptorRecord::GetField(IWarningListener* in_warnings, SQLSMALLINT in_field, SQLPOINTER out_value,
                                         SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                                         bool in_lengthsInChars) const
{
    const SqlTypeMetadata& metadata = *m_metadata;
    // Three fields fall back on this differently when the length is unknown: LENGTH and PRECISION
    // report 0, OCTET_LENGTH reports SQL_NO_TOTAL.
    const bool lengthKnown = DescriptorHelper::IsLengthKnown(metadata);
    const bool temporal = (SQL_DATETIME == m_type) || (SQL_INTERVAL == m_type);
    switch (in_field)
    {
        case SQL_DESC_CONCISE_TYPE:
        {
            const tolva_int16 value = metadata.GetSqlType();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_ROWVER:
        {
            // The store keeps no row-versioning columns.
            const tolva_int16 value = SQL_FALSE;
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_UNSIGNED:
        {
            const tolva_int16 value = metadata.IsUnsigned() ? SQL_TRUE : SQL_FALSE;
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_FIXED_PREC_SCALE:
        {
            const tolva_int16 value = metadata.IsFixedPrecScale() ? SQL_TRUE : SQL_FALSE;
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_CASE_SENSITIVE:
            DescriptorHelper::WriteValue(out_value, out_stringLength, &m_caseSensitive, 4);
            return;
        case SQL_DESC_TYPE_NAME:
            DescriptorHelper::ExtractStringData(in_warnings, metadata.GetTypeName(), out_value, in_bufferLength,
                                                out_stringLength, in_lengthsInChars);
            return;
        case SQL_DESC_LOCAL_TYPE_NAME:
            DescriptorHelper::ExtractStringData(in_warnings, metadata.GetLocalTypeName(), out_value, in_bufferLength,
                                                out_stringLength, in_lengthsInChars);
            return;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        {
            // Exact numerics answer with their precision, so a DECIMAL of precision 10 gives 10.
            // Other types answer with the shared slot that holds either a length or an interval's
            // leading precision.
            const tolva_int32 value = metadata.IsExactNumericType()
                                          ? metadata.GetPrecision()
                                          : static_cast<tolva_int32>(metadata.GetLengthOrIntervalPrecision());
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 4);
            return;
        }
        case SQL_DESC_NUM_PREC_RADIX:
        {
            const tolva_int32 value = metadata.GetNumPrecRadix();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 4);
            return;
        }
        case SQL_DESC_PARAMETER_TYPE:
            DescriptorHelper::WriteValue(out_value, out_stringLength, &m_parameterType, 2);
            return;
        case SQL_DESC_TYPE: DescriptorHelper::WriteValue(out_value, out_stringLength, &m_type, 2); return;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            DescriptorHelper::WriteValue(out_value, out_stringLength, &m_intervalCode, 2);
            return;
        case SQL_DESC_LENGTH:
        {
            const tolva_uint64 value =
                lengthKnown ? metadata.GetColumnSize(static_cast<tolva_uint64>(metadata.GetLengthOrIntervalPrecision()))
                            : 0;
            DescriptorHelper::WriteULen(out_value, out_stringLength, value);
            return;
        }
        case SQL_DESC_PRECISION:
        {
            tolva_int16 value = 0;
            // These types have a precision of their own. For the others the length stands in for
            // it.
            if (metadata.IsApproximateNumericType() || metadata.IsExactNumericType() || metadata.IsDateTimeType() ||
                metadata.IsIntervalType())
            {
                value = metadata.GetPrecision();
            }
            else if (lengthKnown && (metadata.GetLengthOrIntervalPrecision() < 32768))
            {
                // The field is 16 bits wide, so a length is reported only up to 32767: 255 gives
                // 255, while 40000 leaves the 0 set above.
                value = static_cast<tolva_int16>(metadata.GetLengthOrIntervalPrecision());
            }
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_SCALE:
        {
            // For datetime and interval types the scale is the number of fractional second digits,
            // which the metadata keeps as precision. SetField writes both together, so either
            // field reads back the same number.
            const tolva_int16 value = temporal ? metadata.GetPrecision() : metadata.GetScale();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_NULLABLE: DescriptorHelper::WriteValue(out_value, out_stringLength, &m_nullable, 2); return;
        case SQL_DESC_UNNAMED: DescriptorHelper::WriteValue(out_value, out_stringLength, &m_unnamed, 2); return;
        case SQL_DESC_NAME:
            DescriptorHelper::ExtractStringData(in_warnings, m_name, out_value, in_bufferLength, out_stringLength,
                                                in_lengthsInChars);
            return;
        case SQL_DESC_OCTET_LENGTH:
        {
            const tolva_int64 value = lengthKnown ? metadata.GetOctetLength() : SQL_NO_TOTAL;
            DescriptorHelper::WriteLen(out_value, out_stringLength, value);
            return;
        }
        case SQL_DESC_DATA_SOURCE_TYPE:
        {
            const tolva_int16 value = metadata.GetDataSourceType();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_ENCODING:
        {
            const tolva_int32 value = metadata.GetEncoding();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 4);
            return;
        }
        case SQL_DESC_DATA_TYPE_VERSION:
        {
            const tolva_int16 value = metadata.GetDataTypeVersion();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        // Custom fields have no case here; IsCustomField recognises them and GetCustomField reads
        // them.
        default: DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidDescFieldIdent");
    }
}

// Cases that break go on to OnFieldSet at the end; DATA_PTR returns early and refused values
// throw. Values are read at the full width of their field, so in_value must point at that many
// bytes.
void ImplParamDescriptorRecord::SetField(SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER in_bufferLength)
{
    // Stays valid across SetConciseType, which refills this object instead of replacing it.
    SqlTypeMetadata& metadata = *m_metadata;
    // Reflects the type before this call. The cases that change the type do not use it.
    const bool temporal = (SQL_DATETIME == m_type) || (SQL_INTERVAL == m_type);
    switch (in_field)
    {
        case SQL_DESC_CONCISE_TYPE: SetConciseType(DescriptorHelper::ReadValue<tolva_int16>(in_value)); break;
        // Only the value 1 makes the type unsigned; any other value makes it signed.
        case SQL_DESC_UNSIGNED: metadata.SetIsUnsigned(SQL_TRUE == DescriptorHelper::ReadValue<tolva_int16>(in_value)); break;
        // Stored as given. ImplParamSource accepts 0 and 1 and raises an error on other values
        // when it reads the flag.
        case SQL_DESC_CASE_SENSITIVE: m_caseSensitive = DescriptorHelper::ReadValue<tolva_int32>(in_value); break;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        {
            const tolva_int32 value = DescriptorHelper::ReadValue<tolva_int32>(in_value);
            metadata.SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(value));
            // Datetime and interval types keep their fractional second digits in the precision,
            // which must survive here: on INTERVAL DAY(2) TO SECOND(6), setting 3 changes the
            // leading precision and leaves the 6 alone. Approximate numerics keep their precision
            // as well.
            if (!temporal && !metadata.IsApproximateNumericType())
            {
                metadata.SetPrecision(static_cast<tolva_int16>(value));
            }
            break;
        }
        case SQL_DESC_PARAMETER_TYPE:
        {
            const tolva_int16 direction = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            if ((SQL_PARAM_INPUT != direction) && (SQL_PARAM_INPUT_OUTPUT != direction) &&
                (SQL_PARAM_OUTPUT != direction))
            {
                // Only decides whether an extra trace line is written. Stream directions are
                // refused like other unknown ones, whatever the version.
                if (((SQL_PARAM_INPUT_OUTPUT_STREAM == direction) || (SQL_PARAM_OUTPUT_STREAM == direction)) &&
                    (static_cast<tolva_int32>(SQL_OV_ODBC3_80) <= m_odbcVersion))
                {
                    TR4CE(2, "Stream parameters not supported YET");
                }
                TR4CE(2, "InvalidParameterType: %d", static_cast<int>(direction));
                // Throws before the member is assigned, so the former direction stays in force.
                DescriptorHelper::ThrowDescKey(DIAG_INVALID_PARAM_TYPE, "InvalidParameterType");
            }
            m_parameterType = direction;
            break;
        }
        case SQL_DESC_TYPE:
        {
            const tolva_int16 type = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            // 9 and 10 are SQL_DATETIME and SQL_INTERVAL here, never the
            // date and time types of ODBC 2 that share their values.
            if ((SQL_DATETIME != type) && (SQL_INTERVAL != type) && IsLegalConciseType(type))
            {
                // For these types the general and the concise number are the same, for instance 4
                // for SQL_INTEGER, so the type defaults can be loaded right away.
                SetConciseType(type);
            }
            else
            {
                // Types 9 and 10 do not name a concrete type until the interval code is known, so
                // they go to the base class as a general type. A value that is no legal concise
                // type ends up here too.
                SetType(type);
            }
            break;
        }
        case SQL_DESC_LENGTH:
        {
            const tolva_uint64 length = DescriptorHelper::ReadValue<tolva_uint64>(in_value);
            if (SQL_INTERVAL == m_type)
            {
                // An interval's shared slot holds its leading precision, so the length is kept as
                // column size and does not overwrite it.
                metadata.SetColumnSize(static_cast<tolva_uint32>(length));
            }
            else
            {
                metadata.SetLengthOrIntervalPrecision(length);
            }
            if (!temporal && !metadata.IsApproximateNumericType())
            {
                // For an exact numeric, length and precision are one number: a length of 12 on a
                // DECIMAL also makes its precision 12.
                metadata.SetPrecision(static_cast<tolva_int16>(length));
            }
            // Character and binary buffers are sized from the octet length.
            if (metadata.IsCharacterOrBinaryType())
            {
                // Derived anew from each length, which replaces an octet length set earlier. A
                // caller that wants a different octet length must set it after the length.
                metadata.SetOctetLength(
                    static_cast<tolva_signed_native>(DescriptorHelper::GetOctetLengthForLength(metadata, length)));
            }
            break;
        }
        case SQL_DESC_PRECISION:
        {
            const tolva_int16 precision = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            // On an approximate numeric the new precision is dropped without an error, though the
            // call still counts as a change.
            if (!metadata.IsApproximateNumericType())
            {
                metadata.SetPrecision(precision);
                if (temporal)
                {
                    // Mirrored so that both fields describe the same fractional second digits; the
                    // SCALE case does the reverse.
                    metadata.SetScale(precision);
                }
                else
                {
                    // Keeps the length slot equal to the precision: after setting 10 on a DECIMAL,
                    // both hold 10.
                    metadata.SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(precision));
                }
            }
            break;
        }
        case SQL_DESC_SCALE:
        {
            const tolva_int16 scale = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            metadata.SetScale(scale);
            if (temporal)
            {
                metadata.SetPrecision(scale);
            }
            break;
        }
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            // The code completes a general type of 9 or 10, so in ODBC the type is set first: type
            // 9 with code 3 means SQL_TYPE_TIMESTAMP (93).
            SetDatetimeIntervalCode(DescriptorHelper::ReadValue<tolva_int16>(in_value));
            break;
        case SQL_DESC_NULLABLE: m_nullable = DescriptorHelper::ReadValue<tolva_int16>(in_value); break;
        case SQL_DESC_UNNAMED: m_unnamed = DescriptorHelper::ReadValue<tolva_int16>(in_value); break;
        // Stores no pointer: in an implementation descriptor this field serves to ask for the
        // consistency check. It returns before OnFieldSet, which would mark the record as
        // unchecked again straight after the check.
        case SQL_DESC_DATA_PTR: CheckConsistency(metadata.GetSqlType(), &metadata); return;
        case SQL_DESC_NAME:
        {
            tolva_wstring name;
            Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
                static_cast<const tolva_byte*>(in_value), in_bufferLength, true, name, false);
            // A null conversion result is replaced by the empty string, so that a name set here
            // reads back as text.
            m_name = name.IsNull() ? tolva_wstring::Empty() : name;
            // Giving a name also marks the parameter as named. Setting UNNAMED later changes the
            // flag but keeps the text.
            m_unnamed = SQL_NAMED;
            break;
        }
        case SQL_DESC_OCTET_LENGTH:
            metadata.SetOctetLength(static_cast<tolva_signed_native>(DescriptorHelper::ReadValue<tolva_int64>(in_value)));
            break;
        default: DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidDescFieldIdent");
    }
    OnFieldSet();
}

// The answer depends on the current SQL type and can change with SetConciseType. The field is
// looked up only once the type is known to be a custom one.
bool ImplParamDescriptorRecord::IsCustomField(SQLSMALLINT in_field) const
{
    const SQLSMALLINT sqlType = m_metadata->GetSqlType();
    return m_sqlTypeUtilities.IsSupportedCustomType(sqlType) &&
           m_sqlTypeUtilities.IsSupportedCustomMetadataField(sqlType, in_field);
}

// Does not test the field itself; IsCustomField answers that. No warning listener is available in
// this signature, so null is passed on.
void ImplParamDescriptorRecord::GetCustomField(SQLSMALLINT in_field, SQLPOINTER out_value,
                                               SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) const
{
    Attributes::ExtractAttrData(nullptr, m_metadata->GetField(in_field), in_bufferLength, out_value,
                                out_stringLength);
}

void ImplParamDescriptorRecord::SetCustomField(SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER in_bufferLength)
{
    // The raw value is first wrapped as the attribute type that the field declares, which tells
    // how to read the pointer. Ownership then passes to the other overload.
    SetCustomField(in_field, AutoPtr<AttributeData>(Attributes::MakeNewAttrData(
                                 in_value, m_sqlTypeUtilities.GetCustomMetadataFieldType(in_field), in_bufferLength)));
}

// The attribute arrives in an owning pointer by value, so the caller gives it up. The change is
// reported only after the metadata has taken it.
void ImplParamDescriptorRecord::SetCustomField(SQLSMALLINT in_field, AutoPtr<AttributeData> in_value)
{
    m_metadata->SetField(in_field, in_value);
    OnFieldSet();
}

} // namespace ODBC
} // namespace Tolva
