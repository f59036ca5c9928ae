// The IPD of a statement: one record per parameter marker with the parameter's SQL type, direction and name.
#include "ODBC/Descriptor/ImplParamDescriptor.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>
#include <vector>

namespace Tolva {
namespace ODBC {

// Keeps the parameter records in numbered slots and sends each field to the header, to a record or
// to a record's custom fields. Writing a field creates the record it names, while reading an empty
// slot within the count is answered from m_defaultRecord. The slots and m_header.m_count are the
// shared state and have to move together, so creating, dropping and truncating records adjust
// both. Most entry points hold the descriptor's critical section, which comes from the statement.
// CheckSequentialRecordsAndConsistency then demands records without gaps, which the setters do
// not.
ImplParamDescriptor::ImplParamDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log,
                                         Statement& in_statement)
    : Descriptor(in_messageSource, in_log, in_statement.GetCriticalSection(), in_statement.GetParentConnection()),
      m_defaultRecord(in_statement.GetParentConnection()->GetDSIConnection(), 0),
      m_statement(in_statement)
{
}

ImplParamDescriptor::~ImplParamDescriptor() {}

bool ImplParamDescriptor::IsSupportedHeaderField(SQLSMALLINT in_field) const
{
    return DescriptorHelper::IsSupportedHeaderField(DESC_KIND_IPD, in_field);
}

// SetField does not call this check, which is why CopyDesc can write SQL_DESC_UNSIGNED and
// SQL_DESC_CASE_SENSITIVE through it.
void ImplParamDescriptor::RejectReadOnlyField(SQLSMALLINT in_field) const
{
    switch (in_field)
    {
        case SQL_DESC_UNSIGNED:
        case SQL_DESC_FIXED_PREC_SCALE:
        case SQL_DESC_CASE_SENSITIVE:
        case SQL_DESC_TYPE_NAME:
        case SQL_DESC_LOCAL_TYPE_NAME:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_NULLABLE:
        case SQL_DESC_ROWVER:
        case SQL_DESC_ALLOC_TYPE: DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "ReadOnlyDescField");
        default: return;
    }
}

// Parameters are numbered from 1. Slot 0 always exists in m_records, so without this check record
// 0 would pass the range test of GetRecordOrDefault and read as the default record.
void ImplParamDescriptor::RejectRecordZero(SQLSMALLINT in_recNumber) const
{
    if (0 == in_recNumber)
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported");
    }
}

void ImplParamDescriptor::SetDescField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                                       SQLINTEGER in_bufferLength)
{
    CriticalSectionLock lock(GetCriticalSection());
    if (SQL_DESC_UNNAMED == in_field)
    {
        RejectRecordZero(in_recNumber);
        // The value travels in the pointer itself, not behind it. SQL_NAMED is 0, so a null
        // pointer counts as SQL_NAMED and is refused: a parameter becomes named by setting its
        // name.
        if (SQL_NAMED == reinterpret_cast<intptr_t>(in_value))
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_ATTR_OPT_IDENT, "DescUnnamedNotAllowed");
        }
        Descriptor::SetDescField(in_recNumber, in_field, in_value, in_bufferLength);
        return;
    }
    // The lookup does not create a record, so a custom field is recognised only once its parameter
    // has one. Otherwise the base class handles the field like a standard one.
    ImplParamDescriptorRecord* record = FindRecord(in_recNumber);
    if ((nullptr != record) && record->IsCustomField(in_field))
    {
        record->SetCustomField(in_field, in_value, in_bufferLength);
        return;
    }
    Descriptor::SetDescField(in_recNumber, in_field, in_value, in_bufferLength);
}

