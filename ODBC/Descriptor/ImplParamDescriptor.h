// The IPD of a statement: one record per parameter marker with the
// parameter's SQL type, direction and name, filled by SQLBindParameter or
// the descriptor functions, and checked before each execution.
#pragma once

#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Descriptor/DescriptorRecordSlots.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"

#include <vector>

namespace Tolva {
namespace ODBC {

class Statement;

class ImplParamDescriptor : public Descriptor
{
public:
    ImplParamDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log, Statement& in_statement);
    ~ImplParamDescriptor() override;

    void GetField(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLSMALLINT in_field,
                  SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                  bool in_lengthsInChars) const override;
    void SetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                  SQLINTEGER in_bufferLength) override;
    bool DynamicHasRecord(SQLSMALLINT in_recNumber) const override;
    void DropRecord(SQLSMALLINT in_recNumber) override;
    void SetDescField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                      SQLINTEGER in_bufferLength) override;
    void CopyDesc(const Descriptor& in_source) override;
    void GetRecord(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLWCHAR* out_name,
                   SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type,
                   SQLSMALLINT* out_subType, SQLLEN* out_length, SQLSMALLINT* out_precision, SQLSMALLINT* out_scale,
                   SQLSMALLINT* out_nullable) const override;
    void SetRecord(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType, SQLLEN in_length,
                   SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data, SQLLEN* in_stringLength,
                   SQLLEN* in_indicator) override;
    void RejectReadOnlyField(SQLSMALLINT in_field) const override;
    bool IsSupportedHeaderField(SQLSMALLINT in_field) const override;

    ImplParamDescriptorRecord* FindOrCreateRecord(SQLSMALLINT in_recNumber);
    // Null for an empty slot or one beyond the records.
    ImplParamDescriptorRecord* FindRecord(SQLSMALLINT in_recNumber) const;
    // The default record for an empty slot; 07009 beyond the slots.
    const ImplParamDescriptorRecord& GetRecordOrDefault(SQLSMALLINT in_recNumber) const;
    void UpdateCount();
    void DropRecords();
    // 07002 unless records 1 to in_count exist; each is checked for
    // consistency.
    void CheckSequentialRecordsAndConsistency(SQLUSMALLINT in_count);

private:
    void RejectRecordZero(SQLSMALLINT in_recNumber) const;

    DescriptorRecordSlots<ImplParamDescriptorRecord> m_records;
    ImplParamDescriptorRecord m_defaultRecord;
    Statement& m_statement;
};

} // namespace ODBC
} // namespace Tolva
