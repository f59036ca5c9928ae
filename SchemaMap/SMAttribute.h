// One attribute of a schema-map element: a name and its value as text.
#pragma once

#include <string>

namespace Tolva {
namespace SchemaMap {

class SMAttribute
{
public:
    SMAttribute() = default;
    SMAttribute(std::string in_name, std::string in_value);

    // Finds an attribute by name in a list: ASCII case is ignored.
    bool operator==(const std::string& in_name) const;
    bool operator!=(const std::string& in_name) const { return !(*this == in_name); }

    std::string m_name;
    // Empty until set; booleans are "true" or "false", numbers decimal text.
    std::string m_value;
};

} // namespace SchemaMap
} // namespace Tolva
