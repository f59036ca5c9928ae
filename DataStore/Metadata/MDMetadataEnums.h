// The enumerations of the catalog records and their names. Values are stored
// in schema maps as numbers (keyType) or as names (columnType), so both stay
// fixed.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DocODBC {

struct ColumnType
{
    enum Value : tolva_uint32
    {
        NONE = 0,
        ARRAY_COUNT = 1,
        CONTAINER = 2,
        ANY_MATCH = 3
    };
    // "COLUMN_TYPE_UNKNOWN" for any other value.
    static const char* ToString(tolva_uint32 in_value);
};

struct KeyType
{
    enum Value : tolva_uint32
    {
        KEY_NONE = 0,
        KEY_ID = 1,
        KEY_INDEX = 2
    };
    // "KEY_UNKNOWN" for any other value.
    static const char* ToString(tolva_uint32 in_value);
};

struct VirtualTableType
{
    enum Value : tolva_uint32
    {
        VT_REAL = 0,
        VT_VIRTUAL_ARRAY = 1
    };
    // "VT_UNKNOWN" for any other value.
    static const char* ToString(tolva_uint32 in_value);
};

} // namespace DocODBC
} // namespace Tolva
