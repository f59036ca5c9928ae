// An application descriptor (ARD or APD): records describing the
// application's own buffers. Besides the ODBC field operations it binds
// columns, counts bound records and tells the cursor, through its counters,
// whether the bindings changed since it last looked.
#pragma once

#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Descriptor/DescriptorRecordSlots.h"
#include "tools/uuid.h"

#include <vector>

namespace Tolva {
namespace ODBC {

class AppDescriptor : public Descriptor
{
public:
    // in_bookmarks: record 0 may be used.
    AppDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log, const CriticalSection& in_criticalSection,
                  Connection* in_connection, bool in_bookmarks, SQLSMALLINT in_allocType);
    ~AppDescriptor() override;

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

    // SQLBindCol with a target: the record's type, length and pointers.
    void SqlBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_cType, SQLLEN in_bufferLength, SQLPOINTER in_target,
                    SQLLEN* in_strLenOrInd, SQLLEN* in_indicator);
    AppDescriptorRecord* FindOrCreateRecord(SQLSMALLINT in_recNumber);
    // Null for a record that does not exist.
    AppDescriptorRecord* FindRecord(SQLSMALLINT in_recNumber) const;
    // The default record for an empty slot; SQL_NO_DATA beyond the slots.
    const AppDescriptorRecord& GetRecordOrDefault(SQLSMALLINT in_recNumber) const;
    void UpdateCount();
    // 07002 unless records 1 to in_count all exist.
    void CheckSequentialRecords(SQLUSMALLINT in_count) const;
    SQLUSMALLINT GetNumContiguousBoundRecords() const;

    // The value SQL_DESC_BIND_OFFSET_PTR points at, taken before an
    // execution or a fetch.
    void CaptureBindOffset();
    tolva_signed_native GetBindOffsetInEffect() const { return m_bindOffsetInEffect; }
    bool HasBookmarks() const { return m_bookmarks; }

    const UUID& GetIdentity() const { return m_identity; }
    tolva_uint64 GetChangeCounter() const { return m_changeCounter; }
    tolva_uint64 GetRecordChangeCounter(SQLUSMALLINT in_recNumber) const;
    void OnRecordChanged(SQLUSMALLINT in_recNumber);

private:
    void SetCount(SQLSMALLINT in_count);
    // Change counters for at least in_slots record slots (new ones at 1).
    void GrowChangeCounters(size_t in_slots);
    void RejectBookmarkRecord(SQLSMALLINT in_recNumber) const;

    DescriptorRecordSlots<AppDescriptorRecord> m_records;
    AppDescriptorRecord m_defaultRecord;
    bool m_bookmarks;
    tolva_signed_native m_bindOffsetInEffect;
    UUID m_identity;
    std::vector<tolva_uint64> m_recordChangeCounters;
    tolva_uint64 m_changeCounter;
};

} // namespace ODBC
} // namespace Tolva
