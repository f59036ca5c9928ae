// Symbolic names of errno values.
#pragma once

namespace Tolva {

// Number of entries of the errno name table (0 to 132).
constexpr int errname_count = 133;

// The symbolic name of an errno value ("" for 0, "Eunknown" past the table).
// Numbers from 10000 on are the socket errors of other platforms (BSD
// numbering plus 10000) and name like their errno counterparts.
const char* errname(int in_errno);

} // namespace Tolva
