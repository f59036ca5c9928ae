// Told about every attribute set on the store it listens to.
#pragma once

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class IAttributeChangedListener
{
public:
    virtual ~IAttributeChangedListener() {}

    virtual void AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) = 0;
};

} // namespace ODBC
} // namespace Tolva
