// One record of an application descriptor.
#include "ODBC/Descriptor/AppDescriptorRecord.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/IConnection.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Exceptions/InvalidCTypeException.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Describes one application buffer: the C type metadata and data pointer live in a typed wrapper
// borrowed from the connection's pool, with the length and indicator pointers kept beside it.
// Setting a type field changes the metadata and ends in OnTypeFieldSet, which detaches the buffer
// and, on a real change, notifies the owning descriptor. The data pointer therefore has to be set
// after the type fields. SetOffset then moves the record to a row, using the owner's bind type and
// captured bind offset. The connection has to outlive the record, since the destructor returns the
// wrapper to its pool.
AppDescriptorRecord::AppDescriptorRecord(DSI::IConnection* in_connection, AppDescriptor* in_owner,
                                         SQLUSMALLINT in_recNumber)
    : DescriptorRecord(in_connection, SQL_C_DEFAULT, 0), m_data(in_connection->GetSqlCDataPool().Get(SQL_C_DEFAULT)),
      m_indicatorPtr(nullptr), m_octetLengthPtr(nullptr), m_bindOffsetUsed(0), m_lengthIndicatorOffset(0),
      m_lengthIndicatorStride(0), m_dataStride(0), m_owner(in_owner), m_recNumber(in_recNumber)
{
}

AppDescriptorRecord::~AppDescriptorRecord()
{
    // The wrapper will be handed out again, so its fields are cleared before it goes back;
    // otherwise the next user could meet this record's settings.
    m_data->ClearFields();
    m_connection->GetSqlCDataPool().Release(m_data);
}

bool AppDescriptorRecord::IsLegalGeneralType(SQLSMALLINT in_type)
{
    return m_connection->GetTypeConversionInfo().IsSupportedCType(in_type);
}

bool AppDescriptorRecord::SetConciseType(SQLSMALLINT in_conciseType)
{
    // Tested before anything is written, so a refused type leaves the record as it was.
    if (!IsLegalConciseType(in_conciseType))
    {
        TOLVA_THROW(InvalidCTypeException(tolva_wstring("IllegalDescConciseType")));
    }
    // Has to be worked out before the next statement, which overwrites the old type. The wrapper
    // holds the concise type and the base record the verbose type and interval code, so both are
    // updated together.
    const bool changed = in_conciseType != GetConciseType();
    m_data->SetSqlCType(in_conciseType);
    SetTypeAndIntervalCode(in_conciseType);
    return changed;
}

bool AppDescriptorRecord::IsSupportedField(SQLSMALLINT in_field)
{
    return DescriptorHelper::IsSupportedRecordField(DESC_KIND_APP, in_field);
}

SQLSMALLINT AppDescriptorRecord::GetConciseType() const
{
    // The wrapper's metadata is the one place where the concise type is kept; there is no second
    // copy to keep in step.
    return m_data->GetMetadata()->GetSqlCType();
}

SQLPOINTER AppDescriptorRecord::GetDataPtr() const
{
    return m_data->GetBuffer();
}