// For the count and the numeric fields in_value is the address of the value, unlike the integers
// SetDescField finds in the pointer itself. SetRecord and CopyDesc therefore pass addresses of
// locals.
void ImplParamDescriptor::SetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                                   SQLINTEGER in_bufferLength)
{
    CriticalSectionLock lock(GetCriticalSection());
    if (DescriptorHelper::IsHeaderField(in_field))
    {
        if (!IsSupportedHeaderField(in_field))
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        if (SQL_DESC_COUNT == in_field)
        {
            const SQLSMALLINT count = *static_cast<const SQLSMALLINT*>(in_value);
            // Truncate needs a count of at least 0, so a negative one goes straight to the header.
            // Lowering the count from 5 to 2 deletes records 3 to 5 and leaves slots 0 to 2;
            // raising it from 2 to 5 only adds empty slots.
            if ((0 <= count) && (count != m_header.m_count))
            {
                m_records.Truncate(count);
            }
        }
        m_header.SetField(in_field, in_value);
        return;
    }
    // SQL_DESC_DATA_PTR is let through by name, whatever the record's field list says. GetField
    // makes no such exception.
    if (!ImplParamDescriptorRecord::IsSupportedField(in_field) && (SQL_DESC_DATA_PTR != in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
    RejectRecordZero(in_recNumber);
    // Both checks come first, so a refused field or record 0 creates nothing. With a count of 1,
    // writing to record 4 raises the count to 4 and leaves 2 and 3 as empty slots. The record
    // stays even if its own SetField then throws.
    FindOrCreateRecord(in_recNumber)->SetField(in_field, in_value, in_bufferLength);
}

void ImplParamDescriptor::GetField(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLSMALLINT in_field,
                                   SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                                   bool in_lengthsInChars) const
{
    CriticalSectionLock lock(GetCriticalSection());
    if (IsSupportedHeaderField(in_field))
    {
        m_header.GetField(in_field, out_value, out_stringLength);
        return;
    }
    // The encoding and the data type version are let through by name for reading only. Anything
    // else has to be a custom field of an existing record, and those are served only when lengths
    // are in bytes.
    if (!ImplParamDescriptorRecord::IsSupportedField(in_field) && (SQL_DESC_ENCODING != in_field) &&
        (SQL_DESC_DATA_TYPE_VERSION != in_field))
    {
        const ImplParamDescriptorRecord* record = FindRecord(in_recNumber);
        if ((nullptr == record) || !record->IsCustomField(in_field) || in_lengthsInChars)
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
        }
        record->GetCustomField(in_field, out_value, in_bufferLength, out_stringLength);
        return;
    }
    RejectRecordZero(in_recNumber);
    const ImplParamDescriptorRecord& record = GetRecordOrDefault(in_recNumber);
    if (SQL_DESC_CONCISE_TYPE == in_field)
    {
        // The type goes through a local because its code depends on the ODBC version of the
        // application: a date is 9 in ODBC 2 and 91 in ODBC 3. The record gets no length pointer,
        // since WriteValue reports the 2 bytes of an SQLSMALLINT.
        SQLSMALLINT type = 0;
        record.GetField(in_warnings, in_field, &type, in_bufferLength, nullptr, in_lengthsInChars);
        type = DescriptorHelper::AdaptConciseTypeWithOdbcVersion(type, m_statement.GetDiagManager().GetODBCVersion());
        DescriptorHelper::WriteValue(out_value, out_stringLength, &type, 2);
        return;
    }
    record.GetField(in_warnings, in_field, out_value, in_bufferLength, out_stringLength, in_lengthsInChars);
}

void ImplParamDescriptor::GetRecord(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLWCHAR* out_name,
                                    SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type,
                                    SQLSMALLINT* out_subType, SQLLEN* out_length, SQLSMALLINT* out_precision,
                                    SQLSMALLINT* out_scale, SQLSMALLINT* out_nullable) const
{
    CriticalSectionLock lock(GetCriticalSection());
    RejectRecordZero(in_recNumber);
    const ImplParamDescriptorRecord& record = GetRecordOrDefault(in_recNumber);
    SQLINTEGER nameLength = 0;
    // The last argument asks for lengths in characters, as the buffer is SQLWCHAR.
    record.GetField(in_warnings, SQL_DESC_NAME, out_name, in_bufferLength, &nameLength, true);
    if (nullptr != out_stringLength)
    {
        *out_stringLength = static_cast<SQLSMALLINT>(nameLength);
    }
    // The outputs lose their types in this table, so each field must be paired with a variable as
    // wide as what the record writes. Null outputs are skipped.
    const struct
    {
        SQLSMALLINT m_field;
        SQLPOINTER m_out;
    } outputs[] = {{SQL_DESC_TYPE, out_type},         {SQL_DESC_DATETIME_INTERVAL_CODE, out_subType},
                   {SQL_DESC_OCTET_LENGTH, out_length}, {SQL_DESC_PRECISION, out_precision},
                   {SQL_DESC_SCALE, out_scale},       {SQL_DESC_NULLABLE, out_nullable}};
    for (const auto& output : outputs)
    {
        if (nullptr != output.m_out)
        {
            record.GetField(in_warnings, output.m_field, output.m_out, 0, nullptr, false);
        }
    }
}

// The two unnamed arguments, string length and indicator, are ignored, as an IPD has no such
// fields. The fields are applied one by one, so an error midway leaves the earlier ones changed.
void ImplParamDescriptor::SetRecord(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType,
                                    SQLLEN in_length, SQLSMALLINT in_precision, SQLSMALLINT in_scale,
                                    SQLPOINTER in_data, SQLLEN*, SQLLEN*)
{
    CriticalSectionLock lock(GetCriticalSection());
    RejectRecordZero(in_recNumber);
    ImplParamDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
    // SQL_DATETIME and SQL_INTERVAL do not name a full type, so the subcode picks the concise one:
    // SQL_DATETIME with SQL_CODE_DATE stands for SQL_TYPE_DATE. For other types in_subType is not
    // used.
    if (SQL_DATETIME == in_type)
    {
        SQLSMALLINT concise = DescriptorHelper::GetConciseTypeForDatetimeSubcode(in_subType);
        record->SetField(SQL_DESC_CONCISE_TYPE, &concise, 0);
    }
    else if (SQL_INTERVAL == in_type)
    {
        SQLSMALLINT concise = DescriptorHelper::GetConciseTypeForIntervalSubcode(in_subType);
        record->SetField(SQL_DESC_CONCISE_TYPE, &concise, 0);
    }
    else
    {
        record->SetField(SQL_DESC_TYPE, &in_type, 0);
    }
    // The record receives the length through an untyped pointer, so it is widened to 64 bits
    // first; SQLLEN has only 32 on a 32-bit platform.
    tolva_int64 length = in_length;
    record->SetField(SQL_DESC_OCTET_LENGTH, &length, 0);
    // Precision and scale follow the type because ODBC lets a change of type reset them to
    // defaults.
    record->SetField(SQL_DESC_PRECISION, &in_precision, 0);
    record->SetField(SQL_DESC_SCALE, &in_scale, 0);
    record->SetField(SQL_DESC_DATA_PTR, in_data, 0);
}

bool ImplParamDescriptor::DynamicHasRecord(SQLSMALLINT in_recNumber) const
{
    CriticalSectionLock lock(GetCriticalSection());
    return nullptr != FindRecord(in_recNumber);
}

void ImplParamDescriptor::DropRecord(SQLSMALLINT in_recNumber)
{
    CriticalSectionLock lock(GetCriticalSection());
    // A missing record is ignored. With records 1, 2 and 5, dropping 5 lowers the count to 2,
    // while dropping 2 keeps it at 5 and leaves a gap.
    m_records.Drop(in_recNumber, m_header.m_count);
}

ImplParamDescriptorRecord* ImplParamDescriptor::FindOrCreateRecord(SQLSMALLINT in_recNumber)
{
    // SetField and SetRecord already hold this critical section when they call, so it has to allow
    // re-entry by the same thread.
    CriticalSectionLock lock(GetCriticalSection());
    bool created = false;
    return m_records.FindOrCreate(
        in_recNumber, m_header.m_count,
        [&] { return new ImplParamDescriptorRecord(GetDSIConnection(), static_cast<SQLUSMALLINT>(in_recNumber)); },
        created);
}

// Takes no lock of its own; the callers in this class hold it. The pointer is good only until the
// record is dropped, truncated or replaced by CopyDesc.
ImplParamDescriptorRecord* ImplParamDescriptor::FindRecord(SQLSMALLINT in_recNumber) const
{
    return m_records.Find(in_recNumber);
}

const ImplParamDescriptorRecord& ImplParamDescriptor::GetRecordOrDefault(SQLSMALLINT in_recNumber) const
{
    // Unlike the application descriptors, a record above the count is
    // 07009 here rather than no data; slots above the count may outlive a
    // dropped record, so the count decides.
    if ((0 > in_recNumber) || (in_recNumber > m_header.m_count) ||
        (static_cast<size_t>(in_recNumber) >= m_records.Size()))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
    }
    const ImplParamDescriptorRecord* record = m_records.Find(in_recNumber);
    // With a count of 3 and only record 1 present, record 2 reads as the default record and record
    // 4 has already thrown.
    return (nullptr == record) ? m_defaultRecord : *record;
}

