// The definition of one attribute: its name, value type, flags, how an editor shows it.
#include "SchemaMap/SMAttributeDefinition.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

namespace Tolva {
namespace SchemaMap {

SMAttributeDefinition::SMAttributeDefinition(std::string in_name, std::string in_type, std::string in_label)
    : m_name(std::move(in_name)), m_type(std::move(in_type)), m_label(std::move(in_label))
{
}

void SMAttributeDefinition::AddToEnum(int in_value, const std::string& in_name)
{
    m_enumValues.emplace_back(Support::NumberConverter::ConvertInt32ToString(in_value), in_name);
}

bool SMAttributeDefinition::operator==(const std::string& in_name) const
{
    return Support::IsEqualCI(m_name, in_name);
}

} // namespace SchemaMap
} // namespace Tolva
