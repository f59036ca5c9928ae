// The object behind an SQLHDESC: a header and numbered records describing
// application buffers (ARD, APD) or columns and parameters (IRD, IPD). The
// five entry operations are what the exported descriptor functions call;
// each kind supplies the field work.
#pragma once

#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/ILogger.h"
#include "Support/IMessageSource.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/SharedPtr.h"

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace ODBC {

class Connection;
class IDescriptorListener;

class Descriptor : public ObjectWithHandle
{
public:
    Descriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log, const CriticalSection& in_criticalSection,
               Connection* in_connection);
    ~Descriptor() override;

    virtual bool IsExplicit() const { return false; }
    // Only explicit descriptors keep listeners.
    virtual void RegisterListener(IDescriptorListener* in_listener);
    virtual void UnregisterListener(IDescriptorListener* in_listener);
    // in_value points at the value of integer fields and is the value of
    // pointer fields; strings come as SQLWCHAR text of in_bufferLength
    // bytes. Warnings go to in_warnings.
    virtual void GetField(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLSMALLINT in_field,
                          SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength,
                          bool in_lengthsInChars) const = 0;
    virtual void SetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                          SQLINTEGER in_bufferLength) = 0;
    virtual bool DynamicHasRecord(SQLSMALLINT in_recNumber) const = 0;
    virtual void DropRecord(SQLSMALLINT in_recNumber);
    // The checks of the kind, then the argument converted by its value kind.
    virtual void SetDescField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                              SQLINTEGER in_bufferLength);
    virtual void CopyDesc(const Descriptor& in_source) = 0;
    virtual void GetRecord(IWarningListener* in_warnings, SQLSMALLINT in_recNumber, SQLWCHAR* out_name,
                           SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type,
                           SQLSMALLINT* out_subType, SQLLEN* out_length, SQLSMALLINT* out_precision,
                           SQLSMALLINT* out_scale, SQLSMALLINT* out_nullable) const = 0;
    virtual void SetRecord(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType, SQLLEN in_length,
                           SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data,
                           SQLLEN* in_stringLength, SQLLEN* in_indicator) = 0;
    virtual void RejectReadOnlyField(SQLSMALLINT in_field) const = 0;
    virtual bool IsSupportedHeaderField(SQLSMALLINT in_field) const = 0;

    // HY091 for a header field the kind does not offer.
    void SetHeaderField(SQLSMALLINT in_field, SQLPOINTER in_value);
    // HY000 "DescFieldNotSupported" for one it does not offer.
    void GetHeaderField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER* out_stringLength) const;
    void GetNonStringField(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER out_value) const;
    // COUNT and ARRAY_STATUS_PTR straight into this header.
    void CopyCommonHeaderFields(const Descriptor& in_source);
    // The type fields, concise type first, since it resets the others.
    void CopyCommonRecordFields(const Descriptor& in_source, SQLSMALLINT in_sourceRec, SQLSMALLINT in_targetRec);

    DiagManager& GetDiagManager() { return m_diagManager; }
    const DiagManager& GetDiagManager() const { return m_diagManager; }
    Connection* GetParentConnection() const { return m_connection; }
    DSI::IConnection* GetDSIConnection() const;
    const CriticalSection& GetCriticalSection() const { return m_criticalSection; }
    ILogger* GetLog() const { return m_log; }
    const DescriptorHeader& GetHeader() const { return m_header; }
    // The ODBC version the descriptor reports SQLSTATEs and types in.
    tolva_uint32 GetODBCVersion() const { return m_diagManager.GetODBCVersion(); }

    // The entry operations of the exported functions: diagnostics cleared,
    // the lock held, every exception turned into a record.
    SQLRETURN SQLSetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER in_value,
                               SQLINTEGER in_bufferLength);
    SQLRETURN SQLGetDescFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_field, SQLPOINTER out_value,
                               SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
    SQLRETURN SQLGetDescRecW(SQLSMALLINT in_recNumber, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                             SQLSMALLINT* out_stringLength, SQLSMALLINT* out_type, SQLSMALLINT* out_subType,
                             SQLLEN* out_length, SQLSMALLINT* out_precision, SQLSMALLINT* out_scale,
                             SQLSMALLINT* out_nullable);
    SQLRETURN SQLSetDescRec(SQLSMALLINT in_recNumber, SQLSMALLINT in_type, SQLSMALLINT in_subType, SQLLEN in_length,
                            SQLSMALLINT in_precision, SQLSMALLINT in_scale, SQLPOINTER in_data,
                            SQLLEN* in_stringLength, SQLLEN* in_indicator);
    // Both descriptors' locks are taken in address order, so that two
    // copies in opposite directions cannot deadlock.
    SQLRETURN SQLCopyDesc(const Descriptor& in_source);

protected:
    DescriptorHeader m_header;

private:
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    template <typename Body>
    SQLRETURN RunEntry(const char* in_function, SQLSMALLINT in_recNumber, bool in_checkRecNumber, Body in_body);

    DiagManager m_diagManager;
    ILogger* m_log;
    const CriticalSection& m_criticalSection;
    Connection* m_connection;
};

} // namespace ODBC
} // namespace Tolva
