// The definition of one attribute: its name, value type, flags, how an editor
// shows it, and for enumerated attributes the allowed values.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMAttributeDefinition
{
public:
    // (value as stored in an attribute, display name)
    typedef std::pair<std::string, std::string> EnumValue;

    SMAttributeDefinition() = default;
    SMAttributeDefinition(std::string in_name, std::string in_type, std::string in_label);

    // Appends (decimal text of in_value, in_name); a value already listed is listed again.
    void AddToEnum(int in_value, const std::string& in_name);

    // Finds a definition by name in a list: ASCII case is ignored.
    bool operator==(const std::string& in_name) const;
    bool operator!=(const std::string& in_name) const { return !(*this == in_name); }

    std::string m_name;
    // "string", "int32" or "boolean" in the standard definitions.
    std::string m_type;
    std::string m_label;
    std::string m_toolTip;
    // These three only travel to the editor; the driver reads none of them.
    bool m_isReadOnly = false;
    // The JSON reader refuses an element whose value for it is empty.
    bool m_isRequired = false;
    bool m_isDistinct = false;
    bool m_isHidden = false;
    std::vector<EnumValue> m_enumValues;
};

} // namespace SchemaMap
} // namespace Tolva
