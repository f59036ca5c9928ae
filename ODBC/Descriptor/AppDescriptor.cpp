// An application descriptor (ARD or APD): records describing the application's own buffers.
#include "ODBC/Descriptor/AppDescriptor.h"

#include "DSI/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "Support/Exceptions/ErrorException.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps the records that describe an application's buffers and routes ODBC field reads and writes
// to the header, to a numbered record or to a custom field of a record's C type. Records are made
// in FindOrCreateRecord and report type changes back through OnRecordChanged, whose counters let a
// reader notice altered bindings. Field reads go through GetRecordOrDefault, where the header
// count decides what exists. Methods call each other while holding the descriptor's lock, so that
// lock has to be reentrant. CaptureBindOffset has to run before rows are addressed, because
// records use the captured offset and not the application's variable.
AppDescriptor::AppDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log,
                             const CriticalSection& in_criticalSection, Connection* in_connection, bool in_bookmarks,
                             SQLSMALLINT in_allocType)
    : Descriptor(in_messageSource, in_log, in_criticalSection, in_connection),
      m_defaultRecord(in_connection->GetDSIConnection(), nullptr, 0), m_bookmarks(in_bookmarks),
      m_bindOffsetInEffect(0), m_recordChangeCounters(1, 1), m_changeCounter(0)
{
    // Fixed from here on for the application: RejectReadOnlyField refuses SQL_DESC_ALLOC_TYPE in
    // SetDescField.
    m_header.m_allocType = in_allocType;
    m_header.m_arraySize = 1;
    if (in_bookmarks)
    {
        // Record 0 is made up front and not on first use. The record's constructor only stores the
        // owner pointer, so passing a descriptor still under construction does not call back into
        // it.
        m_records.SetBookmarkRecord(new AppDescriptorRecord(GetDSIConnection(), this, 0));
    }
    // Counters start from the same values in each descriptor, so equal counters alone cannot show
    // that two looks were at the same descriptor; the identity can.
    uuid_gen(&m_identity);
}

AppDescriptor::~AppDescriptor() {}

// The radix is kept read-only by design: it follows from the C type.
void AppDescriptor::RejectReadOnlyField(SQLSMALLINT in_field) const
{
    if ((SQL_DESC_ALLOC_TYPE == in_field) || (SQL_DESC_NUM_PREC_RADIX == in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "ReadOnlyDescField");
    }
}

bool AppDescriptor::IsSupportedHeaderField(SQLSMALLINT in_field) const
{
    return DescriptorHelper::IsSupportedHeaderField(DESC_KIND_APP, in_field);
}

void AppDescriptor::RejectBookmarkRecord(SQLSMALLINT in_recNumber) const
{
    // Negative numbers pass this test; on the read paths GetRecordOrDefault answers them with the
    // no-data exception.
    if ((0 == in_recNumber) && !m_bookmarks)
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported");
    }
}

void AppDescriptor::GetField(IWarningListener*, SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER out_value,
                             SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength, bool in_lengthsInChars) const
{
    CriticalSectionLock lock(GetCriticalSection());
    // Header fields come first, so the record number is ignored for them, even one that names no
    // record.
    if (IsSupportedHeaderField(in_field))
    {
        m_header.GetField(in_field, out_value, out_stringLength);
        return;
    }
    if (!AppDescriptorRecord::IsSupportedField(in_field) && (SQL_DESC_ENCODING != in_field))
    {
        const AppDescriptorRecord* record = FindRecord(in_recNumber);
        // A custom field depends on the C type of a real record, so the default record cannot
        // stand in for a missing one. Requests with lengths in characters are refused for custom
        // fields.
        if ((nullptr == record) || !record->IsCustomField(in_field) || in_lengthsInChars)
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        record->GetCustomField(in_field, out_value, in_bufferLength, out_stringLength);
        return;
    }
    RejectBookmarkRecord(in_recNumber);
    GetRecordOrDefault(in_recNumber).GetField(in_field, out_value, out_stringLength);
}

