// One attribute of a schema-map element: a name and its value as text.
#include "SchemaMap/SMAttribute.h"

#include "Support/PlatformAbstraction/StringUtilities.h"

#include <utility>

namespace Tolva {
namespace SchemaMap {

SMAttribute::SMAttribute(std::string in_name, std::string in_value)
    : m_name(std::move(in_name)), m_value(std::move(in_value))
{
}

bool SMAttribute::operator==(const std::string& in_name) const
{
    return Support::IsEqualCI(m_name, in_name);
}

} // namespace SchemaMap
} // namespace Tolva
