// A parameter while the engine describes the statement's parameters: its
// setters write the IPD record; there is no value to read yet.
#pragma once

#include "ODBC/Descriptor/ImplParamSource.h"

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class AutoPopulateParamSource : public ImplParamSource
{
public:
    explicit AutoPopulateParamSource(ImplParamDescriptorRecord* in_record);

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

    SqlData* GetSqlDataForOutput() override;
    bool IsPushedValue() const override;
    bool IsNull() const override;
    bool IsInputDefaultValue() const override;
    const void* GetInputData(tolva_uint32& out_length) override;
    SqlData* GetInputSqlData() override;

private:
    // A field of the record; its refusal becomes the engine's callback error.
    template <typename T>
    void WriteField(SQLSMALLINT in_field, T in_value);
};

} // namespace ODBC
} // namespace Tolva