void AppDescriptorRecord::GetField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER* out_stringLength) const
{
    const SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    const SQLSMALLINT cType = metadata.GetSqlCType();
    // The same metadata slots mean different things for different C types, so these two flags
    // choose which slot answers a field below.
    const bool numeric = m_cTypeUtilities.IsApproximateNumericType(cType) || m_cTypeUtilities.IsExactNumericType(cType);
    const bool temporal = m_cTypeUtilities.IsDatetimeType(cType) || m_cTypeUtilities.IsIntervalType(cType);
    switch (in_field)
    {
        case SQL_DESC_CONCISE_TYPE: DescriptorHelper::WriteValue(out_value, out_stringLength, &cType, 2); return;
        case SQL_DESC_TYPE: DescriptorHelper::WriteValue(out_value, out_stringLength, &m_type, 2); return;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            DescriptorHelper::WriteValue(out_value, out_stringLength, &m_intervalCode, 2);
            return;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        {
            // For a number the answer comes from the precision slot, for other types from the
            // shared length or interval precision slot.
            const tolva_int32 value = numeric ? metadata.GetPrecision()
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
        case SQL_DESC_LENGTH:
        {
            // A number with precision 10 reports length 10, whatever the length slot holds.
            const tolva_uint64 value = numeric ? static_cast<tolva_uint64>(metadata.GetPrecision())
                                               : metadata.GetLengthOrIntervalPrecision();
            DescriptorHelper::WriteULen(out_value, out_stringLength, value);
            return;
        }
        // By design, as in ODBC 2: a character or binary record's precision is
        // its length, and a datetime or interval record's scale is its
        // seconds precision, the digits SQLDescribeCol reports.
        case SQL_DESC_PRECISION:
        {
            const tolva_int16 value = (numeric || temporal)
                                          ? metadata.GetPrecision()
                                          : static_cast<tolva_int16>(metadata.GetLengthOrIntervalPrecision());
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_SCALE:
        {
            const tolva_int16 value = temporal ? metadata.GetPrecision() : metadata.GetScale();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 2);
            return;
        }
        case SQL_DESC_OCTET_LENGTH:
        {
            const tolva_int64 value = metadata.GetOctetLength();
            DescriptorHelper::WriteLen(out_value, out_stringLength, value);
            return;
        }
        case SQL_DESC_DATA_PTR:
        {
            DescriptorHelper::WritePointer(out_value, out_stringLength, m_data->GetBuffer());
            return;
        }
        case SQL_DESC_OCTET_LENGTH_PTR:
            DescriptorHelper::WritePointer(out_value, out_stringLength, m_octetLengthPtr);
            return;
        case SQL_DESC_INDICATOR_PTR:
            DescriptorHelper::WritePointer(out_value, out_stringLength, m_indicatorPtr);
            return;
        case SQL_DESC_ENCODING:
        {
            const tolva_int32 value = metadata.GetEncoding();
            DescriptorHelper::WriteValue(out_value, out_stringLength, &value, 4);
            return;
        }
        // Reached only for a field that the descriptor let through but this switch does not know.
        default: DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidDescFieldIdent");
    }
}

// The buffer is detached even when the value stayed the same, so setting a type field again still
// unbinds the data pointer. The consistency mark and the owner's counters move only on a real
// change. The descriptor's default record has no owner, hence the null test.
void AppDescriptorRecord::OnTypeFieldSet(bool in_changed)
{
    m_data->DetachBuffer();
    if (in_changed)
    {
        OnConsistencyPotentiallyViolated();
        if (nullptr != m_owner)
        {
            m_owner->OnRecordChanged(m_recNumber);
        }
    }
}

void AppDescriptorRecord::SetField(IWarningListener*, SQLSMALLINT in_field, SQLPOINTER in_value)
{
    SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    // Read once before the switch; the cases that use it do not change the type. For intervals,
    // precision is paired with scale, for other types with length.
    const bool isInterval = SQL_INTERVAL == m_type;
    switch (in_field)
    {
        case SQL_DESC_CONCISE_TYPE:
            OnTypeFieldSet(SetConciseType(DescriptorHelper::ReadValue<tolva_int16>(in_value)));
            return;
        case SQL_DESC_TYPE:
        {
            const tolva_int16 type = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            // Compared before SetType overwrites it, and against the concise type. Setting
            // SQL_DATETIME (9) on a timestamp record (93) therefore counts as a change even if the
            // verbose type was already SQL_DATETIME.
            const bool changed = type != GetConciseType();
            SetType(type);
            OnTypeFieldSet(changed);
            return;
        }
        case SQL_DESC_DATETIME_INTERVAL_CODE:
        {
            OnTypeFieldSet(SetDatetimeIntervalCode(DescriptorHelper::ReadValue<tolva_int16>(in_value)));
            return;
        }
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        {
            const tolva_int32 value = DescriptorHelper::ReadValue<tolva_int32>(in_value);
            // A value still at its default counts as changed even if the number is equal, because
            // setting it marks it as overridden. If 6 is the default, the first explicit 6 moves
            // the counters and a second 6 does not.
            const bool unchanged = !metadata.IsLengthOrIntervalPrecisionDefault() &&
                                   (static_cast<tolva_unsigned_native>(value) ==
                                    metadata.GetLengthOrIntervalPrecision()) &&
                                   (isInterval || (value == metadata.GetPrecision()));
            metadata.SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(value));
            metadata.SetLengthOrIntervalPrecisionOverridden();
            // An interval keeps its leading precision apart from its seconds precision, so only
            // other types copy the value into the precision slot.
            if (!isInterval)
            {
                metadata.SetPrecision(static_cast<tolva_int16>(value));
            }
            OnTypeFieldSet(!unchanged);
            return;
        }
        case SQL_DESC_NUM_PREC_RADIX:
        {
            const tolva_int32 radix = DescriptorHelper::ReadValue<tolva_int32>(in_value);
            // SetDescField refuses this field, so it gets here by way of SetField. Other radix
            // values are turned away before the metadata is touched.
            if ((NUMPREC_NOTAPPLICABLE != radix) && (NUMPREC_BITS != radix) && (NUMPREC_EXACT != radix))
            {
                DescriptorHelper::ThrowDescKey(DIAG_INVALID_ATTR_VAL, "InvalidNumPrecRadix");
            }
            const bool changed = radix != metadata.GetNumPrecRadix();
            metadata.SetNumPrecRadix(static_cast<NumericPrecisionRadix>(radix));
            OnTypeFieldSet(changed);
            return;
        }
        case SQL_DESC_LENGTH:
        {
            const tolva_uint64 length = DescriptorHelper::ReadValue<tolva_uint64>(in_value);
            // Taken before the slot is overwritten, then widened below by the precision slot,
            // since either one may differ.
            bool changed = length != metadata.GetLengthOrIntervalPrecision();
            metadata.SetLengthOrIntervalPrecision(length);
            if (!isInterval)
            {
                changed = changed || (static_cast<tolva_int16>(length) != metadata.GetPrecision());
                // Precision has 16 bits, so a long length keeps only its low bits there: 70000 is
                // stored as 4464, while the length slot holds the full 70000.
                metadata.SetPrecision(static_cast<tolva_int16>(length));
            }
            OnTypeFieldSet(changed);
            return;
        }
        case SQL_DESC_PRECISION:
        {
            const tolva_int16 precision = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            // Both slots that are about to be written take part in the test. A character record
            // with precision 5 and length 10 that is given precision 5 has changed, because its
            // length becomes 5.
            const bool unchanged =
                !metadata.IsPrecisionDefault() && (precision == metadata.GetPrecision()) &&
                (isInterval ? (precision == metadata.GetScale())
                            : (static_cast<tolva_unsigned_native>(precision) == metadata.GetLengthOrIntervalPrecision()));
            metadata.SetPrecision(precision);
            metadata.SetPrecisionOverridden();
            if (isInterval)
            {
                // Keeps the two slots of an interval equal, as the scale case does in the other
                // direction. When both fields are set in turn, the later one decides both slots.
                metadata.SetScale(precision);
            }
            else
            {
                metadata.SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(precision));
            }
            OnTypeFieldSet(!unchanged);
            return;
        }
        case SQL_DESC_SCALE:
        {
            const tolva_int16 scale = DescriptorHelper::ReadValue<tolva_int16>(in_value);
            bool changed = scale != metadata.GetScale();
            metadata.SetScale(scale);
            if (isInterval)
            {
                // The precision slot is compared too, because it takes the same value: an interval
                // with scale 6 and precision 2 that is given scale 6 still counts as changed.
                changed = changed || (scale != metadata.GetPrecision());
                metadata.SetPrecision(scale);
            }
            OnTypeFieldSet(changed);
            return;
        }
        case SQL_DESC_OCTET_LENGTH:
        {
            const tolva_int64 length = DescriptorHelper::ReadValue<tolva_int64>(in_value);
            const bool changed = length != metadata.GetOctetLength();
            // Only the octet length is stored; the length and precision slots are not adjusted to
            // it.
            metadata.SetOctetLength(length);
            OnTypeFieldSet(changed);
            return;
        }
        case SQL_DESC_ENCODING:
        {
            const tolva_int32 encoding = DescriptorHelper::ReadValue<tolva_int32>(in_value);
            // Both ends are accepted, so 0 and 140 pass while -1 and 141 throw before the metadata
            // changes.
            if ((0 > encoding) || (140 < encoding))
            {
                DescriptorHelper::ThrowDescKey(DIAG_INVALID_ATTR_VAL, "InvalidEncodingType");
            }
            const bool changed = encoding != metadata.GetEncoding();
            metadata.SetEncoding(static_cast<EncodingType>(encoding));
            OnTypeFieldSet(changed);
            return;
        }
        // The two pointer fields are stored as they come: no type field changes, so the buffer
        // stays attached and the counters stand still.
        case SQL_DESC_OCTET_LENGTH_PTR: m_octetLengthPtr = static_cast<SQLLEN*>(in_value); return;
        case SQL_DESC_INDICATOR_PTR: m_indicatorPtr = static_cast<SQLLEN*>(in_value); return;
        case SQL_DESC_DATA_PTR:
            // The check precedes the binding, so if it throws, the wrapper keeps the buffer
            // pointer it had.
            CheckConsistency(GetConciseType(), &metadata);
            m_data->SetBuffer(in_value);
            return;
        default: DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidDescFieldIdent");
    }
}

