// The attributes of an environment: the ODBC version, connection pooling,
// null-terminated output and the driver manager's Unicode type. Until the
// ODBC version is set, every other attribute answers HY010.
#pragma once

#include "ODBC/Attributes/Attributes.h"

namespace Tolva {
namespace ODBC {

class Environment;

class EnvironmentAttributes : public Attributes
{
public:
    explicit EnvironmentAttributes(Environment* in_environment);

    void AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    // NoDataException "AttrValNotFound" for an attribute without a value.
    void GetAttribute(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                      SQLINTEGER* out_stringLength) override;
    void SetAttribute(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    // The stored value, not a copy; null when there is none.
    const AttributeData* GetAttribute(SQLINTEGER in_attribute);

    void CheckFunctionSequenceError() const;
    bool IsODBCVersionSet() const { return m_isODBCVersionSet; }

    // The driver manager's Unicode-type attribute.
    static const SQLINTEGER DRIVER_UNICODE_TYPE_ATTR = 1065;

private:
    void Initialize();
    const AttributeData* FindAttribute(SQLINTEGER in_attribute);

    Environment* m_environment;
    std::map<SQLINTEGER, AttributeType> m_attributeTypes;
    bool m_isODBCVersionSet;
};

} // namespace ODBC
} // namespace Tolva
