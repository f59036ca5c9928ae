// The base of the indexable predicates.
#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"

#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds the shared state of the indexable predicates and checks it once, in the constructor that
// takes a list of parents. The casts follow one pattern: the const versions throw here and a
// derived class overrides its own, while the non-const versions go through the const ones. A
// derived class therefore overrides a single function to make both forms answer.
const char* const AE_INDEXABLE_UNIT = "DSIExt/AEIndexablePredicate";

} // namespace

// Wraps the single parent in a list of one, so the checks live only in the other constructor.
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
    // The null test must come before the column count is read. Columns count from zero: a relation
    // with 3 columns accepts 0 to 2.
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

// The cast to const picks the virtual const overload; without it this function would call itself
// without end. Removing const afterwards is valid because this object was reached as non-const.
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

