// One value a passed-down predicate compares with: a literal's, fixed when
// the predicate is translated, or a dynamic parameter's, read from the
// parameter's value holder each time the filter is rendered (at every
// execution), never kept from the translation. Owns a copy of its type.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/Value/ETParameterData.h"

#include <memory>

namespace Tolva {
namespace DocODBC {

class MDPassdownValue
{
public:
    // A copy of in_value, in a copy of its type.
    static MDPassdownValue FromData(const Support::SqlData& in_value);
    // The holder's value in in_type (copied), negated when in_negate.
    static MDPassdownValue FromParameter(Support::SharedPtr<VAZAziruz::ETParameterData> in_holder,
                                         const Support::SqlTypeMetadata& in_type, bool in_negate);

    bool IsParameter() const { return !m_holder.IsNull(); }
    const Support::SqlTypeMetadata& GetType() const { return *m_type; }
    // The value of the moment: a literal's own, or a parameter's read into
    // io_scratch; null when a parameter takes its default. A value whose
    // negation does not exist throws (SqlDataUtilities::NegateData).
    const Support::SqlData* Resolve(Support::AutoPtr<Support::SqlData>& io_scratch) const;

private:
    MDPassdownValue() = default;

    std::shared_ptr<Support::SqlTypeMetadata> m_type;
    std::shared_ptr<Support::SqlData> m_value;
    Support::SharedPtr<VAZAziruz::ETParameterData> m_holder;
    bool m_negate = false;
};

} // namespace DocODBC
} // namespace Tolva
