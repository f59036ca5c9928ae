// The words of the index contract: the order of an index column, the kind of
// an index and the kinds of seek conditions.
#pragma once

namespace Tolva {
namespace VAZAziruz {

// SQLStatistics reports these as "A", "D" and null.
enum ColumnSortOrder
{
    DSIEXT_SORT_ASCENDING = 0,
    DSIEXT_SORT_DESCENDING = 1,
    DSIEXT_SORT_UNSET = 2
};

// Stored and reported unchanged as the TYPE column of SQLStatistics, so the
// values are ODBC's index types.
enum DSIExtIndexType
{
    DSIEXT_INDEX_CLUSTERED = 1,
    DSIEXT_INDEX_HASHED = 2,
    DSIEXT_INDEX_OTHER = 3
};

// The kind of the condition a seek places on the index column after its
// equality columns.
enum DSIExtColumnConditionType
{
    DSIEXT_CONDITION_NOT_NULL = 1,
    DSIEXT_CONDITION_RANGE = 2,
    DSIEXT_CONDITION_IN_SET = 4,
    DSIEXT_CONDITION_PREFIX = 8,
    // Past the kinds; no condition is of it.
    DSIEXT_CONDITION_END = 64
};

// One end of a range condition.
enum DSIExtRangeEndpointType
{
    DSIEXT_ENDPOINT_INCLUSIVE = 0,
    DSIEXT_ENDPOINT_EXCLUSIVE = 1,
    // No end on that side, and no value.
    DSIEXT_ENDPOINT_UNBOUNDED = 2
};

} // namespace VAZAziruz
} // namespace Tolva
