// A parameter as the engine meets it, over one IPD record: the description
// is read from the record; what a source allows beyond that depends on the
// moment (describing, executing, pushing data at execution).
#pragma once

#include "DSI/IParameterSource.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace ODBC {

class ImplParamDescriptorRecord;

using namespace Tolva::Support;

class ImplParamSource : public DSI::IParameterSource
{
public:
    // in_copyRecord: the source works on a private copy of the record.
    ImplParamSource(ImplParamDescriptorRecord* in_record, bool in_copyRecord);
    ~ImplParamSource() override;

    tolva_int32 GetIntervalPrecision() const override;
    tolva_uint32 GetLength() const override;
    tolva_wstring GetName() const override;
    tolva_int16 GetNumPrecRadix() const override;
    DSI::DSIParameterType GetParameterType() const override;
    tolva_int16 GetPrecision() const override;
    tolva_int16 GetScale() const override;
    EncodingType GetEncoding() const override;
    tolva_int16 GetSqlType() const override;
    DSI::DSINullable IsNullable() const override;
    bool IsUnsigned() const override;
    tolva_uint16 GetParameterNumber() const override;
    bool IsCaseSensitive() const override;
    bool IsUnnamed() const override;
    const SqlTypeMetadata* GetMetadata() const override;
    tolva_int32 GetOctetLength() const override;
    tolva_int16 GetDataSourceType() const override;
    bool HasBindingChanged() const override { return m_bindingChanged; }

    ImplParamDescriptorRecord* GetIpdRecord() const { return m_record; }

protected:
    ImplParamDescriptorRecord* m_record;
    AutoPtr<ImplParamDescriptorRecord> m_ownedRecord;
    bool m_bindingChanged;
};

} // namespace ODBC
} // namespace Tolva
