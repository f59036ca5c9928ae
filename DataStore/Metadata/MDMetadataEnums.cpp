// The enumerations of the catalog records and their names.
#include "DataStore/Metadata/MDMetadataEnums.h"

#include <iterator>

namespace Tolva {
namespace DocODBC {

namespace {

// Turns enumeration values into names by using the value as index into an array, so each array
// must list its names in the order of the header's numbers.
template <size_t CountT>
const char* MetadataEnumName(const char* const (&in_names)[CountT], tolva_uint32 in_value, const char* in_unknown)
{
    // The size is deduced from the array: among the three key names 2 gives "KEY_INDEX", while 3
    // gives the unknown text instead of reading past the end.
    return (in_value < CountT) ? in_names[in_value] : in_unknown;
}

const char* const COLUMN_TYPE_NAMES[] = {"NONE", "ARRAY_COUNT", "CONTAINER", "ANY_MATCH"};
const char* const KEY_TYPE_NAMES[] = {"KEY_NONE", "KEY_ID", "KEY_INDEX"};
const char* const VIRTUAL_TABLE_TYPE_NAMES[] = {"VT_REAL", "VT_VIRTUAL_ARRAY"};

} // namespace

const char* ColumnType::ToString(tolva_uint32 in_value)
{
    return MetadataEnumName(COLUMN_TYPE_NAMES, in_value, "COLUMN_TYPE_UNKNOWN");
}

const char* KeyType::ToString(tolva_uint32 in_value)
{
    return MetadataEnumName(KEY_TYPE_NAMES, in_value, "KEY_UNKNOWN");
}

const char* VirtualTableType::ToString(tolva_uint32 in_value)
{
    return MetadataEnumName(VIRTUAL_TABLE_TYPE_NAMES, in_value, "VT_UNKNOWN");
}

} // namespace DocODBC
} // namespace Tolva