// Counts the records that exist, so a larger count set through SQL_DESC_COUNT is lowered to the
// highest occupied slot. Takes no lock.
void ImplParamDescriptor::UpdateCount()
{
    m_header.m_count = m_records.Highest();
}

void ImplParamDescriptor::DropRecords()
{
    CriticalSectionLock lock(GetCriticalSection());
    m_records.DeleteAll();
    m_header.m_count = 0;
}

void ImplParamDescriptor::CheckSequentialRecordsAndConsistency(SQLUSMALLINT in_count)
{
    CriticalSectionLock lock(GetCriticalSection());
    // A count above in_count is accepted, and the extra records are not checked. The count alone
    // does not show gaps: with records 1 and 3 and in_count 3 this test passes, and the loop
    // throws at record 2.
    if (m_header.m_count < static_cast<SQLSMALLINT>(in_count))
    {
        DescriptorHelper::ThrowDescKey(DIAG_WRONG_COUNT_FIELD, "DescRecNotSeq");
    }
    for (SQLUSMALLINT rec = 1; rec <= in_count; ++rec)
    {
        ImplParamDescriptorRecord* record = FindRecord(static_cast<SQLSMALLINT>(rec));
        if (nullptr == record)
        {
            DescriptorHelper::ThrowDescKey(DIAG_WRONG_COUNT_FIELD, "DescRecNotSeq");
        }
        record->CheckConsistency(record->GetMetadata().GetSqlType(), &record->GetMetadata());
    }
}

