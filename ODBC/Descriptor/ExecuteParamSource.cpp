// A parameter of one execution: an input source carries the row's value read from the application.
#include "ODBC/Descriptor/ExecuteParamSource.h"

#include "DSI/Exceptions/NoDataInputParamException.h"
#include "DSI/Exceptions/ReadFromOutputParamException.h"
#include "DSI/Exceptions/WriteToDefaultParamException.h"
#include "DSI/Exceptions/WriteToInputParamException.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Carries one parameter's value through m_sqlData and guards it by direction: an input source can
// only be read, an output source only filled. The value starts null, and ResetForRow clears its
// state before each input row. The constructor also clears the record's binding-changed flag,
// except for the input half of an SQL_PARAM_INPUT_OUTPUT parameter, which leaves the flag set
// until the output source is built.
ExecuteParamSource::ExecuteParamSource(ImplParamDescriptorRecord* in_record, bool in_isInput, bool in_copyRecord)
    : DataParamSource(in_record, in_copyRecord), m_isInput(in_isInput), m_isPushed(false),
      m_sqlDataForOutputRequested(false)
{
    m_sqlData->SetNull(true);
    if (!(in_isInput && (SQL_PARAM_INPUT_OUTPUT == in_record->GetParameterType())))
    {
        in_record->SetBindingChanged(false);
    }
}

void ExecuteParamSource::ResetForRow()
{
    m_sqlData->SetNull(false);
    m_isPushed = false;
    m_isInputDefaultValue = false;
}

void ExecuteParamSource::CheckReadable() const
{
    if (!m_isInput)
    {
        TOLVA_THROW(DSI::ReadFromOutputParamException(ODBC_ERROR, tolva_wstring("CannotReadFromOutputParam"), -1, -1));
    }
    if (m_isPushed)
    {
        TOLVA_THROW(DSI::NoDataInputParamException(ODBC_ERROR, tolva_wstring("CannotReadFromPushedParam")));
    }
}

const void* ExecuteParamSource::GetInputData(tolva_uint32& out_length)
{
    CheckReadable();
    if (m_sqlData->IsNull())
    {
        // out_length is not written for a null value, so the caller has to test the pointer first.
        return nullptr;
    }
    out_length = m_sqlData->GetLength();
    return m_sqlData->GetBuffer();
}

SqlData* ExecuteParamSource::GetInputSqlData()
{
    CheckReadable();
    // Unlike GetInputData, a null value still comes back as an object, so the caller asks it for
    // IsNull.
    return m_sqlData.Get();
}

SqlData* ExecuteParamSource::GetSqlDataForOutput()
{
    if (m_isInput)
    {
        if (m_isInputDefaultValue)
        {
            TOLVA_THROW(DSI::WriteToDefaultParamException(ODBC_ERROR, tolva_wstring("WriteToDefaultParam"), -1, -1));
        }
        TOLVA_THROW(DSI::WriteToInputParamException(ODBC_ERROR, tolva_wstring("WriteToInputParam"), -1, -1));
    }
    // This marks the request, not a write: it is set even if the engine then leaves the value
    // alone.
    m_sqlDataForOutputRequested = true;
    return m_sqlData.Get();
}

} // namespace ODBC
} // namespace Tolva
