// Source names: the paths into documents that the columns and virtual tables follow.
#include "DataStore/Sampling/MDSourcePath.h"

namespace Tolva {
namespace DocODBC {

// Builds source paths one component at a time and counts the array steps in a finished one. The
// extra "*" keeps the two apart: a field "*" becomes "**", so ArrayLevel counts only components
// that are exactly "*". AppendField does not look for dots, so names must pass
// IsUnmappableFieldName first.
std::string MDSourcePath::FieldComponent(const std::string& in_field)
{
    if (!in_field.empty() && ('*' == in_field[0]))
    {
        return in_field + "*";
    }
    return in_field;
}

std::string MDSourcePath::AppendField(const std::string& in_path, const std::string& in_field)
{
    return in_path + "." + FieldComponent(in_field);
}

std::string MDSourcePath::AppendArrayStep(const std::string& in_path)
{
    return in_path + ".*";
}

tolva_uint32 MDSourcePath::ArrayLevel(const std::string& in_path)
{
    tolva_uint32 level = 0;
    std::string::size_type start = 0;
    while (start <= in_path.size())
    {
        std::string::size_type end = in_path.find('.', start);
        if (std::string::npos == end)
        {
            end = in_path.size();
        }
        // "a.*.b.*" gives 2 and "a.**" gives 0; an empty path has one empty component and gives 0.
        if ((1 == end - start) && ('*' == in_path[start]))
        {
            ++level;
        }
        start = end + 1;
    }
    return level;
}

bool MDSourcePath::IsUnmappableFieldName(const std::string& in_field)
{
    return in_field.empty() || (std::string::npos != in_field.find('.')) || ('$' == in_field[0]);
}

} // namespace DocODBC
} // namespace Tolva
