// The semantic rules of SQL that the tree builders enforce while they
// build: where aggregate functions may stand and which query they belong
// to, which expressions may be sort keys, which operand types a predicate
// takes, that the select lists of a set operation match, that a sub-query
// used as a value yields one column, and where dynamic parameters are
// refused. Each check returns its answer or raises the engine error of the
// rule broken; none keeps state.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEAggregate;
class AEColumn;
class AENode;
class AEQueryScope;
class AERelationalExpr;
class AESort;
class AEValueExpr;
class AEValueList;
class ISupportedConversions;
class PSParseNode;

class AESemantics
{
public:
    // Whether the expression holds an aggregate function or a sub-query
    // (itself included); false for null.
    static bool FindSetFnsAndSubQueries(AEValueExpr* in_expr);

    // The one scope the expression's column references were resolved in,
    // sub-queries left out; null when it has none. References of two scopes
    // raise "MultiColumnsInAggrFn" when in_raise is set, else give null.
    static AEQueryScope* FindUniqueQueryScope(AEValueExpr* in_expr, bool in_raise);

    // The scope an aggregate over in_argument belongs to (null: the current
    // one), by the clause the current scope is building: refused in WHERE
    // ("AggrFunctionInWhere"), GROUP BY ("AggrFnAndSubQueryInGroupBy") and
    // join conditions ("AggrFunctionInOn") unless it refers to an outer
    // query that is building its select list or HAVING, and anywhere else
    // when it refers to an outer query that is not
    // ("AggrFunctionNotInSelListOrHaving"). A null argument (COUNT(*))
    // belongs to the current scope.
    static AEQueryScope* CheckAggrFnColRefs(AEValueExpr* in_argument, AEQueryScope* in_currentScope);

    // A long binary sort key raises "LOBInOrderByOrGroupBy".
    static void RejectLongVarBinInValExpr(AEValueExpr* in_expr);

    // LIKE needs character operands ("LikePredicateRequiresCharTypes"); no
    // predicate takes a binary operand ("CompareBinaryTypesNotSupported").
    static void ValidatePredicateOperands(tolva_int16 in_leftType, tolva_int16 in_rightType,
                                          PSNonTerminalType in_predicate);

    // Every sort key names an output column of the sort's operand, else
    // "OrderByPositionNumberOutOfRange".
    static void ValidateSortNode(AESort* in_sort);

    // A grouping expression that is a bare dynamic parameter has no type to
    // take: "DynParamNotAllowed" with "GROUP BY".
    static void CanDynParamInferType(const AEAggregate* in_aggregate);

    // Checks one ORDER BY key and may replace it: a position (1-based) by
    // the select-list element, a rename by what it renames. A position
    // outside the list raises "OrderByPositionNumberOutOfRange"; a key that
    // cannot be sorted "InvalidOrderByColumn" (a column, named) or
    // "InvalidOrderByExpression".
    static void CheckSortKey(AEValueList* in_selectList, Support::SharedPtr<AEValueExpr>& io_key);

    // 1 for a set function, -1 for an expression of the scope's rows, 0 for
    // neither; a mix raises "NonGroupingColInSelList" naming the last column
    // met. io_column names the last column reference seen.
    static int DetermineExprType(AENode* in_node, AEQueryScope* in_queryScope, AEColumn*& io_column);

    // A dynamic parameter anywhere in an element of the parse-tree list
    // raises "DynParamNotAllowed" with the clause's name.
    static void RejectDynParamsInList(PSParseNode* in_list, const Support::tolva_wstring& in_clause);

    // A sub-query or value sub-query of other than one column raises
    // "MultiExprsInSubQuery"; another node throws SEInvalidArgumentException.
    static void RejectSQWithMultiExprs(AENode* in_node);

    // Select lists of different lengths raise "InvalidNumberColumnsSet";
    // a pair of columns without a conversion between their types
    // "IncompatibleSetColumnTypes" (the operation, both type names).
    static void ValidateSetOpSelLists(ISupportedConversions& in_conversions, AERelationalExpr& in_left,
                                      AERelationalExpr& in_right, const Support::tolva_wstring& in_operation);
};

} // namespace VAZAziruz
} // namespace Tolva
