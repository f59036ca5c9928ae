// An indexable LIKE prefix.
#include "VAZAziruz/DSIExt/AEPrefixPredicate.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds a prefix predicate on top of the base class's checks of relation, column and parent, and
// refuses an empty prefix.
const char* const AE_PREFIX_PREDICATE_UNIT = "DSIExt/AEPrefixPredicate";

} // namespace

AEPrefixPredicate::AEPrefixPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, tolva_uint16 in_column,
                                     const tolva_wstring& in_prefix, bool in_isPrefixOnly)
    : AEIndexablePredicate(INDEXABLE_PREFIX, in_parent, in_relation, in_column), m_prefix(in_prefix),
      m_isPrefixOnly(in_isPrefixOnly)
{
    // Every string starts with the empty text, so such a prefix would narrow nothing; ExtractLike
    // filters that case out beforehand.
    if (in_prefix.IsEmpty())
    {
        SETHROW_INVALID_ARG(AE_PREFIX_PREDICATE_UNIT);
    }
}
