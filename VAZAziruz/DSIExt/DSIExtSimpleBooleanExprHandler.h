// A condition handler for data stores that only take the simple predicates:
// a table column compared with a literal (possibly negated) or with another
// table column, a column IN a list of literals, a column IS [NOT] NULL.
// The column always comes first: a literal on the left mirrors the operator.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtAbstractBooleanExprHandler.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AELiteral;

class DSIExtSimpleBooleanExprHandler : public DSIExtAbstractBooleanExprHandler
{
public:
    // A literal and whether its value is negated.
    typedef std::vector<std::pair<AELiteral*, bool>> LiteralList;

    bool PassdownComparison(AEComparison* in_node) override;
    bool PassdownInPredicate(AEInPredicate* in_node) override;
    bool PassdownNot(AENot* in_node) override;
    bool PassdownNullPredicate(AENullPredicate* in_node) override;

    // column op value, the value being the literal or its negation.
    virtual bool PassdownColumnToLiteral(DSIExtColumnRef& in_column, AELiteral* in_literal, bool in_negated,
                                         SEComparisonType in_op) = 0;
    virtual bool PassdownColumnToColumn(DSIExtColumnRef& in_left, DSIExtColumnRef& in_right,
                                        SEComparisonType in_op) = 0;
    // The values in the order of the IN list.
    virtual bool PassdownColumnInLiterals(DSIExtColumnRef& in_column, LiteralList& in_literals) = 0;
    virtual bool PassdownColumnIsNull(DSIExtColumnRef& in_column, bool in_isNull) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
