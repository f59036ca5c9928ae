// The last index column equals one of a set of values, kept in the order
// given (neither sorted nor deduplicated here), each in a key buffer of the
// column's type.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"
#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtColumnInSetCondition : public DSIExtColumnCondition
{
public:
    // The type is borrowed; it outlives the condition. No values yet.
    explicit DSIExtColumnInSetCondition(const Support::SqlTypeMetadata& in_metadata);

    const DSIExtColumnInSetCondition* GetAsColumnInSet() const override { return this; }
    DSIExtColumnInSetCondition* GetAsColumnInSet() override { return this; }
    // Owns copies of every value.
    Support::AutoPtr<DSIExtColumnCondition> Clone() const override;

    // Without in_copyData variable-length values are only referred to. An
    // empty list or a NULL value throws SEInvalidArgumentException.
    void SetKeyData(const std::vector<DSIExtKeySegment>& in_segments, bool in_copyData);
    const std::vector<DSIExtKeySegment>& GetKeyData() const { return m_keyData; }

private:
    const Support::SqlTypeMetadata& m_metadata;
    std::vector<std::unique_ptr<DSIExtKeyBuffer>> m_keyBuffers;
    std::vector<DSIExtKeySegment> m_keyData;
};

} // namespace VAZAziruz
} // namespace Tolva