bool AppDescriptorRecord::IsCustomField(SQLSMALLINT in_field) const
{
    const SQLSMALLINT cType = GetConciseType();
    // The type has to be a custom one and has to know the field, so the same identifier may be
    // valid for one record and not for another, and changing the type can change the answer.
    return m_cTypeUtilities.IsSupportedCustomType(cType) && m_cTypeUtilities.IsSupportedCustomMetadataField(cType, in_field);
}

void AppDescriptorRecord::GetCustomField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                         SQLINTEGER* out_stringLength) const
{
    // Expects that IsCustomField has said yes for this field; the lookup is not tested here.
    Attributes::ExtractAttrData(nullptr, m_data->GetMetadata()->GetField(in_field), in_bufferLength, out_value,
                                out_stringLength);
}

void AppDescriptorRecord::SetCustomField(SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER in_bufferLength)
{
    // The field's declared type tells how the caller's raw pointer and buffer length are to be
    // read. The new value is held by an AutoPtr, so it is freed if a later step throws.
    AutoPtr<AttributeData> value(
        Attributes::MakeNewAttrData(in_value, m_cTypeUtilities.GetCustomMetadataFieldType(in_field), in_bufferLength));
    SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    // The comparison has to come before SetField, which is given the AutoPtr itself and replaces
    // the old value.
    const bool changed = !(metadata.GetField(in_field) == *value);
    metadata.SetField(in_field, value);
    OnTypeFieldSet(changed);
}

