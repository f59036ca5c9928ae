// The object behind an SQLHDESC: a header and numbered records describing application buffers (ARD.
#include "ODBC/Descriptor/Descriptor.h"

#include "DSI/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Exceptions/InvalidTypeException.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/VoidPtrConverter.h"
#include "Support/TolvaAbort.h"

#include <functional>
#include <memory>
#include <new>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Runs the descriptor calls behind one common frame. Each entry operation hands a lambda to
// RunEntry, which clears the diagnostics, runs the lambda and turns exceptions into return codes.
// The lambda reaches the field work through virtuals that the derived kinds supply. A field set by
// the application first passes SetDescField, which turns the pointer-sized argument into the
// address of a value of the right width. The header helpers use the same GetField and SetField,
// with record number 0 standing for the header.
const char* const DESCRIPTOR_NS = "Tolva::ODBC";
const char* const DESCRIPTOR_CLASS = "Descriptor";

} // namespace

// The log, the critical section and the connection are borrowed, not owned, and must outlive the
// descriptor. The section is held by reference, so its address also serves as the lock order in
// SQLCopyDesc.
Descriptor::Descriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log,
                       const CriticalSection& in_criticalSection, Connection* in_connection)
    : m_diagManager(in_messageSource, tolva_wstring::Empty(), tolva_wstring::Empty()), m_log(in_log),
      m_criticalSection(in_criticalSection), m_connection(in_connection)
{
}

Descriptor::~Descriptor() {}

void Descriptor::RegisterListener(IDescriptorListener*)
{
    DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "CannotAssocNonExpDescWithDeleteListener");
}

void Descriptor::UnregisterListener(IDescriptorListener*)
{
    DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "CannotAssocNonExpDescWithDeleteListener");
}

// The default for kinds that do not override it: records cannot be dropped one by one.
void Descriptor::DropRecord(SQLSMALLINT)
{
    DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "CannotDropRecOfImplRowDesc");
}

DSI::IConnection* Descriptor::GetDSIConnection() const
{
    return m_connection->GetDSIConnection();
}

// An application passes integers inside the pointer argument itself, while SetField wants the
// address of an integer. Each integer case therefore unpacks the argument into a local of the
// field's width and passes that address. The local dies on return, so SetField must take the value
// and not keep the address.
void Descriptor::SetDescField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                              SQLINTEGER in_bufferLength)
{
    // Comes first, so that a read-only field is refused before its argument is interpreted.
    RejectReadOnlyField(in_field);
    const DescFieldType type = DescriptorHelper::GetFieldType(in_field, GetDSIConnection()->GetSqlDataTypeUtilities());
    switch (type)
    {
        case DESC_FIELD_POINTER:
        // Here the argument already is the pointer to store or the text to read, so it goes on
        // untouched together with its length.
        case DESC_FIELD_STRING: SetField(in_recNumber, in_field, in_value, in_bufferLength); return;
        case DESC_FIELD_INT16:
        {
            tolva_int16 value = VoidPtrConverter::GetInt16FromVoidPtr(in_value);
            SetField(in_recNumber, in_field, &value, in_bufferLength);
            return;
        }
        case DESC_FIELD_UINT16:
        {
            tolva_uint16 value = VoidPtrConverter::GetUInt16FromVoidPtr(in_value);
            SetField(in_recNumber, in_field, &value, in_bufferLength);
            return;
        }
        case DESC_FIELD_INT32:
        {
            tolva_int32 value = VoidPtrConverter::GetInt32FromVoidPtr(in_value);
            SetField(in_recNumber, in_field, &value, in_bufferLength);
            return;
        }
        case DESC_FIELD_UINT32:
        {
            tolva_uint32 value = VoidPtrConverter::GetUInt32FromVoidPtr(in_value);
            SetField(in_recNumber, in_field, &value, in_bufferLength);
            return;
        }
        case DESC_FIELD_LEN:
        case DESC_FIELD_ULEN:
        {
            // Goes through a signed type so that a negative length survives widening: in a 32-bit
            // build the argument 0xFFFFFFFF becomes -1 in 64 bits, not 4294967295.
            tolva_int64 value = static_cast<tolva_int64>(reinterpret_cast<intptr_t>(in_value));
            SetField(in_recNumber, in_field, &value, in_bufferLength);
            return;
        }
        default: DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidDescFieldType");
    }
}

