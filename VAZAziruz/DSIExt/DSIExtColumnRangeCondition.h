// The last index column lies in a range: each end inclusive, exclusive or
// unbounded, never both unbounded. Each end that was bounded at
// construction has a key buffer of the column's type, kept when the end is
// later set unbounded.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"
#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

#include <memory>

namespace Tolva {
namespace VAZAziruz {

class DSIExtColumnRangeCondition : public DSIExtColumnCondition
{
public:
    // The type is borrowed; it outlives the condition. Both ends unbounded
    // throws SEInvalidArgumentException.
    DSIExtColumnRangeCondition(const Support::SqlTypeMetadata& in_metadata, DSIExtRangeEndpointType in_minimumType,
                               DSIExtRangeEndpointType in_maximumType);
    // Owns copies of the values of both ends.
    DSIExtColumnRangeCondition(const DSIExtColumnRangeCondition& in_other);

    const DSIExtColumnRangeCondition* GetAsColumnRange() const override { return this; }
    DSIExtColumnRangeCondition* GetAsColumnRange() override { return this; }
    Support::AutoPtr<DSIExtColumnCondition> Clone() const override;

    DSIExtRangeEndpointType GetMinimumType() const { return m_minimumType; }
    DSIExtRangeEndpointType GetMaximumType() const { return m_maximumType; }
    // A change that leaves both ends unbounded throws SEInvalidArgumentException.
    void SetMinimumType(DSIExtRangeEndpointType in_type);
    void SetMaximumType(DSIExtRangeEndpointType in_type);
    // An unbounded end throws SEInvalidOperationException.
    DSIExtKeySegment GetMinimumSegment() const;
    DSIExtKeySegment GetMaximumSegment() const;
    // Without in_copyData a variable-length value is only referred to; an
    // unbounded end throws SEInvalidOperationException.
    void SetMinimumSegment(const DSIExtKeySegment& in_value, bool in_copyData);
    void SetMaximumSegment(const DSIExtKeySegment& in_value, bool in_copyData);

private:
    typedef std::unique_ptr<DSIExtKeyBuffer> EndBuffer;

    DSIExtColumnRangeCondition& operator=(const DSIExtColumnRangeCondition&) = delete;

    DSIExtKeySegment GetEndSegment(DSIExtRangeEndpointType in_type, const EndBuffer& in_buffer,
                                   const char* in_operation) const;
    void SetEndSegment(DSIExtRangeEndpointType in_type, EndBuffer& io_buffer, const DSIExtKeySegment& in_value,
                       bool in_copyData, const char* in_operation);
    void SetEndType(DSIExtRangeEndpointType& io_type, EndBuffer& io_buffer, DSIExtRangeEndpointType in_type,
                    DSIExtRangeEndpointType in_otherType);

    const Support::SqlTypeMetadata& m_metadata;
    DSIExtRangeEndpointType m_minimumType;
    DSIExtRangeEndpointType m_maximumType;
    EndBuffer m_minimumValue;
    EndBuffer m_maximumValue;
};

} // namespace VAZAziruz
} // namespace Tolva
