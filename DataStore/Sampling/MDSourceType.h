// The document-side type of a column. The numbers are stored in schema maps
// (the column attribute sourceType) and must keep their values.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DocODBC {

enum MDSourceType : tolva_uint32
{
    MD_SOURCE_NONE = 0,
    MD_SOURCE_DOUBLE = 1,
    MD_SOURCE_STRING = 2,
    MD_SOURCE_DOCUMENT = 3,
    MD_SOURCE_ARRAY = 4,
    MD_SOURCE_BINARY = 5,
    MD_SOURCE_OBJECT_ID = 6,
    MD_SOURCE_BOOLEAN = 8,
    MD_SOURCE_DATE_TIME = 9,
    MD_SOURCE_UUID = 12,
    MD_SOURCE_INT32 = 16,
    MD_SOURCE_INT64 = 18,
    MD_SOURCE_MINKEY = 19,
    MD_SOURCE_UNDEFINED = 20,
    MD_SOURCE_REGULAR_EXPRESSION = 22,
    MD_SOURCE_DBPOINTER = 23,
    MD_SOURCE_JAVASCRIPT = 24,
    MD_SOURCE_SYMBOL = 25,
    MD_SOURCE_JAVASCRIPTWITHSCOPE = 26,
    MD_SOURCE_TIMESTAMP = 27,
    MD_SOURCE_MAXKEY = 28,
    MD_SOURCE_DECIMAL128 = 29
};

// 1 to 6, 8, 9, 12, 16 and 18 to 29.
inline bool IsKnownSourceType(tolva_uint32 in_value)
{
    return ((in_value >= 1) && (in_value <= 6)) || (8 == in_value) || (9 == in_value) || (12 == in_value) ||
           (16 == in_value) || ((in_value >= 18) && (in_value <= 29));
}

} // namespace DocODBC
} // namespace Tolva
