// What the index planner asks of the types involved: whether a value of one
// type may be turned into a key of an index column of another without
// changing which rows match.
#pragma once

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEIndexUtilities
{
public:
    // Not for a data store's own column types, not text into a character
    // column from anything but text, not a timestamp into a date or time
    // column; an interval only into an interval column that holds all of
    // its fields.
    static bool IsSupportedConversionForIndexing(Support::SqlTypeMetadata& in_valueType,
                                                 Support::SqlTypeMetadata& in_columnType);
};

} // namespace VAZAziruz
} // namespace Tolva
