// Where one column of a filtered table lives in its documents: the dotted
// field path with the array steps taken out, and, for a field inside an
// array, where the array field ends and the field of each element begins.
#pragma once

#include <string>

namespace Tolva {
namespace DocODBC {

struct FieldInfo
{
    // The field path, array steps removed.
    std::string m_path;
    // npos outside arrays; else the index in m_path of the "." between the
    // array field and the field inside each element.
    size_t m_arrayPos = std::string::npos;
    bool m_isResolved = false;

    bool IsInArray() const { return std::string::npos != m_arrayPos; }
    // The array field; empty outside arrays.
    std::string GetArrayField() const { return IsInArray() ? m_path.substr(0, m_arrayPos) : std::string(); }
    // The field inside each element; empty outside arrays and for an array
    // of plain values.
    std::string GetNestedField() const
    {
        return (IsInArray() && (m_arrayPos + 1 < m_path.size())) ? m_path.substr(m_arrayPos + 1) : std::string();
    }
};

} // namespace DocODBC
} // namespace Tolva
