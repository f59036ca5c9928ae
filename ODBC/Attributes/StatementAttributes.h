// The attributes of one statement. The ODBC layer keeps the cursor
// attributes itself, the data store's statement keeps its properties, and
// the descriptor attributes are fields of the statement's current
// descriptors. Attribute values the store replaced by a similar one are
// remembered until the cursor closes.
#pragma once

#include "ODBC/Attributes/Attributes.h"

#include <map>

namespace Tolva {
namespace ODBC {

class Connection;
class ConnectionAttributes;
class Descriptor;
class Statement;

class StatementAttributes : public Attributes
{
public:
    StatementAttributes(Statement& in_statement, Connection& in_connection);
    ~StatementAttributes() override;

    // Attributes of the connection that statements share follow it.
    void AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    void GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                      SQLINTEGER* out_stringLength) override;
    void SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;

    // The current value, owned by the store that keeps it.
    const AttributeData* GetAttribute(SQLINTEGER in_attribute);
    bool IsCustomAttribute(SQLINTEGER in_attribute);
    AttributeType GetCustomAttributeType(SQLINTEGER in_attribute);
    // Puts back what the data store replaced while the cursor was open.
    void RevertToSavedSettings();

    static bool IsValueSupported(SQLINTEGER in_attribute, const AttributeData* in_value);

private:
    void SetODBCAttrDefaults(ConnectionAttributes& in_connectionAttributes);
    void SetDSIStmtPropDefaults(ConnectionAttributes& in_connectionAttributes);
    static AttributeData* GetNewODBCSpecDefaultValue(SQLINTEGER in_attribute);
    const AttributeData* GetAttributeData(SQLINTEGER in_attribute);
    // The descriptor and header field behind a descriptor attribute.
    Descriptor& GetHeaderDescriptor(SQLINTEGER in_attribute, SQLSMALLINT& out_field);
    void SetDescHeaderAttr(SQLINTEGER in_attribute, SQLPOINTER in_value);
    void GetDescHeaderAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER* out_stringLength);
    void SetDescHandleAttr(SQLINTEGER in_attribute, SQLPOINTER in_value);
    void GetDescHandleAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER* out_stringLength);
    void SetODBCAttribute(SQLINTEGER in_attribute, AutoPtr<AttributeData> in_value);
    void SetDSIAttribute(SQLINTEGER in_attribute, AutoPtr<AttributeData> in_value);

    Statement& m_statement;
    ConnectionAttributes& m_connectionAttributes;
    std::map<SQLINTEGER, AttributeData*> m_savedSettings;
};

} // namespace ODBC
} // namespace Tolva