void Descriptor::SetHeaderField(SQLSMALLINT in_field, SQLPOINTER in_value)
{
    if (!IsSupportedHeaderField(in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent");
    }
    // Calls SetField directly, without the unpacking and the read-only check of SetDescField. For
    // an integer field in_value must therefore point at the value.
    const_cast<Descriptor*>(this)->SetField(0, in_field, in_value, 0);
}

void Descriptor::GetHeaderField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER* out_stringLength) const
{
    if (!IsSupportedHeaderField(in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "DescFieldNotSupported");
    }
    // No listener is passed, so the caller gets no warnings from this read.
    GetField(nullptr, 0, in_field, out_value, 0, out_stringLength, false);
}

// Reads a field into a caller's variable that must be wide enough for it, since no buffer length
// is passed on. Strings are refused for the same reason: their size could not be bounded.
void Descriptor::GetNonStringField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER out_value) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (nullptr == out_value)
    {
        DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "InvalidOutputBuff");
    }
    if (DescriptorHelper::IsStringField(in_field))
    {
        DescriptorHelper::ThrowDescKey(DIAG_GENERAL_ERROR, "CannotGetStrDescFieldInNonStrMethod");
    }
    GetField(nullptr, in_recNumber, in_field, out_value, 0, nullptr, false);
}

// Both values are read before either is stored, so a read that throws leaves this header as it
// was. Storing into m_header bypasses SetField and whatever it does on a count change. Only the
// pointer to the status array is copied, so both descriptors then refer to the same array.
void Descriptor::CopyCommonHeaderFields(const Descriptor& in_source)
{
    SQLSMALLINT count = 0;
    in_source.GetField(nullptr, 0, SQL_DESC_COUNT, &count, 0, nullptr, false);
    SQLUSMALLINT* statusArray = nullptr;
    in_source.GetField(nullptr, 0, SQL_DESC_ARRAY_STATUS_PTR, &statusArray, 0, nullptr, false);
    m_header.m_count = count;
    m_header.m_arrayStatusPtr = statusArray;
}

// Copies field by field through the target's own SetField, so its checks apply. A throw partway
// leaves the fields before it already written. The order of the list must keep the concise type in
// front.
void Descriptor::CopyCommonRecordFields(const Descriptor& in_source, SQLSMALLINT in_sourceRec,
                                        SQLSMALLINT in_targetRec)
{
    static const SQLSMALLINT COPIED_FIELDS[] = {SQL_DESC_CONCISE_TYPE, SQL_DESC_DATETIME_INTERVAL_CODE,
                                                SQL_DESC_DATETIME_INTERVAL_PRECISION, SQL_DESC_PRECISION,
                                                SQL_DESC_SCALE, SQL_DESC_LENGTH, SQL_DESC_OCTET_LENGTH};
    for (SQLSMALLINT field : COPIED_FIELDS)
    {
        // Wide enough for every kind of these fields. A length comes as an
        // SQLLEN, which a 32-bit build writes in the low half: its sign is
        // extended for the setter, which reads 64 bits.
        tolva_int64 value = 0;
        in_source.GetNonStringField(in_sourceRec, field, &value);
        if (SQL_DESC_OCTET_LENGTH == field)
        {
            // In a 32-bit little-endian build an octet length of -1 arrives as 0x00000000FFFFFFFF;
            // the cast cuts it to a 32-bit -1 and the assignment widens that to a 64-bit -1. In a
            // 64-bit build nothing changes.
            value = static_cast<SQLLEN>(value);
        }
        SetField(in_targetRec, field, &value, 0);
    }
}

