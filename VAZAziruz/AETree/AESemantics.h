// The semantic rules of SQL that the tree builders enforce while they build;
// here the check of a predicate's operand types.
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AESort;

class AESemantics
{
public:
    // Every sort key names an output column of the sort's operand, else
    // "OrderByPositionNumberOutOfRange".
    static void ValidateSortNode(AESort* in_sort);

    // LIKE needs character operands ("LikePredicateRequiresCharTypes"); no
    // predicate takes a binary operand ("CompareBinaryTypesNotSupported").
    static void ValidatePredicateOperands(tolva_int16 in_leftType, tolva_int16 in_rightType,
                                          PSNonTerminalType in_predicate);
};

} // namespace VAZAziruz
} // namespace Tolva
