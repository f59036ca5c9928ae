// Source names: the paths into documents that the columns and virtual tables
// follow. Field names are joined with "."; the step into the elements of an
// array is "*", and a field name that begins with "*" gets one more "*" at
// its end so that it never reads as that step.
#pragma once

#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace DocODBC {

class MDSourcePath
{
public:
    // The component a field name becomes.
    static std::string FieldComponent(const std::string& in_field);

    // in_path + "." + the field's component.
    static std::string AppendField(const std::string& in_path, const std::string& in_field);

    // in_path + ".*".
    static std::string AppendArrayStep(const std::string& in_path);

    // The number of array steps in the path.
    static tolva_uint32 ArrayLevel(const std::string& in_path);

    // A name with a "." would make two fields share one path, one that
    // begins with "$" would read as an operator in a query, and an empty one
    // has no component of a path to stand for it: none can be a column of
    // its own.
    static bool IsUnmappableFieldName(const std::string& in_field);
};

} // namespace DocODBC
} // namespace Tolva
