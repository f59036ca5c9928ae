// What application and parameter records share: the verbose type and the
// datetime or interval code, the type utilities of the connection, and the
// consistency check that runs before a record's buffer is used.
#pragma once

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace Support {
class SqlCDataTypeUtilities;
class SqlDataTypeUtilities;
class TypeMetadata;
} // namespace Support

namespace ODBC {

using namespace Tolva::Support;

class DescriptorRecord
{
public:
    DescriptorRecord(DSI::IConnection* in_connection, SQLSMALLINT in_type, SQLSMALLINT in_intervalCode);
    DescriptorRecord(const DescriptorRecord& in_other);
    virtual ~DescriptorRecord() {}

    // Whether the record's own family (C or SQL types) takes the type.
    virtual bool IsLegalGeneralType(SQLSMALLINT in_type) = 0;
    // True when the concise type changed.
    virtual bool SetConciseType(SQLSMALLINT in_conciseType) = 0;

    // Runs once after every change of a type field: HY021 for a type that
    // does not fit, HY104 for a precision or scale the metadata refuses.
    void CheckConsistency(SQLSMALLINT in_conciseType, const Support::TypeMetadata* in_metadata);
    bool IsLegalConciseType(SQLSMALLINT in_conciseType);
    bool IsLegalType(SQLSMALLINT in_type, SQLSMALLINT in_conciseType);
    // SQL_DATETIME and SQL_INTERVAL take their concise type from the code.
    void SetType(SQLSMALLINT in_type);
    void SetTypeAndIntervalCode(SQLSMALLINT in_conciseType);
    void OnConsistencyPotentiallyViolated() { m_isConsistencyVerified = false; }

    SQLSMALLINT GetType() const { return m_type; }
    SQLSMALLINT GetIntervalCode() const { return m_intervalCode; }
    void SetIntervalCode(SQLSMALLINT in_code) { m_intervalCode = in_code; }
    // The DATETIME_INTERVAL_CODE field: a code that fits a datetime or
    // interval TYPE sets the concise type too. True when the code changed.
    bool SetDatetimeIntervalCode(SQLSMALLINT in_code);
    DSI::IConnection* GetConnection() const { return m_connection; }

protected:
    SQLSMALLINT m_type;
    SQLSMALLINT m_intervalCode;
    DSI::IConnection* m_connection;
    Support::SqlDataTypeUtilities& m_sqlTypeUtilities;
    Support::SqlCDataTypeUtilities& m_cTypeUtilities;
    bool m_isConsistencyVerified;
};

} // namespace ODBC
} // namespace Tolva
