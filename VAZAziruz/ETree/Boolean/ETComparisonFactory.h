// Picks, once per comparison node, the class that compares two operands
// already converted to one common type: the data store's functor when it
// offers one, else a typed comparison fixed to one value type and operator,
// or a character comparison under the column's collation. Binary types and
// unknown codes are refused. Nothing is dispatched per row.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/IFunctorFactory.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace DSI {
class DSIColumnMetadata;
} // namespace DSI

namespace VAZAziruz {

class ETComparison;

class ETComparisonFactory
{
public:
    // A new predicate the caller owns, never null. A null operand or type
    // throws SEInvalidArgumentException before anything else; so does an
    // operator outside EQ..LE. A binary type the data store does not compare
    // throws SEInvalidOperationException naming MakeNewComparison, any other
    // unknown type SESqlErrorException SE_ERR_INVALID_SQL_TYPE with the
    // type's name. in_isEmptyStringNull makes character comparisons read
    // NULL as the empty string.
    static ETBooleanExpr* MakeNewComparison(SEComparisonType in_compType, Support::SqlTypeMetadata* in_metadata,
                                            const DSI::DSIColumnMetadata& in_columnMetadata,
                                            Support::SharedPtr<ETValueExpr> in_leftOperand,
                                            Support::SharedPtr<ETValueExpr> in_rightOperand,
                                            IFunctorFactory* in_functorFactory, bool in_isEmptyStringNull);

    // value op ANY/ALL (subquery) over the subquery's first column, both
    // converted to in_coercedMetadata. A quantifier other than ANY builds
    // ALL. The same refusals as MakeNewComparison; the subquery goes with a
    // refused call.
    static ETBooleanExpr* MakeNewQuantifiedComparison(SEQuantifierType in_quantifier, SEComparisonType in_compType,
                                                      Support::SqlTypeMetadata* in_coercedMetadata,
                                                      const DSI::DSIColumnMetadata& in_columnMetadata,
                                                      Support::SharedPtr<ETValueExpr> in_leftOperand,
                                                      Support::AutoPtr<ETRelationalExpr> in_subquery,
                                                      bool in_isEmptyStringNull);

    // value IN (subquery): through the data store's equality functor when
    // it offers one (then no type is refused), else the typed or character
    // form. A null functor factory is refused with the other arguments.
    static ETBooleanExpr* MakeNewInPredicate(Support::SqlTypeMetadata* in_coercedMetadata,
                                             const DSI::DSIColumnMetadata& in_columnMetadata,
                                             Support::SharedPtr<ETValueExpr> in_leftOperand,
                                             Support::AutoPtr<ETRelationalExpr> in_subquery,
                                             IFunctorFactory* in_functorFactory, bool in_isEmptyStringNull);

    // The comparison through the data store's functor, or null when it has none.
    static ETComparison* MakeNewCustomComparison(SEComparisonType in_compType, Support::SqlTypeMetadata* in_metadata,
                                                 const DSI::DSIColumnMetadata& in_columnMetadata,
                                                 Support::SharedPtr<ETValueExpr> in_leftOperand,
                                                 Support::SharedPtr<ETValueExpr> in_rightOperand,
                                                 IFunctorFactory* in_functorFactory);

private:
    ETComparisonFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
