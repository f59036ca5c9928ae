// The condition a seek places on the index column right after its equality
// columns: not NULL, in a range, starting with a prefix, or one of a set of
// values. Each kind answers its own cast; the others refuse.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtIndexTypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtColumnInSetCondition;
class DSIExtColumnPrefixCondition;
class DSIExtColumnRangeCondition;

class DSIExtColumnCondition
{
public:
    virtual ~DSIExtColumnCondition() {}

    virtual const DSIExtColumnInSetCondition* GetAsColumnInSet() const;
    virtual DSIExtColumnInSetCondition* GetAsColumnInSet();
    virtual const DSIExtColumnPrefixCondition* GetAsColumnPrefix() const;
    virtual DSIExtColumnPrefixCondition* GetAsColumnPrefix();
    virtual const DSIExtColumnRangeCondition* GetAsColumnRange() const;
    virtual DSIExtColumnRangeCondition* GetAsColumnRange();
    // A new condition equal to this one, owning copies of its values.
    virtual Support::AutoPtr<DSIExtColumnCondition> Clone() const = 0;

    DSIExtColumnConditionType GetConditionType() const { return m_conditionType; }

protected:
    // Anything but one of the kinds throws SEInvalidArgumentException.
    explicit DSIExtColumnCondition(DSIExtColumnConditionType in_type);
    DSIExtColumnCondition(const DSIExtColumnCondition& in_other) = default;

private:
    DSIExtColumnCondition& operator=(const DSIExtColumnCondition&) = delete;

    const DSIExtColumnConditionType m_conditionType;
};

// A condition that carries nothing but its kind: the engine's NOT NULL.
class DSIExtSimpleColumnCondition : public DSIExtColumnCondition
{
public:
    explicit DSIExtSimpleColumnCondition(DSIExtColumnConditionType in_type) : DSIExtColumnCondition(in_type) {}

    Support::AutoPtr<DSIExtColumnCondition> Clone() const override;
};

} // namespace VAZAziruz
} // namespace Tolva
