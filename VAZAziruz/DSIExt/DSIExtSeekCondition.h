// What one seek of an index asks: values for its first N columns, each to be
// matched by equality (a NULL value asks for the entries whose column is
// NULL), and optionally a condition on column N. The index scan refills the
// values for every outer row, so an index copies what it keeps past the next
// seek.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"
#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class IUseableIndexMetadata;

class DSIExtSeekCondition
{
public:
    // Takes the condition over (it may be empty). Throws
    // SEInvalidArgumentException when the equality columns and the
    // condition together are none or more than the index has, when an index
    // without partial-key seeks is not fixed on every column by equality, or
    // when the index does not take the condition's kind on column N.
    DSIExtSeekCondition(const IUseableIndexMetadata& in_indexMetadata, tolva_uint16 in_equalityCount,
                        Support::AutoPtr<DSIExtColumnCondition> in_lastColumnCondition);
    // Owns copies of every value of the original.
    DSIExtSeekCondition(const DSIExtSeekCondition& in_other);

    Support::AutoPtr<DSIExtSeekCondition> Clone() const;

    const IUseableIndexMetadata& GetIndexMetadata() const { return m_indexMetadata; }
    const std::vector<DSIExtKeySegment>& GetEqualitySegments() const { return m_equalitySegments; }
    // Without in_copyData a variable-length value is only referred to; fixed
    // sizes are always copied. A position past the equality columns throws
    // SEInvalidOperationException.
    void SetSegment(tolva_uint16 in_segment, const DSIExtKeySegment& in_value, bool in_copyData);

    bool HasLastColumnCondition() const { return !m_lastColumnCondition.IsNull(); }
    // Still owned here; none throws SEInvalidOperationException.
    const DSIExtColumnCondition& GetLastColumnCondition() const;
    DSIExtColumnCondition& GetLastColumnCondition();
    // None throws SEInvalidOperationException.
    Support::AutoPtr<DSIExtColumnCondition> TakeLastColumnCondition();
    // An empty holder throws SEInvalidArgumentException, a condition already
    // present SEInvalidOperationException.
    void SetLastColumnCondition(Support::AutoPtr<DSIExtColumnCondition> in_condition);

private:
    DSIExtSeekCondition& operator=(const DSIExtSeekCondition&) = delete;

    const IUseableIndexMetadata& m_indexMetadata;
    std::vector<DSIExtKeySegment> m_equalitySegments;
    Support::AutoPtr<DSIExtColumnCondition> m_lastColumnCondition;
    // Buffer i holds or refers to segment i's bytes; empty until set.
    std::vector<std::unique_ptr<DSIExtKeyBuffer>> m_keyBuffers;
};

} // namespace VAZAziruz
} // namespace Tolva
