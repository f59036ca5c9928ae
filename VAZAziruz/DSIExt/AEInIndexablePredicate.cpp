// An indexable IN list.
#include "VAZAziruz/DSIExt/AEInIndexablePredicate.h"

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns an IN predicate into its indexable form by checking its right side and then collecting
// pointers to the listed values.
const char* const AE_IN_INDEXABLE_UNIT = "DSIExt/AEInIndexablePredicate";

} // namespace

namespace {

// Called from the initializer list, so a bad argument throws before the base is built and before
// the constructor body dereferences the predicate.
AEBooleanExpr* InParent(AEInPredicate* in_inPredicate)
{
    if ((nullptr == in_inPredicate) || (AE_NT_VALUELIST != in_inPredicate->GetRightOperand()->GetNodeType()))
    {
        SETHROW_INVALID_ARG(AE_IN_INDEXABLE_UNIT);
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
        // Only the pointer is stored, so the list's nodes must outlive this object; duplicates
        // stay and an empty list gives no values.
        m_comparisonValues.push_back(list.GetNode(i));
    }
}

