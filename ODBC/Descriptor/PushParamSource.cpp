// A data-at-execution value on its way to the engine piece by piece.
#include "ODBC/Descriptor/PushParamSource.h"

#include "DSI/Exceptions/BadStateException.h"
#include "DSI/Exceptions/NoDataInputParamException.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace ODBC {

// Hands the engine the parameter's current input value as raw bytes or as SqlData, throwing when
// the parameter stands for its default, and rejects requests for an output buffer or a pushed
// status.
PushParamSource::PushParamSource(ImplParamDescriptorRecord* in_record) : DataParamSource(in_record, false)
{
    in_record->SetBindingChanged(false);
}

SqlData* PushParamSource::GetSqlDataForOutput()
{
    TOLVA_THROW(DSI::BadStateException(ODBC_ERROR, tolva_wstring("CannotSetParmSrcAttrDuringPushData")));
}

bool PushParamSource::IsPushedValue() const
{
    TOLVA_THROW(DSI::BadStateException(ODBC_ERROR, tolva_wstring("PushValueStatusUnknown")));
}

const void* PushParamSource::GetInputData(tolva_uint32& out_length)
{
    if (m_isInputDefaultValue)
    {
        TOLVA_THROW(DSI::NoDataInputParamException(ODBC_ERROR, tolva_wstring("CannotReadFromDefaultParam")));
    }
    // A null value gives a null pointer and leaves out_length untouched, so the caller must test
    // the pointer before it uses the length.
    if (m_sqlData->IsNull())
    {
        return nullptr;
    }
    out_length = m_sqlData->GetLength();
    return m_sqlData->GetBuffer();
}

SqlData* PushParamSource::GetInputSqlData()
{
    if (m_isInputDefaultValue)
    {
        TOLVA_THROW(DSI::NoDataInputParamException(ODBC_ERROR, tolva_wstring("CannotReadFromDefaultParam")));
    }
    // Unlike GetInputData, this does not single out a null value: the caller has to ask the
    // SqlData itself.
    return m_sqlData.Get();
}

} // namespace ODBC
} // namespace Tolva
