// One record of an application descriptor: the C value holder whose
// metadata carries the type fields and whose buffer is DATA_PTR, the length
// and indicator pointers, and the row addressing of the current row.
#pragma once

#include "ODBC/Descriptor/DescriptorRecord.h"
#include "Support/AutoPtr.h"
#include "Support/IWarningListener.h"
#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/SqlCData.h"

namespace Tolva {
namespace Support {
class SqlCData;
class SqlTypeMetadata;
} // namespace Support

namespace ODBC {

class AppDescriptor;

class AppDescriptorRecord : public DescriptorRecord
{
public:
    // A null owner makes the descriptor's default record, which is only read.
    AppDescriptorRecord(DSI::IConnection* in_connection, AppDescriptor* in_owner, SQLUSMALLINT in_recNumber);
    ~AppDescriptorRecord() override;

    bool IsLegalGeneralType(SQLSMALLINT in_type) override;
    bool SetConciseType(SQLSMALLINT in_conciseType) override;

    static bool IsSupportedField(SQLSMALLINT in_field);

    void GetField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER* out_stringLength) const;
    // in_value points at a value of the field's width, or is the pointer.
    void SetField(IWarningListener* in_warnings, SQLSMALLINT in_field, SQLPOINTER in_value);
    bool IsCustomField(SQLSMALLINT in_field) const;
    void GetCustomField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                        SQLINTEGER* out_stringLength) const;
    void SetCustomField(SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER in_bufferLength);

    // Addresses row in_row (from 1) of the bound arrays with the owner's
    // bind offset in effect and bind type.
    void SetOffset(tolva_uint64 in_row);
    // Row in_row (from 1) by the strides and bind offset the last SetOffset
    // took: a rowset's rows share them, so the cursor takes them once per
    // rowset and then only moves from row to row.
    void MoveToRow(tolva_uint64 in_row)
    {
        const tolva_signed_native row = static_cast<tolva_signed_native>(in_row) - 1;
        m_lengthIndicatorOffset = m_bindOffsetUsed + m_lengthIndicatorStride * row;
        m_data->SetOffset(m_bindOffsetUsed + row * m_dataStride);
    }
    // The C type decides the encoding of an SQL_C_DEFAULT record.
    void OverrideEncodingIfNeeded(const Support::SqlTypeMetadata& in_sqlType);

    Support::SqlCData& GetData() const { return *m_data; }
    SQLSMALLINT GetConciseType() const;
    SQLLEN* GetIndicatorPtr() const { return m_indicatorPtr; }
    SQLLEN* GetOctetLengthPtr() const { return m_octetLengthPtr; }
    SQLPOINTER GetDataPtr() const;
    SQLUSMALLINT GetRecNumber() const { return m_recNumber; }
    tolva_signed_native GetLengthIndicatorOffset() const { return m_lengthIndicatorOffset; }
    // The octet-length and indicator elements of the row SetOffset addressed;
    // null for a pointer that is not set.
    SQLLEN* GetOctetLengthAtOffset() const { return AtLengthIndicatorOffset(m_octetLengthPtr); }
    SQLLEN* GetIndicatorAtOffset() const { return AtLengthIndicatorOffset(m_indicatorPtr); }
    tolva_signed_native GetLengthIndicatorStride() const { return m_lengthIndicatorStride; }
    tolva_signed_native GetDataStride() const { return m_dataStride; }

private:
    SQLLEN* AtLengthIndicatorOffset(SQLLEN* in_base) const
    {
        return (nullptr == in_base) ? nullptr
                                    : reinterpret_cast<SQLLEN*>(reinterpret_cast<tolva_byte*>(in_base) + m_lengthIndicatorOffset);
    }

    // A type field was written: the buffer goes, and a change is counted.
    void OnTypeFieldSet(bool in_changed);

    AutoPtr<Support::SqlCData> m_data;
    SQLLEN* m_indicatorPtr;
    SQLLEN* m_octetLengthPtr;
    tolva_signed_native m_bindOffsetUsed;
    tolva_signed_native m_lengthIndicatorOffset;
    tolva_signed_native m_lengthIndicatorStride;
    tolva_signed_native m_dataStride;
    AppDescriptor* m_owner;
    SQLUSMALLINT m_recNumber;
};

} // namespace ODBC
} // namespace Tolva
