// What one seek of an index asks: values for its first N columns.
#include "VAZAziruz/DSIExt/DSIExtSeekCondition.h"

#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Holds the key values for one index seek: a segment for each equality column and, optionally, one
// condition on the column after them. The constructor checks the shape against the index and
// leaves the segments unset; SetSegment then fills them one by one, through buffers that hold or
// refer to the bytes. GetEqualitySegments shows what those buffers currently describe, so buffers
// and segments must stay in step. The index metadata is kept by reference and must outlive this
// object and its clones.
DSIExtSeekCondition::DSIExtSeekCondition(const IUseableIndexMetadata& in_indexMetadata, tolva_uint16 in_equalityCount,
                                         Support::AutoPtr<DSIExtColumnCondition> in_lastColumnCondition)
    : m_indexMetadata(in_indexMetadata),
      m_equalitySegments(in_equalityCount),
      m_lastColumnCondition(in_lastColumnCondition),
      m_keyBuffers(in_equalityCount)
{
    const size_t indexColumns = in_indexMetadata.GetIndexColumns().size();
    // Asks the member, as the parameter has handed its condition over by now. Two equality columns
    // and a condition make 3, which fits an index of three columns but not one of two.
    const size_t constrained = static_cast<size_t>(in_equalityCount) + (HasLastColumnCondition() ? 1 : 0);
    if ((0 == constrained) || (constrained > indexColumns))
    {
        SETHROW_INVALID_ARG("DSIExtSeekCondition");
    }
    // This also rules out a condition on such an index: with 3 columns only an equality count of 3
    // passes here, and a condition on top would make 4, already refused above.
    if (!in_indexMetadata.SupportsPartialKeySeek() && (in_equalityCount != indexColumns))
    {
        SETHROW_INVALID_ARG("DSIExtSeekCondition");
    }
    // Columns count from zero, so the equality count is also the position of the conditioned
    // column.
    if (HasLastColumnCondition() &&
        !in_indexMetadata.SupportsConditionType(m_lastColumnCondition->GetConditionType(), in_equalityCount))
    {
        SETHROW_INVALID_ARG("DSIExtSeekCondition");
    }
}

DSIExtSeekCondition::DSIExtSeekCondition(const DSIExtSeekCondition& in_other)
    : m_indexMetadata(in_other.m_indexMetadata),
      m_equalitySegments(in_other.m_equalitySegments.size()),
      m_keyBuffers(in_other.m_keyBuffers.size())
{
    if (in_other.HasLastColumnCondition())
    {
        m_lastColumnCondition = in_other.m_lastColumnCondition->Clone();
    }
    for (size_t i = 0; i < m_keyBuffers.size(); ++i)
    {
        // A position that was not set in the original stays without a buffer in the copy.
        if (in_other.m_keyBuffers[i])
        {
            m_keyBuffers[i].reset(in_other.m_keyBuffers[i]->Clone().Detach());
            // The segment is read from the cloned buffer, not copied from the original's vector,
            // whose segments describe the original's buffers.
            m_equalitySegments[i] = m_keyBuffers[i]->GetSegment();
        }
    }
}

Support::AutoPtr<DSIExtSeekCondition> DSIExtSeekCondition::Clone() const
{
    return Support::AutoPtr<DSIExtSeekCondition>(new DSIExtSeekCondition(*this));
}

void DSIExtSeekCondition::SetSegment(tolva_uint16 in_segment, const DSIExtKeySegment& in_value, bool in_copyData)
{
    if (in_segment >= m_equalitySegments.size())
    {
        SETHROW_INVALID_OPR("DSIExtSeekCondition", "SetSegment");
    }
    std::unique_ptr<DSIExtKeyBuffer>& buffer = m_keyBuffers[in_segment];
    // A buffer is made on first use and replaced when a copy is wanted but the present one only
    // refers to its value. An owning buffer is kept for later calls, even those without
    // in_copyData.
    if (!buffer || (in_copyData && !buffer->IsOwning()))
    {
        DSIExtIndexColumn* column = m_indexMetadata.GetIndexColumns()[in_segment];
        buffer.reset(DSIExtKeyBuffer::CreateBuffer(*column->GetMetadata(), in_copyData).Detach());
    }
    buffer->SetValue(in_value);
    // Must follow SetValue, so that GetEqualitySegments describes the new value.
    m_equalitySegments[in_segment] = buffer->GetSegment();
}

const DSIExtColumnCondition& DSIExtSeekCondition::GetLastColumnCondition() const
{
    if (!HasLastColumnCondition())
    {
        SETHROW_INVALID_OPR("DSIExtSeekCondition", "GetLastColumnCondition");
    }
    return *m_lastColumnCondition;
}

DSIExtColumnCondition& DSIExtSeekCondition::GetLastColumnCondition()
{
    if (!HasLastColumnCondition())
    {
        SETHROW_INVALID_OPR("DSIExtSeekCondition", "GetLastColumnCondition");
    }
    return *m_lastColumnCondition;
}

Support::AutoPtr<DSIExtColumnCondition> DSIExtSeekCondition::TakeLastColumnCondition()
{
    if (!HasLastColumnCondition())
    {
        SETHROW_INVALID_OPR("DSIExtSeekCondition", "TakeLastColumnCondition");
    }
    // Detaching leaves the member empty, after which SetLastColumnCondition accepts a new
    // condition.
    return Support::AutoPtr<DSIExtColumnCondition>(m_lastColumnCondition.Detach());
}

void DSIExtSeekCondition::SetLastColumnCondition(Support::AutoPtr<DSIExtColumnCondition> in_condition)
{
    if (in_condition.IsNull())
    {
        SETHROW_INVALID_ARG("DSIExtSeekCondition");
    }
    if (HasLastColumnCondition())
    {
        SETHROW_INVALID_OPR("DSIExtSeekCondition", "SetLastColumnCondition");
    }
    m_lastColumnCondition = in_condition;
}

} // namespace VAZAziruz
} // namespace Tolva
