// The indexable predicates of a relation's filter.
#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const AE_INDEXABLE_UNIT = "DSIExt/AEIndexablePredicate";

} // namespace

AEIndexablePredicate::AEIndexablePredicate(IndexablePredicateType in_type, AEBooleanExpr* in_parent,
                                           AERelationalExpr* in_relation, tolva_uint16 in_column)
    : AEIndexablePredicate(in_type, std::vector<AEBooleanExpr*>(1, in_parent), in_relation, in_column)
{
}

AEIndexablePredicate::AEIndexablePredicate(IndexablePredicateType in_type,
                                           const std::vector<AEBooleanExpr*>& in_parents,
                                           AERelationalExpr* in_relation, tolva_uint16 in_column)
    : m_predicateType(in_type), m_parentBooleanExprs(in_parents), m_indexedColumn(in_relation, in_column)
{
    if ((nullptr == in_relation) || in_parents.empty() || (in_column >= in_relation->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(AE_INDEXABLE_UNIT);
    }
    for (AEBooleanExpr* parent : in_parents)
    {
        if (nullptr == parent)
        {
            SETHROW_INVALID_ARG(AE_INDEXABLE_UNIT);
        }
    }
}

AEIndexablePredicate::~AEIndexablePredicate()
{
}

const AEEqualityPredicate* AEIndexablePredicate::GetAsEqualityPredicate() const
{
    SETHROW_INVALID_OPR(AE_INDEXABLE_UNIT, "GetAsEqualityPredicate");
}

const AEInIndexablePredicate* AEIndexablePredicate::GetAsInPredicate() const
{
    SETHROW_INVALID_OPR(AE_INDEXABLE_UNIT, "GetAsInPredicate");
}

const AEPrefixPredicate* AEIndexablePredicate::GetAsPrefixPredicate() const
{
    SETHROW_INVALID_OPR(AE_INDEXABLE_UNIT, "GetAsPrefixPredicate");
}

const AERangePredicate* AEIndexablePredicate::GetAsRangePredicate() const
{
    SETHROW_INVALID_OPR(AE_INDEXABLE_UNIT, "GetAsRangePredicate");
}

AEEqualityPredicate* AEIndexablePredicate::GetAsEqualityPredicate()
{
    return const_cast<AEEqualityPredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsEqualityPredicate());
}

AEInIndexablePredicate* AEIndexablePredicate::GetAsInPredicate()
{
    return const_cast<AEInIndexablePredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsInPredicate());
}

AEPrefixPredicate* AEIndexablePredicate::GetAsPrefixPredicate()
{
    return const_cast<AEPrefixPredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsPrefixPredicate());
}

AERangePredicate* AEIndexablePredicate::GetAsRangePredicate()
{
    return const_cast<AERangePredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsRangePredicate());
}

AEEqualityPredicate::AEEqualityPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation,
                                         tolva_uint16 in_column, AEValueExpr* in_value)
    : AEIndexablePredicate(INDEXABLE_EQUALITY, in_parent, in_relation, in_column), m_comparisonValue(in_value)
{
    if (nullptr == in_value)
    {
        SETHROW_INVALID_ARG(AE_INDEXABLE_UNIT);
    }
}

namespace {

std::vector<AEBooleanExpr*> RangeParents(const RangePredicateEndpoint* in_minimum,
                                         const RangePredicateEndpoint* in_maximum)
{
    if ((nullptr == in_minimum) && (nullptr == in_maximum))
    {
        SETHROW_INVALID_ARG(AE_INDEXABLE_UNIT);
    }
    std::vector<AEBooleanExpr*> parents;
    for (const RangePredicateEndpoint* end : {in_minimum, in_maximum})
    {
        if (nullptr != end)
        {
            parents.push_back(end->m_comparison);
        }
    }
    return parents;
}

} // namespace

AERangePredicate::AERangePredicate(AERelationalExpr* in_relation, tolva_uint16 in_column,
                                   const RangePredicateEndpoint* in_minimum, const RangePredicateEndpoint* in_maximum)
    : AEIndexablePredicate(INDEXABLE_RANGE, RangeParents(in_minimum, in_maximum), in_relation, in_column),
      m_minimum((nullptr == in_minimum) ? nullptr : new RangePredicateEndpoint(*in_minimum)),
      m_maximum((nullptr == in_maximum) ? nullptr : new RangePredicateEndpoint(*in_maximum))
{
}

namespace {

AEBooleanExpr* InParent(AEInPredicate* in_inPredicate)
{
    if ((nullptr == in_inPredicate) || (AE_NT_VALUELIST != in_inPredicate->GetRightOperand()->GetNodeType()))
    {
        SETHROW_INVALID_ARG(AE_INDEXABLE_UNIT);
    }
    return in_inPredicate;
}

} // namespace

AEInIndexablePredicate::AEInIndexablePredicate(AEInPredicate* in_inPredicate, AERelationalExpr* in_relation,
                                               tolva_uint16 in_column)
    : AEIndexablePredicate(INDEXABLE_IN, InParent(in_inPredicate), in_relation, in_column)
{
    AEValueList& list = *in_inPredicate->GetRightOperand()->GetAsValueList();
    for (size_t i = 0; i < list.GetChildCount(); ++i)
    {
        m_comparisonValues.push_back(list.GetNode(i));
    }
}

AEPrefixPredicate::AEPrefixPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, tolva_uint16 in_column,
                                     const tolva_wstring& in_prefix, bool in_isPrefixOnly)
    : AEIndexablePredicate(INDEXABLE_PREFIX, in_parent, in_relation, in_column), m_prefix(in_prefix),
      m_isPrefixOnly(in_isPrefixOnly)
{
    if (in_prefix.IsEmpty())
    {
        SETHROW_INVALID_ARG(AE_INDEXABLE_UNIT);
    }
}
