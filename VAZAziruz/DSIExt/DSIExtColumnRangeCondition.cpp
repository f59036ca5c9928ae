// The last index column lies in a range: each end inclusive, exclusive or unbounded, never both unbounded.
#include "VAZAziruz/DSIExt/DSIExtColumnRangeCondition.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Holds the two ends of a range, each as an endpoint type plus a key buffer, and serves both
// through the same three private helpers. The public getters and setters only choose the end and
// pass it on, with the operation name for the error text. The rule shared by the helpers is that a
// bounded end has a buffer, which lets them use it without a null test. Buffers start out
// referring to their values and are replaced by owning ones when a caller asks for a copy.
DSIExtColumnRangeCondition::DSIExtColumnRangeCondition(const Support::SqlTypeMetadata& in_metadata,
                                                       DSIExtRangeEndpointType in_minimumType,
                                                       DSIExtRangeEndpointType in_maximumType)
    : DSIExtColumnCondition(DSIEXT_CONDITION_RANGE),
      m_metadata(in_metadata),
      m_minimumType(in_minimumType),
      m_maximumType(in_maximumType)
{
    if ((DSIEXT_ENDPOINT_UNBOUNDED == in_minimumType) && (DSIEXT_ENDPOINT_UNBOUNDED == in_maximumType))
    {
        SETHROW_INVALID_ARG("DSIExtColumnRangeCondition");
    }
    if (DSIEXT_ENDPOINT_UNBOUNDED != in_minimumType)
    {
        m_minimumValue.reset(DSIExtKeyBuffer::CreateBuffer(m_metadata, false).Detach());
    }
    if (DSIEXT_ENDPOINT_UNBOUNDED != in_maximumType)
    {
        m_maximumValue.reset(DSIExtKeyBuffer::CreateBuffer(m_metadata, false).Detach());
    }
}

DSIExtColumnRangeCondition::DSIExtColumnRangeCondition(const DSIExtColumnRangeCondition& in_other)
    : DSIExtColumnCondition(in_other),
      m_metadata(in_other.m_metadata),
      m_minimumType(in_other.m_minimumType),
      m_maximumType(in_other.m_maximumType)
{
    // Buffers are cloned by presence, not by endpoint type, so a value kept behind an end that is
    // now unbounded goes along into the copy. The type metadata stays shared by reference.
    if (in_other.m_minimumValue)
    {
        m_minimumValue.reset(in_other.m_minimumValue->Clone().Detach());
    }
    if (in_other.m_maximumValue)
    {
        m_maximumValue.reset(in_other.m_maximumValue->Clone().Detach());
    }
}

Support::AutoPtr<DSIExtColumnCondition> DSIExtColumnRangeCondition::Clone() const
{
    return Support::AutoPtr<DSIExtColumnCondition>(new DSIExtColumnRangeCondition(*this));
}

void DSIExtColumnRangeCondition::SetMinimumType(DSIExtRangeEndpointType in_type)
{
    // The opposite end's type goes along because whether this end may become unbounded depends on
    // it.
    SetEndType(m_minimumType, m_minimumValue, in_type, m_maximumType);
}

void DSIExtColumnRangeCondition::SetMaximumType(DSIExtRangeEndpointType in_type)
{
    SetEndType(m_maximumType, m_maximumValue, in_type, m_minimumType);
}

DSIExtKeySegment DSIExtColumnRangeCondition::GetMinimumSegment() const
{
    return GetEndSegment(m_minimumType, m_minimumValue, "GetMinimumSegment");
}

DSIExtKeySegment DSIExtColumnRangeCondition::GetMaximumSegment() const
{
    return GetEndSegment(m_maximumType, m_maximumValue, "GetMaximumSegment");
}

void DSIExtColumnRangeCondition::SetMinimumSegment(const DSIExtKeySegment& in_value, bool in_copyData)
{
    SetEndSegment(m_minimumType, m_minimumValue, in_value, in_copyData, "SetMinimumSegment");
}

void DSIExtColumnRangeCondition::SetMaximumSegment(const DSIExtKeySegment& in_value, bool in_copyData)
{
    SetEndSegment(m_maximumType, m_maximumValue, in_value, in_copyData, "SetMaximumSegment");
}

DSIExtKeySegment DSIExtColumnRangeCondition::GetEndSegment(DSIExtRangeEndpointType in_type,
                                                           const EndBuffer& in_buffer, const char* in_operation) const
{
    // The type decides here, not the buffer: an end set unbounded later still has its buffer, and
    // its old value must not be read as a bound.
    if (DSIEXT_ENDPOINT_UNBOUNDED == in_type)
    {
        SETHROW_INVALID_OPR("DSIExtColumnRangeCondition", in_operation);
    }
    return in_buffer->GetSegment();
}

void DSIExtColumnRangeCondition::SetEndSegment(DSIExtRangeEndpointType in_type, EndBuffer& io_buffer,
                                               const DSIExtKeySegment& in_value, bool in_copyData,
                                               const char* in_operation)
{
    if (DSIEXT_ENDPOINT_UNBOUNDED == in_type)
    {
        SETHROW_INVALID_OPR("DSIExtColumnRangeCondition", in_operation);
    }
    // Ownership only moves one way. The first copying call swaps a referring buffer for an owning
    // one, and later calls without in_copyData go on using that owning buffer.
    if (in_copyData && !io_buffer->IsOwning())
    {
        io_buffer.reset(DSIExtKeyBuffer::CreateBuffer(m_metadata, true).Detach());
    }
    io_buffer->SetValue(in_value);
}

void DSIExtColumnRangeCondition::SetEndType(DSIExtRangeEndpointType& io_type, EndBuffer& io_buffer,
                                            DSIExtRangeEndpointType in_type, DSIExtRangeEndpointType in_otherType)
{
    // Tested before anything changes, so a refused call leaves the end as it was. To turn "at
    // least 5" into "at most 9", bound the maximum first and then unbound the minimum; the other
    // order throws at its first step.
    if ((DSIEXT_ENDPOINT_UNBOUNDED == in_type) && (DSIEXT_ENDPOINT_UNBOUNDED == in_otherType))
    {
        SETHROW_INVALID_ARG("DSIExtColumnRangeCondition");
    }
    // An end bounded only now gets its buffer, NULL until it is set.
    if ((DSIEXT_ENDPOINT_UNBOUNDED != in_type) && !io_buffer)
    {
        io_buffer.reset(DSIExtKeyBuffer::CreateBuffer(m_metadata, false).Detach());
    }
    // Set last, so that a failure while making the buffer cannot leave a bounded type without one.
    // Going to unbounded keeps the buffer, and bounding the end again brings its former value
    // back.
    io_type = in_type;
}

} // namespace VAZAziruz
} // namespace Tolva
