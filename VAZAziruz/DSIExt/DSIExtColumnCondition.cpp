// The condition a seek places on the index column right after its equality columns: not NULL, in a range.
#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Gives the seek conditions their common base: a kind fixed at construction, and casts that throw
// unless a subclass overrides them. The constructor lets through only the four known kinds, so
// code that later switches on the kind need not expect another value. The simple condition adds no
// data and inherits all the refusing casts.
DSIExtColumnCondition::DSIExtColumnCondition(DSIExtColumnConditionType in_type) : m_conditionType(in_type)
{
    switch (in_type)
    {
    case DSIEXT_CONDITION_NOT_NULL:
    case DSIEXT_CONDITION_RANGE:
    case DSIEXT_CONDITION_IN_SET:
    case DSIEXT_CONDITION_PREFIX:
        break;
    default:
        SETHROW_INVALID_ARG("DSIExtColumnCondition");
    }
}

const DSIExtColumnInSetCondition* DSIExtColumnCondition::GetAsColumnInSet() const
{
    // The macro throws, so no return is needed. The const and non-const forms are separate
    // virtuals, and a subclass must override both.
    SETHROW_INVALID_OPR("DSIExtColumnCondition", "GetAsColumnInSet");
}

DSIExtColumnInSetCondition* DSIExtColumnCondition::GetAsColumnInSet()
{
    SETHROW_INVALID_OPR("DSIExtColumnCondition", "GetAsColumnInSet");
}

const DSIExtColumnPrefixCondition* DSIExtColumnCondition::GetAsColumnPrefix() const
{
    SETHROW_INVALID_OPR("DSIExtColumnCondition", "GetAsColumnPrefix");
}

DSIExtColumnPrefixCondition* DSIExtColumnCondition::GetAsColumnPrefix()
{
    SETHROW_INVALID_OPR("DSIExtColumnCondition", "GetAsColumnPrefix");
}

const DSIExtColumnRangeCondition* DSIExtColumnCondition::GetAsColumnRange() const
{
    SETHROW_INVALID_OPR("DSIExtColumnCondition", "GetAsColumnRange");
}

DSIExtColumnRangeCondition* DSIExtColumnCondition::GetAsColumnRange()
{
    SETHROW_INVALID_OPR("DSIExtColumnCondition", "GetAsColumnRange");
}

Support::AutoPtr<DSIExtColumnCondition> DSIExtSimpleColumnCondition::Clone() const
{
    // The kind is the whole state, so building a new object from it makes a full copy.
    return Support::AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(GetConditionType()));
}

} // namespace VAZAziruz
} // namespace Tolva