void AppDescriptorRecord::SetOffset(tolva_uint64 in_row)
{
    // Rows count from 1, so the first row lies at the bind offset itself, with no stride added.
    const tolva_signed_native row = static_cast<tolva_signed_native>(in_row) - 1;
    // Uses the offset captured by the owner, so a new value in the application's variable has no
    // effect until the next capture. Without an owner the offset is 0 and binding is by column.
    const tolva_signed_native bindOffset = (nullptr == m_owner) ? 0 : m_owner->GetBindOffsetInEffect();
    const tolva_signed_native bindType =
        (nullptr == m_owner) ? 0 : static_cast<tolva_signed_native>(m_owner->GetHeader().m_bindType);
    if (SQL_BIND_BY_COLUMN != bindType)
    {
        // In row-wise binding the bind type is the size of the application's row structure, so
        // data and indicators step by the same amount. With bind type 40, offset 100 and row 3,
        // both lie at 100 + 2 * 40 = 180.
        m_lengthIndicatorStride = bindType;
        m_dataStride = bindType;
    }
    else
    {
        // In column-wise binding each array has its own element size. With eight-byte SQLLEN,
        // capacity 20, offset 16 and row 3, the indicator offset is 16 + 2 * 8 = 32 and the data
        // offset 16 + 2 * 20 = 56.
        m_lengthIndicatorStride = static_cast<tolva_signed_native>(sizeof(SQLLEN));
        m_dataStride = m_data->GetMetadata()->GetCapacity();
    }
    m_bindOffsetUsed = bindOffset;
    m_lengthIndicatorOffset = bindOffset + m_lengthIndicatorStride * row;
    m_data->SetOffset(bindOffset + row * m_dataStride);
}

void AppDescriptorRecord::OverrideEncodingIfNeeded(const SqlTypeMetadata& in_sqlType)
{
    // An explicit C type keeps the encoding it has; only SQL_C_DEFAULT leaves the choice to the
    // SQL type.
    if (SQL_C_DEFAULT != GetConciseType())
    {
        return;
    }
    const TDWType defaultType = TypeConversionInfo::GetCDefaultType(in_sqlType.GetTDWType());
    if (TDW_C_WCHAR == defaultType)
    {
        // Written straight into the metadata and not through SetField, which would detach the
        // application's buffer just when it is about to be used.
        m_data->GetMetadata()->SetEncoding(tolva_wstring::GetDriverManagerEncoding());
    }
    else if (TDW_C_CHAR == defaultType)
    {
        const AttributeData* encoding = m_connection->GetProperty(DSI::DSI_CONN_APP_CHAR_ENCODING);
        // If the connection does not have the property, the encoding stays as it was. Default
        // types other than the two character ones are left alone as well.
        if (nullptr != encoding)
        {
            m_data->GetMetadata()->SetEncoding(static_cast<EncodingType>(encoding->GetInt16Value()));
        }
    }
}

} // namespace ODBC
} // namespace Tolva