// Frames an entry operation: no exception from the body gets past it, since the exported functions
// answer with a return code. in_checkRecNumber switches both the lock and the test for a negative
// record number; SQLCopyDesc turns it off. Handlers are tried from top to bottom, so the specific
// exceptions must stay above ErrorException and the catch-all.
template <typename Body>
SQLRETURN Descriptor::RunEntry(const char* in_function, SQLSMALLINT in_recNumber, bool in_checkRecNumber,
                               Body in_body)
{
    try
    {
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, DESCRIPTOR_NS, DESCRIPTOR_CLASS,
                            in_function, "unused");
        m_diagManager.Clear();
        // A copy takes its two locks itself, in a fixed order.
        std::unique_ptr<CriticalSectionLock> lock;
        if (in_checkRecNumber)
        {
            lock.reset(new CriticalSectionLock(m_criticalSection));
        }
        if (in_checkRecNumber && (0 > in_recNumber))
        {
            DescriptorHelper::ThrowDescKey(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex");
        }
        const SQLRETURN result = in_body();
        // Warnings posted to the diagnostics during the body turn plain success into
        // SQL_SUCCESS_WITH_INFO. Other results of the body are returned as they are.
        return ((SQL_SUCCESS == result) && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO : result;
    }
    catch (const NoDataException&)
    {
        // Having no data is an outcome and not an error, so no diagnostic record is posted.
        return SQL_NO_DATA;
    }
    catch (const InvalidTypeException& e)
    {
        try
        {
            // Rebuilt with the SQLSTATE for inconsistent descriptor information; the message, row
            // and column of the original are kept.
            m_diagManager.PostError(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, e.GetLocalizableDiagnostic(),
                                                   e.GetRowNumber(), e.GetColumnNumber()));
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", in_function);
        }
        return SQL_ERROR;
    }
    catch (const ErrorException& e)
    {
        try
        {
            // Posting comes before logging, so a failure to log cannot cost the application its
            // record. The inner try is there because posting can itself throw, and the call must
            // still return SQL_ERROR.
            m_diagManager.PostError(e);
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, DESCRIPTOR_NS, DESCRIPTOR_CLASS,
                                in_function, "%s", e.GetMessageKeyOrText().GetAsUTF8().c_str());
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", in_function);
        }
        return SQL_ERROR;
    }
    catch (const std::bad_alloc&)
    {
        try
        {
            // Posting builds strings and may run out of memory again; the inner handler then
            // leaves only the trace line and SQL_ERROR.
            m_diagManager.PostError(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, tolva_wstring("MemAllocErr"), -1, -1);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", in_function);
        }
        return SQL_ERROR;
    }
    catch (...)
    {
        try
        {
            // The text comes from the exception still being handled, so it must be fetched inside
            // this handler.
            m_diagManager.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr1"),
                                    std::vector<tolva_wstring>{ErrorException::GetCurrentExceptionMessage()}, -1, -1);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", in_function);
        }
        return SQL_ERROR;
    }
}

SQLRETURN Descriptor::SQLSetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                                       SQLINTEGER in_bufferLength)
{
    TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DESCRIPTOR_NS, DESCRIPTOR_CLASS,
                        "SQLSetDescFieldW", "FieldIdentifier: %s (%d)", DescriptorHelper::GetFieldName(in_field),
                        static_cast<int>(in_field));
    return RunEntry("SQLSetDescFieldW", in_recNumber, true, [&]() -> SQLRETURN {
        if (SQL_DESC_BIND_TYPE == in_field)
        {
            // Bind types are 32-bit at the boundary.
            const tolva_uint32 bindType = VoidPtrConverter::GetUInt32FromVoidPtr(in_value);
            // Repacked as an unsigned value, so 0xFFFFFFFF stays 4294967295 in a 64-bit build
            // instead of being sign-extended. SetDescField then unpacks it again by the field's
            // kind.
            SetDescField(in_recNumber, in_field, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(bindType)), 8);
        }
        else
        {
            SetDescField(in_recNumber, in_field, in_value, in_bufferLength);
        }
        return SQL_SUCCESS;
    });
}

