// A parameter source that carries a value during an execution; its
// description is frozen, so every setter is refused.
#pragma once

#include "ODBC/Descriptor/ImplParamSource.h"

namespace Tolva {
namespace Support {
// Declares a parameter source that owns its value holder for its whole life. Derived classes and
// callers reach the value through GetSqlData, while nullness is asked of the holder itself and the
// default-value mark is kept beside it.
class SqlData;
} // namespace Support

namespace ODBC {

class DataParamSource : public ImplParamSource
{
public:
    DataParamSource(ImplParamDescriptorRecord* in_record, bool in_copyRecord);
    ~DataParamSource() override;

    void SetCaseSensitive(bool in_isCaseSensitive) override;
    void SetIntervalPrecision(tolva_int32 in_intervalPrecision) override;
    void SetLength(tolva_uint32 in_length) override;
    void SetName(const tolva_wstring& in_name) override;
    void SetParameterType(DSI::DSIParameterType in_parameterType) override;
    void SetPrecision(tolva_int16 in_precision) override;
    void SetScale(tolva_int16 in_scale) override;
    void SetEncoding(EncodingType in_encoding) override;
    void SetNullable(DSI::DSINullable in_nullable) override;
    void SetSQLType(tolva_int16 in_sqlType) override;
    void SetUnnamed(bool in_isUnnamed) override;
    void SetUnsigned(bool in_isUnsigned) override;
    bool IsNull() const override;
    bool IsInputDefaultValue() const override { return m_isInputDefaultValue; }

    // The pointer stays owned by this object and must not be deleted or kept beyond it.
    SqlData* GetSqlData() const { return m_sqlData.Get(); }
    // Only sets the mark; the value in m_sqlData is left as it was.
    void SetInputDefaultValue(bool in_isDefault) { m_isInputDefaultValue = in_isDefault; }

protected:
    AutoPtr<SqlData> m_sqlData;
    // Starts false, so a source counts as carrying a real value until told otherwise.
    bool m_isInputDefaultValue;
};

} // namespace ODBC
} // namespace Tolva
