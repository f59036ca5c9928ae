// The set of BSON types seen at one field path, one bit per type.
#pragma once

#include "Support/TolvaTypes.h"

#include <bson/bson.h>

namespace Tolva {
namespace DocODBC {

class MDSampleType
{
public:
    enum Bit : tolva_uint32
    {
        DOUBLE = 0x1,
        STRING = 0x2,
        DOCUMENT = 0x4,
        ARRAY = 0x8,
        BINARY = 0x10,
        UUID = 0x20,
        UNDEFINED = 0x40,
        OBJECT_ID = 0x80,
        BOOLEAN = 0x100,
        DATE_TIME = 0x200,
        NULL_VALUE = 0x400,
        REGULAR_EXPRESSION = 0x800,
        DBPOINTER = 0x1000,
        JAVASCRIPT = 0x2000,
        SYMBOL = 0x4000,
        JAVASCRIPTWITHSCOPE = 0x8000,
        INT32 = 0x10000,
        TIMESTAMP = 0x20000,
        INT64 = 0x40000,
        MAXKEY = 0x80000,
        MINKEY = 0x100000,
        DECIMAL128 = 0x200000
    };

    // The bit of one value; binary subtypes 3 and 4 count as UUID. A type
    // code outside the table throws InvalidArgumentException.
    static tolva_uint32 ValueOf(bson_type_t in_type, bson_subtype_t in_subtype);
};

} // namespace DocODBC
} // namespace Tolva
