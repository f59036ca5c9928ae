// A parameter as the engine meets it, over one IPD record: the description is read from the record.
#include "ODBC/Descriptor/ImplParamSource.h"

#include "DSI/Exceptions/CallbackException.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/NumberCast.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Presents one IPD record to the engine as a read-only parameter source. Getters read through
// m_record at the time of the call, so a source over the caller's record sees later changes, while
// one over a private copy keeps the state at construction. The binding flag is the exception: it
// is captured once, when the source is made. Lengths are narrowed by a checked cast, and stored
// codes without a counterpart in the engine's enumerations end in the exception thrown here.
[[noreturn]] void ImplParamSourceRefuse(const char* in_key)
{
    TOLVA_THROW(DSI::CallbackException(ODBC_ERROR, tolva_wstring(in_key)));
}

} // namespace

// The flag is taken from the caller's record before the copy's own flag is cleared, so the source
// still reports the change. Without a copy, the record is borrowed and must outlive the source.
ImplParamSource::ImplParamSource(ImplParamDescriptorRecord* in_record, bool in_copyRecord)
    : m_record(in_record), m_bindingChanged(in_record->HasBindingChanged())
{
    if (in_copyRecord)
    {
        m_ownedRecord = new ImplParamDescriptorRecord(*in_record);
        // From here on getters read the copy, which m_ownedRecord keeps alive.
        m_record = m_ownedRecord.Get();
        // Only the copy's flag is cleared; the caller's record keeps its own. An input/output
        // parameter retains the flag in the copy too.
        if (SQL_PARAM_INPUT_OUTPUT != m_record->GetParameterType())
        {
            m_record->SetBindingChanged(false);
        }
    }
}

ImplParamSource::~ImplParamSource() {}

tolva_int32 ImplParamSource::GetIntervalPrecision() const
{
    return tolva_number_cast_throw<tolva_int32>(m_record->GetMetadata().GetLengthOrIntervalPrecision(), __func__,
                                                __FILE__, __LINE__);
}

tolva_uint32 ImplParamSource::GetLength() const
{
    return tolva_number_cast_throw<tolva_uint32>(m_record->GetMetadata().GetLengthOrIntervalPrecision(), __func__,
                                                 __FILE__, __LINE__);
}

tolva_int32 ImplParamSource::GetOctetLength() const
{
    const SqlTypeMetadata& metadata = m_record->GetMetadata();
    if (metadata.IsWideCharacterType())
    {
        // Two bytes per unit, so length 100 gives 200. Widening to 64 bits first keeps a large
        // product from wrapping, so the checked cast sees the true value.
        return tolva_number_cast_throw<tolva_int32>(static_cast<tolva_uint64>(GetLength()) * 2, __func__, __FILE__,
                                                    __LINE__);
    }
    if (metadata.IsCharacterOrBinaryType())
    {
        // One byte per unit; the cast still matters, since a 32-bit unsigned length can exceed the
        // signed result.
        return tolva_number_cast_throw<tolva_int32>(GetLength(), __func__, __FILE__, __LINE__);
    }
    return tolva_number_cast_throw<tolva_int32>(metadata.GetOctetLength(), __func__, __FILE__, __LINE__);
}

tolva_wstring ImplParamSource::GetName() const
{
    return m_record->GetName();
}

tolva_int16 ImplParamSource::GetNumPrecRadix() const
{
    return static_cast<tolva_int16>(m_record->GetMetadata().GetNumPrecRadix());
}

DSI::DSIParameterType ImplParamSource::GetParameterType() const
{
    switch (m_record->GetParameterType())
    {
    case SQL_PARAM_INPUT: return DSI::DSI_PARAM_INPUT;
    case SQL_PARAM_INPUT_OUTPUT: return DSI::DSI_PARAM_INPUT_OUTPUT;
    case SQL_PARAM_OUTPUT: return DSI::DSI_PARAM_OUTPUT;
    default: ImplParamSourceRefuse("InvalidParameterType");
    }
}

tolva_int16 ImplParamSource::GetPrecision() const
{
    return m_record->GetMetadata().GetPrecision();
}

tolva_int16 ImplParamSource::GetScale() const
{
    return m_record->GetMetadata().GetScale();
}

EncodingType ImplParamSource::GetEncoding() const
{
    return m_record->GetMetadata().GetEncoding();
}

tolva_int16 ImplParamSource::GetSqlType() const
{
    return m_record->GetMetadata().GetSqlType();
}

DSI::DSINullable ImplParamSource::IsNullable() const
{
    switch (m_record->GetNullable())
    {
    case SQL_NO_NULLS: return DSI::DSI_NO_NULLS;
    case SQL_NULLABLE: return DSI::DSI_NULLABLE;
    case SQL_NULLABLE_UNKNOWN: return DSI::DSI_NULLABLE_UNKNOWN;
    default: ImplParamSourceRefuse("DescFieldNotRecg");
    }
}

bool ImplParamSource::IsUnsigned() const
{
    return m_record->GetMetadata().IsUnsigned();
}

tolva_uint16 ImplParamSource::GetParameterNumber() const
{
    return m_record->GetRecordNumber();
}

bool ImplParamSource::IsCaseSensitive() const
{
    switch (m_record->IsCaseSensitive())
    {
    case 0: return false;
    case 1: return true;
    // The record stores this flag unchecked, so values other than 0 and 1 are caught here.
    default: ImplParamSourceRefuse("DescFieldNotRecg");
    }
}

bool ImplParamSource::IsUnnamed() const
{
    return m_record->IsUnnamed();
}

const SqlTypeMetadata* ImplParamSource::GetMetadata() const
{
    // Points into the record and is not owned by the caller; it must not be used after the record
    // is gone.
    return &m_record->GetMetadata();
}

tolva_int16 ImplParamSource::GetDataSourceType() const
{
    return m_record->GetMetadata().GetDataSourceType();
}

} // namespace ODBC
} // namespace Tolva