void AppDescriptor::SetDescField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                                 SQLINTEGER in_bufferLength)
{
    CriticalSectionLock lock(GetCriticalSection());
    // The read-only test belongs to this entry point only. SetField does not repeat it, so
    // internal callers can still write the radix there.
    RejectReadOnlyField(in_field);
    if (IsSupportedHeaderField(in_field) || AppDescriptorRecord::IsSupportedField(in_field) ||
        (SQL_DESC_ENCODING == in_field))
    {
        Descriptor::SetDescField(in_recNumber, in_field, in_value, in_bufferLength);
        return;
    }
    AppDescriptorRecord* record = FindRecord(in_recNumber);
    // Custom fields never create a record: the record must already exist and its current C type
    // must know the field. The type therefore has to be set first.
    if ((nullptr == record) || !record->IsCustomField(in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
    record->SetCustomField(in_field, in_value, in_bufferLength);
}

void AppDescriptor::SetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value, SQLINTEGER)
{
    CriticalSectionLock lock(GetCriticalSection());
    if (DescriptorHelper::IsHeaderField(in_field))
    {
        if (!IsSupportedHeaderField(in_field))
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        // A rowset of no rows fetches nothing and leaves no row to read:
        // the implicit ARD keeps its size. (An APD may hold no parameter
        // sets, and an explicit descriptor is checked where it is fetched into.)
        if ((SQL_DESC_ARRAY_SIZE == in_field) && m_bookmarks && !IsExplicit() &&
            (0 == *static_cast<const tolva_uint64*>(in_value)))
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
        }
        if (SQL_DESC_COUNT == in_field)
        {
            // The new count is compared with the old one before the header stores it. An equal
            // count skips SetCount, so the change counters stay as they are.
            const SQLSMALLINT count = *static_cast<const SQLSMALLINT*>(in_value);
            // A negative count is refused by the header before anything goes.
            if ((0 <= count) && (count != m_header.m_count))
            {
                SetCount(count);
            }
        }
        m_header.SetField(in_field, in_value);
        return;
    }
    if (!AppDescriptorRecord::IsSupportedField(in_field) && (SQL_DESC_ENCODING != in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
    // Without bookmarks a write to record 0 ends here without creating the record, whereas
    // SetRecord reports an error for the same number.
    if ((0 == in_recNumber) && !m_bookmarks)
    {
        return;
    }
    FindOrCreateRecord(in_recNumber)->SetField(&GetDiagManager(), in_field, in_value);
}

// Expects a count of zero or more, which SetField checks. Going from 5 to 2 truncates the records
// and raises the counters of slots 3, 4 and 5. The counter vector is never shortened: if record 4
// stood at 3, the cut makes it 4 and creating the record again makes it 5, so a reader holding the
// old 3 sees a change.
void AppDescriptor::SetCount(SQLSMALLINT in_count)
{
    m_records.Truncate(in_count);
    GrowChangeCounters(static_cast<size_t>(in_count) + 1);
    for (size_t slot = static_cast<size_t>(in_count) + 1; slot < m_recordChangeCounters.size(); ++slot)
    {
        ++m_recordChangeCounters[slot];
    }
    ++m_changeCounter;
}

void AppDescriptor::GrowChangeCounters(size_t in_slots)
{
    // Growth only; existing counters keep their values, because restarting one could make a
    // changed record look untouched.
    if (m_recordChangeCounters.size() < in_slots)
    {
        m_recordChangeCounters.resize(in_slots, 1);
    }
}

bool AppDescriptor::DynamicHasRecord(SQLSMALLINT in_recNumber) const
{
    CriticalSectionLock lock(GetCriticalSection());
    // Asks for a real record and ignores the header count, unlike GetRecordOrDefault, which also
    // answers for empty slots.
    return nullptr != FindRecord(in_recNumber);
}

AppDescriptorRecord* AppDescriptor::FindRecord(SQLSMALLINT in_recNumber) const
{
    return m_records.Find(in_recNumber);
}

void AppDescriptor::DropRecord(SQLSMALLINT in_recNumber)
{
    CriticalSectionLock lock(GetCriticalSection());
    // Counters move only when the slots report that something was dropped, so dropping an absent
    // record does not look like a change.
    if (m_records.Drop(in_recNumber, m_header.m_count))
    {
        OnRecordChanged(static_cast<SQLUSMALLINT>(in_recNumber));
    }
}

AppDescriptorRecord* AppDescriptor::FindOrCreateRecord(SQLSMALLINT in_recNumber)
{
    CriticalSectionLock lock(GetCriticalSection());
    // The counter slot is made before the record. On a new descriptor, asking for record 3 grows
    // the counters from one entry to four; creation then moves slot 3 from 1 to 2 and the overall
    // counter from 0 to 1.
    GrowChangeCounters(static_cast<size_t>(in_recNumber) + 1);
    bool created = false;
    AppDescriptorRecord* record = m_records.FindOrCreate(
        in_recNumber, m_header.m_count,
        [&] { return new AppDescriptorRecord(GetDSIConnection(), this, static_cast<SQLUSMALLINT>(in_recNumber)); },
        created);
    if (created)
    {
        OnRecordChanged(static_cast<SQLUSMALLINT>(in_recNumber));
    }
    return record;
}

const AppDescriptorRecord& AppDescriptor::GetRecordOrDefault(SQLSMALLINT in_recNumber) const
{
    // Slots above the count may outlive an unbinding: the count decides.
    if ((0 > in_recNumber) || (in_recNumber > m_header.m_count) ||
        (static_cast<size_t>(in_recNumber) >= m_records.Size()))
    {
        TOLVA_THROW(NoDataException(tolva_wstring("InvalidDescIndex")));
    }
    const AppDescriptorRecord* record = m_records.Find(in_recNumber);
    // An empty slot within the count reads as the default record, which has no owner and therefore
    // never touches the counters. With a count of 3 and slot 2 empty, record 2 gives the defaults
    // while record 4 throws.
    return (nullptr == record) ? m_defaultRecord : *record;
}

void AppDescriptor::UpdateCount()
{
    // Recomputes the count from the slots and leaves the change counters alone.
    m_header.m_count = m_records.Highest();
}

void AppDescriptor::CheckSequentialRecords(SQLUSMALLINT in_count) const
{
    CriticalSectionLock lock(GetCriticalSection());
    // Both tests are needed: records that still sit in slots above a lowered count must not
    // satisfy the check.
    if ((m_header.m_count < static_cast<SQLSMALLINT>(in_count)) || !m_records.HasSequential(in_count))
    {
        DescriptorHelper::ThrowDescKey(DIAG_WRONG_COUNT_FIELD, "DescRecNotSeq");
    }
}

SQLUSMALLINT AppDescriptor::GetNumContiguousBoundRecords() const
{
    CriticalSectionLock lock(GetCriticalSection());
    SQLUSMALLINT count = 0;
    // Counts up to the first gap: records 1, 2 and 4 give 2. A record counts because it exists;
    // neither its data pointer nor the header count is looked at.
    while (nullptr != FindRecord(static_cast<SQLSMALLINT>(count + 1)))
    {
        ++count;
    }
    return count;
}

void AppDescriptor::GetRecord(IWarningListener*, SQLSMALLINT in_recNumber, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*,
                              SQLSMALLINT* out_type, SQLSMALLINT* out_subType, SQLLEN* out_length,
                              SQLSMALLINT* out_precision, SQLSMALLINT* out_scale, SQLSMALLINT*) const
{
    CriticalSectionLock lock(GetCriticalSection());
    RejectBookmarkRecord(in_recNumber);
    // The lookup comes before the first write, so a bad record number leaves the caller's outputs
    // untouched. The name and nullable arguments are not filled in.
    const AppDescriptorRecord& record = GetRecordOrDefault(in_recNumber);
    if (nullptr != out_type)
    {
        record.GetField(SQL_DESC_TYPE, out_type, nullptr);
    }
    if (nullptr != out_subType)
    {
        record.GetField(SQL_DESC_DATETIME_INTERVAL_CODE, out_subType, nullptr);
    }
    if (nullptr != out_length)
    {
        record.GetField(SQL_DESC_OCTET_LENGTH, out_length, nullptr);
    }
    if (nullptr != out_precision)
    {
        record.GetField(SQL_DESC_PRECISION, out_precision, nullptr);
    }
    if (nullptr != out_scale)
    {
        record.GetField(SQL_DESC_SCALE, out_scale, nullptr);
    }
}

void AppDescriptor::SetRecord(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType,
                              SQLLEN in_length, SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data,
                              SQLLEN* in_stringLength, SQLLEN* in_indicator)
{
    CriticalSectionLock lock(GetCriticalSection());
    RejectBookmarkRecord(in_recNumber);
    AppDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
    DiagManager* warnings = &GetDiagManager();
    if (SQL_DATETIME == in_type)
    {
        // The verbose type does not identify a C type by itself, so the subcode picks the concise
        // type, as SQL_CODE_TIMESTAMP does for a timestamp. For other types the subcode is
        // ignored.
        SQLSMALLINT concise = DescriptorHelper::GetConciseTypeForDatetimeSubcode(in_subType);
        record->SetField(warnings, SQL_DESC_CONCISE_TYPE, &concise);
    }
    else if (SQL_INTERVAL == in_type)
    {
        SQLSMALLINT concise = DescriptorHelper::GetConciseTypeForIntervalSubcode(in_subType);
        record->SetField(warnings, SQL_DESC_CONCISE_TYPE, &concise);
    }
    else
    {
        record->SetField(warnings, SQL_DESC_TYPE, &in_type);
    }
    // SetField reads eight bytes through the pointer, while SQLLEN can be four bytes wide on a
    // 32-bit platform, so the value is widened first.
    tolva_int64 length = in_length;
    record->SetField(warnings, SQL_DESC_OCTET_LENGTH, &length);
    record->SetField(warnings, SQL_DESC_PRECISION, &in_precision);
    record->SetField(warnings, SQL_DESC_SCALE, &in_scale);
    record->SetField(warnings, SQL_DESC_OCTET_LENGTH_PTR, in_stringLength);
    record->SetField(warnings, SQL_DESC_INDICATOR_PTR, in_indicator);
    // The data pointer goes last because each type field set above detaches the buffer.
    SetField(in_recNumber, SQL_DESC_DATA_PTR, in_data, 0);
}

void AppDescriptor::SqlBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_cType, SQLLEN in_bufferLength,
                               SQLPOINTER in_target, SQLLEN* in_strLenOrInd, SQLLEN* in_indicator)
{
    CriticalSectionLock lock(GetCriticalSection());
    AppDescriptorRecord* record = FindOrCreateRecord(static_cast<SQLSMALLINT>(in_column));
    DiagManager* warnings = &GetDiagManager();
    record->SetField(warnings, SQL_DESC_CONCISE_TYPE, &in_cType);
    tolva_int64 length = in_bufferLength;
    record->SetField(warnings, SQL_DESC_OCTET_LENGTH, &length);
    // Set after the type and length, which detach the buffer. The two length pointers may follow,
    // since storing them leaves the buffer attached.
    record->SetField(warnings, SQL_DESC_DATA_PTR, in_target);
    record->SetField(warnings, SQL_DESC_OCTET_LENGTH_PTR, in_strLenOrInd);
    record->SetField(warnings, SQL_DESC_INDICATOR_PTR, in_indicator);
}

void AppDescriptor::CopyDesc(const Descriptor& in_source)
{
    CriticalSectionLock lock(GetCriticalSection());
    CopyCommonHeaderFields(in_source);
    try
    {
        static const SQLSMALLINT APP_HEADER_FIELDS[] = {SQL_DESC_ARRAY_SIZE, SQL_DESC_BIND_OFFSET_PTR,
                                                        SQL_DESC_BIND_TYPE};
        for (SQLSMALLINT field : APP_HEADER_FIELDS)
        {
            // One zeroed 64-bit variable serves fields of different widths, because each is read
            // back from the address it was written to.
            tolva_uint64 value = 0;
            in_source.GetField(nullptr, 0, field, &value, 0, nullptr, false);
            // The bind offset is itself a pointer and is passed by value; the array size and bind
            // type are passed by address.
            m_header.SetField(field, (SQL_DESC_BIND_OFFSET_PTR == field) ? reinterpret_cast<SQLPOINTER>(value)
                                                                         : static_cast<SQLPOINTER>(&value));
        }
    }
    catch (const ErrorException& e)
    {
        // A source that does not know one of these fields ends the loop quietly, and the header
        // fields already copied stay. Other errors go on to the caller.
        if (!DescriptorHelper::IsFieldIdentError(e))
        {
            TR4CE(2, "Rethrowing current exception");
            throw;
        }
    }
    // The count is saved because clearing the records also stores 0 in the header. With a count of
    // 3, the records are truncated, the counters of the later slots rise, and then 3 is put back
    // so that gaps in the source stay within the count.
    const SQLSMALLINT count = m_header.m_count;
    SQLSMALLINT none = 0;
    SetField(0, SQL_DESC_COUNT, &none, 0);
    m_header.m_count = count;
    for (SQLSMALLINT rec = m_bookmarks ? 0 : 1; rec <= count; ++rec)
    {
        if (!in_source.DynamicHasRecord(rec))
        {
            continue;
        }
        CopyCommonRecordFields(in_source, rec, rec);
        AppDescriptorRecord* record = FindOrCreateRecord(rec);
        try
        {
            // The pointers follow the common fields, with the data pointer last, so that no later
            // type change detaches it. If the source does not know the indicator field, the other
            // two pointers are skipped as well and the common fields stay.
            SQLPOINTER pointer = nullptr;
            in_source.GetField(nullptr, rec, SQL_DESC_INDICATOR_PTR, &pointer, 0, nullptr, false);
            record->SetField(&GetDiagManager(), SQL_DESC_INDICATOR_PTR, pointer);
            in_source.GetField(nullptr, rec, SQL_DESC_OCTET_LENGTH_PTR, &pointer, 0, nullptr, false);
            record->SetField(&GetDiagManager(), SQL_DESC_OCTET_LENGTH_PTR, pointer);
            in_source.GetField(nullptr, rec, SQL_DESC_DATA_PTR, &pointer, 0, nullptr, false);
            record->SetField(&GetDiagManager(), SQL_DESC_DATA_PTR, pointer);
        }
        catch (const ErrorException& e)
        {
            if (!DescriptorHelper::IsFieldIdentError(e))
            {
                throw;
            }
        }
    }
}

void AppDescriptor::CaptureBindOffset()
{
    CriticalSectionLock lock(GetCriticalSection());
    // The application may change its offset variable at any time; a copy keeps the offset the same
    // for all rows until the next capture. A null pointer means offset 0.
    m_bindOffsetInEffect = (nullptr == m_header.m_bindOffsetPtr) ? 0 : *m_header.m_bindOffsetPtr;
}

tolva_uint64 AppDescriptor::GetRecordChangeCounter(SQLUSMALLINT in_recNumber) const
{
    CriticalSectionLock lock(GetCriticalSection());
    // Real counters start at 1, so 0 says that the slot has never been made.
    return (in_recNumber < m_recordChangeCounters.size()) ? m_recordChangeCounters[in_recNumber] : 0;
}

// Takes no lock of its own; the methods here that reach it, directly or through a record's
// SetField, already hold it. Both counters move, so a reader can test the overall one first and
// look at single records only if it differs.
void AppDescriptor::OnRecordChanged(SQLUSMALLINT in_recNumber)
{
    if (in_recNumber >= m_recordChangeCounters.size())
    {
        m_recordChangeCounters.resize(static_cast<size_t>(in_recNumber) + 1, 1);
    }
    ++m_recordChangeCounters[in_recNumber];
    ++m_changeCounter;
}

} // namespace ODBC
} // namespace Tolva