// The source may be another kind of descriptor, so a field it does not know is skipped on a field
// identifier error, while other errors are rethrown. The old records are gone before the first one
// is copied, so a failure midway leaves a partial copy.
void ImplParamDescriptor::CopyDesc(const Descriptor& in_source)
{
    CriticalSectionLock lock(GetCriticalSection());
    CopyCommonHeaderFields(in_source);
    m_records.DeleteAll();
    try
    {
        SQLULEN* processed = nullptr;
        // Application descriptors have no rows-processed pointer. When the source refuses the
        // field, the assignment below is not reached and the present pointer stays.
        in_source.GetField(nullptr, 0, SQL_DESC_ROWS_PROCESSED_PTR, &processed, 0, nullptr, false);
        m_header.m_rowsProcessedPtr = processed;
    }
    catch (const ErrorException& e)
    {
        if (!DescriptorHelper::IsFieldIdentError(e))
        {
            throw;
        }
    }
    const SQLSMALLINT count = m_header.m_count;
    for (SQLSMALLINT rec = 1; rec <= count; ++rec)
    {
        // A gap in the source stays a gap here, instead of becoming a record filled with default
        // values.
        if (!in_source.DynamicHasRecord(rec))
        {
            continue;
        }
        CopyCommonRecordFields(in_source, rec, rec);
        // Not guarded: a source without it cannot describe parameters.
        tolva_int64 value = 0;
        in_source.GetNonStringField(rec, SQL_DESC_UNSIGNED, &value);
        SetField(rec, SQL_DESC_UNSIGNED, &value, 0);
        static const SQLSMALLINT OPTIONAL_FIELDS[] = {SQL_DESC_PARAMETER_TYPE, SQL_DESC_CASE_SENSITIVE,
                                                      SQL_DESC_UNNAMED};
        for (SQLSMALLINT field : OPTIONAL_FIELDS)
        {
            // Each field has its own guard, so a source that lacks one still delivers the others.
            try
            {
                value = 0;
                in_source.GetNonStringField(rec, field, &value);
                SetField(rec, field, &value, 0);
            }
            catch (const ErrorException& e)
            {
                if (!DescriptorHelper::IsFieldIdentError(e))
                {
                    throw;
                }
            }
        }
        try
        {
            SQLINTEGER nameLength = 0;
            // The first read passes no buffer and only fetches the length in bytes. The second
            // gets room for one more code unit, the terminator: a name of 5 UTF-16 units takes 10
            // + 2 = 12 bytes. An empty name still has a buffer of one unit.
            in_source.GetField(nullptr, rec, SQL_DESC_NAME, nullptr, 0, &nameLength, false);
            const SQLINTEGER unit =
                EncodingInfo::GetNumBytesInCodeUnit(tolva_wstring::GetDriverManagerEncoding());
            std::vector<tolva_byte> name(static_cast<size_t>(nameLength + unit), 0);
            in_source.GetField(nullptr, rec, SQL_DESC_NAME, name.data(), nameLength + unit, &nameLength, false);
            // nameLength comes from the second read and leaves out the terminator.
            SetField(rec, SQL_DESC_NAME, name.data(), nameLength);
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

} // namespace ODBC
} // namespace Tolva