SQLRETURN Descriptor::SQLGetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER out_value,
                                       SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, DESCRIPTOR_NS, DESCRIPTOR_CLASS,
                        "SQLGetDescFieldW", "FieldIdentifier: %s (%d)", DescriptorHelper::GetFieldName(in_field),
                        static_cast<int>(in_field));
    return RunEntry("SQLGetDescFieldW", in_recNumber, true, [&]() -> SQLRETURN {
        if (SQL_DESC_BIND_TYPE == in_field)
        {
            tolva_uint64 bindType = 0;
            // The field is read into a local of 8 bytes, and only 4 bytes reach the application.
            // Writing all 8 would run over the 32-bit variable it supplies. The length is left to
            // WriteValue, hence the null here.
            GetField(&m_diagManager, in_recNumber, in_field, &bindType, 8, nullptr, false);
            const tolva_uint32 low = static_cast<tolva_uint32>(bindType);
            DescriptorHelper::WriteValue(out_value, out_stringLength, &low, 4);
        }
        else
        {
            GetField(&m_diagManager, in_recNumber, in_field, out_value, in_bufferLength, out_stringLength, false);
        }
        return SQL_SUCCESS;
    });
}

SQLRETURN Descriptor::SQLGetDescRecW(SQLSMALLINT in_recNumber, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type, SQLSMALLINT* out_subType,
                                     SQLLEN* out_length, SQLSMALLINT* out_precision, SQLSMALLINT* out_scale,
                                     SQLSMALLINT* out_nullable)
{
    return RunEntry("SQLGetDescRecW", in_recNumber, true, [&]() -> SQLRETURN {
        // The diagnostics manager doubles as the warning listener, so a warning raised while the
        // record is read shows up in the return code.
        GetRecord(&m_diagManager, in_recNumber, out_name, in_bufferLength, out_stringLength, out_type, out_subType,
                  out_length, out_precision, out_scale, out_nullable);
        return SQL_SUCCESS;
    });
}

SQLRETURN Descriptor::SQLSetDescRec(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType,
                                    SQLLEN in_length, SQLSMALLINT in_precision, SQLSMALLINT in_scale,
                                    SQLPOINTER in_data, SQLLEN* in_stringLength, SQLLEN* in_indicator)
{
    return RunEntry("SQLSetDescRec", in_recNumber, true, [&]() -> SQLRETURN {
        SetRecord(in_recNumber, in_type, in_subType, in_length, in_precision, in_scale, in_data, in_stringLength,
                  in_indicator);
        return SQL_SUCCESS;
    });
}

SQLRETURN Descriptor::SQLCopyDesc(const Descriptor& in_source)
{
    // The 0 is only a placeholder, as the record number is not checked here.
    return RunEntry("SQLCopyDesc", 0, false, [&]() -> SQLRETURN {
        // Copying a descriptor onto itself is a successful no-op, settled before any lock is
        // taken.
        if (&in_source == this)
        {
            return SQL_SUCCESS;
        }
        // Lower address first: copies in opposite directions on two
        // threads take the same order.
        const CriticalSection* first = &m_criticalSection;
        const CriticalSection* second = &in_source.m_criticalSection;
        // std::less gives a total order even for pointers to unrelated objects, which the plain
        // operator does not promise. With this section at 0x2000 and the source's at 0x1000, the
        // two are swapped and 0x1000 is locked first, whichever way the copy runs.
        if (std::less<const CriticalSection*>()(second, first))
        {
            std::swap(first, second);
        }
        CriticalSectionLock firstLock(*first);
        CriticalSectionLock secondLock(*second);
        CopyDesc(in_source);
        return SQL_SUCCESS;
    });
}

} // namespace ODBC
} // namespace Tolva
