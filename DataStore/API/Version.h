// A dotted version text ("1.2.0") and its order, used to compare the
// versions of stored schema maps.
#pragma once

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class Version
{
public:
    explicit Version(std::string in_text);

    // 0 when equal, 1 when this version is higher, -1 when lower. Components
    // of digits only compare as numbers; a differing component holding
    // anything else is lower. Only the components both have are compared.
    int compareTo(const Version& in_other) const;

    const std::string& GetText() const { return m_text; }
    const std::vector<std::string>& GetComponents() const { return m_components; }

private:
    std::string m_text;
    std::vector<std::string> m_components;
};

} // namespace DocODBC
} // namespace Tolva
