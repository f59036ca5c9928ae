// Reading and writing the text attributes of one schema-map element by exact
// name: the shared steps of the catalog, table and column records.
#pragma once

#include "SchemaMap/SMAttribute.h"
#include "Support/TolvaTypes.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDElementAttributes
{
public:
    typedef std::vector<SchemaMap::SMAttribute> List;

    // The value of the attribute named exactly so, or null when it is absent or empty.
    static const std::string* Find(const List& in_attributes, const char* in_name);

    // Sets the value of the attribute named exactly so; an element that
    // lacks it gets it appended.
    static void Set(List& io_attributes, const char* in_name, const std::string& in_value);
    static void SetFlag(List& io_attributes, const char* in_name, bool in_value);
    static void SetNumber(List& io_attributes, const char* in_name, tolva_int64 in_value);

    // Each reader leaves the field as it is when the element lacks the attribute.
    static void ReadText(const List& in_attributes, const char* in_name, std::string& io_value);
    // True exactly for "true", ASCII case ignored.
    static void ReadFlag(const List& in_attributes, const char* in_name, bool& io_value);
    // Text that is not a number raises the number-conversion error, unless
    // in_ignoreErrors, which keeps the field.
    static void ReadInt16(const List& in_attributes, const char* in_name, tolva_int16& io_value,
                          bool in_ignoreErrors);
    static void ReadUInt32(const List& in_attributes, const char* in_name, tolva_uint32& io_value);
    // Read as a signed 32-bit number and kept as its bits.
    static void ReadInt32AsUInt32(const List& in_attributes, const char* in_name, tolva_uint32& io_value);
};

} // namespace DocODBC
} // namespace Tolva
