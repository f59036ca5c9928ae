// A dotted version text ("1.2.0") and its order, used to compare the versions of stored schema maps.
#include "DataStore/API/Version.h"

namespace Tolva {
namespace DocODBC {

namespace {

// An empty component, as in "1..2", is not a number, and neither is one with a sign or a space.
bool VersionComponentIsNumber(const std::string& in_component)
{
    if (in_component.empty())
    {
        return false;
    }
    for (const char c : in_component)
    {
        if ((c < '0') || (c > '9'))
        {
            return false;
        }
    }
    return true;
}

// Digits without their leading zeros, so that length orders them first.
std::string VersionSignificantDigits(const std::string& in_digits)
{
    // "007" gives "7" and "000" gives an empty text, so zero is shorter than every other number.
    const std::string::size_type first = in_digits.find_first_not_of('0');
    return (std::string::npos == first) ? std::string() : in_digits.substr(first);
}

} // namespace

// Cuts m_text at each dot: "1.2.0" gives "1", "2" and "0". The loop reads m_text because in_text
// has been moved from. An empty text gives one empty component, and a trailing dot adds one.
Version::Version(std::string in_text) : m_text(std::move(in_text))
{
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type dot = m_text.find('.', start);
        m_components.push_back(m_text.substr(start, (std::string::npos == dot) ? std::string::npos : dot - start));
        if (std::string::npos == dot)
        {
            break;
        }
        start = dot + 1;
    }
}

int Version::compareTo(const Version& in_other) const
{
    const std::vector<std::string>& other = in_other.m_components;
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        if (i >= other.size())
        {
            return 0;
        }
        const std::string& mine = m_components[i];
        // Equal texts are passed over here, whatever they hold, so the digit tests below see only
        // components that differ.
        if (mine == other[i])
        {
            continue;
        }
        if (!VersionComponentIsNumber(mine))
        {
            return -1;
        }
        if (!VersionComponentIsNumber(other[i]))
        {
            return 1;
        }
        const std::string a = VersionSignificantDigits(mine);
        const std::string b = VersionSignificantDigits(other[i]);
        // Without leading zeros the longer number is the larger: for "10" against "9", 2 digits
        // beat 1. Nothing is converted to an integer, so long components cannot overflow.
        if (a.size() != b.size())
        {
            return (a.size() > b.size()) ? 1 : -1;
        }
        // With equal lengths text order is number order. "01" and "1" both become "1", so order is
        // 0 and the next component decides.
        const int order = a.compare(b);
        if (0 != order)
        {
            return (order > 0) ? 1 : -1;
        }
    }
    return 0;
}

} // namespace DocODBC
} // namespace Tolva
