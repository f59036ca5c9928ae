// The last index column equals one of a set of values.
#include "VAZAziruz/DSIExt/DSIExtColumnInSetCondition.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Keeps the values of the set as key segments, the segment at each position backed by the key
// buffer at the same position. SetKeyData replaces the whole list and reuses buffers left from an
// earlier call where their ownership fits. Clone goes through SetKeyData too, with copying on, so
// the new condition shares only the borrowed type with its source.
DSIExtColumnInSetCondition::DSIExtColumnInSetCondition(const Support::SqlTypeMetadata& in_metadata)
    : DSIExtColumnCondition(DSIEXT_CONDITION_IN_SET), m_metadata(in_metadata)
{
}

Support::AutoPtr<DSIExtColumnCondition> DSIExtColumnInSetCondition::Clone() const
{
    Support::AutoPtr<DSIExtColumnInSetCondition> copy(new DSIExtColumnInSetCondition(m_metadata));
    // SetKeyData throws on an empty list, so a condition that has no values yet is cloned without
    // calling it.
    if (!m_keyData.empty())
    {
        copy->SetKeyData(m_keyData, true);
    }
    return Support::AutoPtr<DSIExtColumnCondition>(copy.Detach());
}

void DSIExtColumnInSetCondition::SetKeyData(const std::vector<DSIExtKeySegment>& in_segments, bool in_copyData)
{
    if (in_segments.empty())
    {
        SETHROW_INVALID_ARG("DSIExtColumnInSetCondition");
    }
    // The segments may point into this set's own buffers: copy the list first.
    const std::vector<DSIExtKeySegment> segments(in_segments);
    m_keyBuffers.resize(segments.size());
    m_keyData.clear();
    for (size_t i = 0; i < segments.size(); ++i)
    {
        if (segments[i].IsNull())
        {
            SETHROW_INVALID_ARG("DSIExtColumnInSetCondition");
        }
        std::unique_ptr<DSIExtKeyBuffer>& buffer = m_keyBuffers[i];
        // An existing buffer is kept unless copying is asked for and it only refers to its value;
        // an owning buffer also serves a call without in_copyData.
        if (!buffer || (in_copyData && !buffer->IsOwning()))
        {
            buffer.reset(DSIExtKeyBuffer::CreateBuffer(m_metadata, in_copyData).Detach());
        }
        buffer->SetValue(segments[i]);
        m_keyData.push_back(buffer->GetSegment());
    }
}

} // namespace VAZAziruz
} // namespace Tolva
