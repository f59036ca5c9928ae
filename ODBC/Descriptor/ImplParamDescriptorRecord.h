// One parameter of the IPD: its SQL type as metadata, its direction,
// nullability, name and the flags the parameter sources read.
#pragma once

#include "ODBC/Descriptor/DescriptorRecord.h"
#include "Support/AttributeData.h"
#include "Support/AutoPtr.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace ODBC {

class ImplParamDescriptorRecord : public DescriptorRecord
{
public:
    ImplParamDescriptorRecord(DSI::IConnection* in_connection, SQLUSMALLINT in_recNumber);
    // A snapshot with its own metadata, not yet checked.
    ImplParamDescriptorRecord(const ImplParamDescriptorRecord& in_other);
    ~ImplParamDescriptorRecord() override;
    ImplParamDescriptorRecord& operator=(const ImplParamDescriptorRecord&) = delete;

    bool IsLegalGeneralType(SQLSMALLINT in_type) override;
    bool SetConciseType(SQLSMALLINT in_conciseType) override;

    static bool IsSupportedField(SQLSMALLINT in_field);

    void GetField(IWarningListener* in_warnings, SQLSMALLINT in_field, SQLPOINTER out_value,
                  SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength, bool in_lengthsInChars) const;
    // in_value points at a value of the field's width; NAME is SQLWCHAR
    // text of in_bufferLength bytes.
    void SetField(SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER in_bufferLength);
    bool IsCustomField(SQLSMALLINT in_field) const;
    void GetCustomField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                        SQLINTEGER* out_stringLength) const;
    void SetCustomField(SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER in_bufferLength);
    void SetCustomField(SQLSMALLINT in_field, AutoPtr<AttributeData> in_value);

    Support::SqlTypeMetadata& GetMetadata() const { return *m_metadata; }
    const tolva_wstring& GetName() const { return m_name; }
    void SetName(const tolva_wstring& in_name) { m_name = in_name; }
    SQLUSMALLINT GetRecordNumber() const { return m_recNumber; }
    SQLSMALLINT GetParameterType() const { return m_parameterType; }
    SQLSMALLINT GetNullable() const { return m_nullable; }
    bool IsUnnamed() const { return SQL_UNNAMED_VALUE == m_unnamed; }
    tolva_int32 IsCaseSensitive() const { return m_caseSensitive; }
    void SetBindingChanged(bool in_changed) { m_bindingChanged = in_changed; }
    bool HasBindingChanged() const { return m_bindingChanged; }
    // Binding changed, consistency to be checked again.
    void OnFieldSet();

private:
    static const SQLSMALLINT SQL_UNNAMED_VALUE = 1;

    AutoPtr<Support::SqlTypeMetadata> m_metadata;
    SQLSMALLINT m_parameterType;
    SQLSMALLINT m_nullable;
    tolva_int32 m_caseSensitive;
    tolva_wstring m_name;
    SQLSMALLINT m_unnamed;
    SQLUSMALLINT m_recNumber;
    bool m_bindingChanged;
    tolva_int32 m_odbcVersion;
};

} // namespace ODBC
} // namespace Tolva
