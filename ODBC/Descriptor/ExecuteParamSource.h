// A parameter of one execution: an input source carries the row's value
// read from the application, an output source receives what the engine
// produces. One source per parameter and direction lives for the
// execution and carries the values row after row.
#pragma once

#include "ODBC/Descriptor/DataParamSource.h"

namespace Tolva {
namespace ODBC {

class ExecuteParamSource : public DataParamSource
{
public:
    ExecuteParamSource(ImplParamDescriptorRecord* in_record, bool in_isInput, bool in_copyRecord);

    SqlData* GetSqlDataForOutput() override;
    bool IsPushedValue() const override { return m_isPushed; }
    const void* GetInputData(tolva_uint32& out_length) override;
    SqlData* GetInputSqlData() override;

    bool WasSqlDataForOutputRequested() const { return m_sqlDataForOutputRequested; }
    // The next row starts unwritten.
    void ClearSqlDataForOutputRequested() { m_sqlDataForOutputRequested = false; }
    void SetPushed(bool in_isPushed) { m_isPushed = in_isPushed; }
    // Before each input row: not null, not pushed, not the default.
    void ResetForRow();

private:
    void CheckReadable() const;

    bool m_isInput;
    bool m_isPushed;
    bool m_sqlDataForOutputRequested;
};

} // namespace ODBC
} // namespace Tolva
