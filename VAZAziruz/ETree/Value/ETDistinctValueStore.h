// The values of one group of a DISTINCT aggregate: appended unsorted, then,
// on the first read, yielded once per distinct value in ascending order.
// Values are kept as their holders' bytes; duplicates are folded away as the
// store grows, so it holds about as many values as the group has distinct
// ones. Order and equality are the value type's own: numbers by value (0.0
// and -0.0 are one value, every NaN is one value after all the others),
// datetimes and intervals by their fields, character data under the
// column's collation, anything else by its bytes.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/Client/ICollation.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DSI {
class ICollator;
} // namespace DSI
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETDataRequest;

class ETDistinctValueStore
{
public:
    // Only the operand type's code, signedness and encoding are read;
    // character data is ordered under in_collation (the default collation
    // when it is null). The cancellation flag is kept by reference.
    ETDistinctValueStore(const Support::SqlTypeMetadata* in_metadata,
                         const Support::SharedPtr<DSI::ICollation>& in_collation, const DSI::CancelFlag& in_isCanceled);
    ~ETDistinctValueStore();

    ETDistinctValueStore(const ETDistinctValueStore&) = delete;
    ETDistinctValueStore& operator=(const ETDistinctValueStore&) = delete;

    // An empty value, which WriteData fills.
    void AppendCell();
    // From in_offset of a value written in pieces; outside writing
    // (right after AppendCell or WriteData) SEInvalidOperationException.
    void WriteData(Support::SqlData* in_data, tolva_uint64 in_offset);
    // The next distinct value; false after the last. A cancelled statement
    // throws "OperationCanceled" (HY008).
    bool MoveNext();
    // The current value into the request's holder; outside reading (right
    // after a MoveNext) SEInvalidOperationException.
    bool RetrieveValue(ETDataRequest& io_request);
    // Empty again, for the next group.
    void Reset();

private:
    enum Mode
    {
        MODE_NONE = -1,
        MODE_READING = 0,
        MODE_WRITING = 1
    };

    // Sorts the values and keeps the first of each run of equal ones.
    void SortAndFold();
    // The order of the operand's type.
    bool Less(const std::string& in_left, const std::string& in_right) const;
    bool Equal(const std::string& in_left, const std::string& in_right) const;

    // Negative, zero or positive; the order of the value type.
    typedef int (*Comparison)(const std::string& in_left, const std::string& in_right);

    Comparison m_comparison;
    Support::AutoPtr<DSI::ICollator> m_collator;
    std::vector<std::string> m_values;
    // Values from m_folded on were appended after the last fold.
    size_t m_folded;
    size_t m_position;
    Mode m_mode;
    bool m_isSorted;
    const DSI::CancelFlag& m_isCanceled;
};

} // namespace VAZAziruz
} // namespace Tolva
