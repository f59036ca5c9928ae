// The attributes of one connection. The ODBC layer keeps asynchronous
// execution, the metadata-id flag and connection reset itself; the
// standard attributes of the data store go to the DSI connection as its
// properties, and its custom attributes by number.
#pragma once

#include "ODBC/Attributes/Attributes.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace ODBC {

class Connection;
class EnvironmentAttributes;

class ConnectionAttributes : public Attributes
{
public:
    ConnectionAttributes(Connection* in_connection, EnvironmentAttributes* in_environmentAttributes);

    void AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    void GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                      SQLINTEGER* out_stringLength) override;
    void SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    // The current value, owned by whoever keeps it.
    const AttributeData* GetAttribute(SQLINTEGER in_attribute);
    const AttributeData* GetAttributeData(SQLINTEGER in_attribute);
    // Null for an attribute the data store keeps.
    const AttributeData* GetODBCAttribute(SQLINTEGER in_attribute);
    bool IsConnectionAttributeSet(SQLINTEGER in_attribute);
    bool IsCustomAttribute(SQLINTEGER in_attribute);
    AttributeType GetCustomAttributeType(SQLINTEGER in_attribute);

    void SetDefaults();
    // The DSI connection back to its start, and the ODBC layer's defaults.
    void Reset();

    // 0 and 1 only for asynchronous execution and the metadata-id flag.
    static bool IsValueSupported(SQLINTEGER in_attribute, const AttributeData& in_value);

private:
    [[noreturn]] static void ThrowInvalidIdentifier(const tolva_wstring& in_parameter);
    [[noreturn]] static void ThrowInvalidValue();
    void CheckSettable(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);
    void ApplyValue(SQLINTEGER in_attribute, AttributeType in_type, SQLPOINTER in_value, SQLINTEGER in_stringLength);
    void CheckAsyncNotDisabled();
    // Stores a value the ODBC layer keeps; the mode it switches (the
    // statements' asynchronous execution, the connection's asynchronous
    // functions) goes back when the value cannot be stored.
    void StoreODBCValue(SQLINTEGER in_attribute, AutoPtr<AttributeData>& io_value);

    Connection* m_connection;
    EnvironmentAttributes* m_environmentAttributes;
};

} // namespace ODBC
} // namespace Tolva
