// What the typed predicates (comparisons, quantified comparisons, IN and
// LIKE) share while they work out the type their operands are compared in:
// the data store's hooks, the check that two row values have the same
// degree, and the fold of several candidates (sub-query columns or IN
// values) into one compared type.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstddef>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AENode;
class AERelationalExpr;
class DSIExtDataEngineContext;
class ICoercionHandler;
class ISupportedConversions;

class AEPredicateTyping
{
public:
    // The candidates folded by type precedence, first to last.
    struct CandidateFold
    {
        // The precedence winner.
        tolva_int16 m_type;
        // Every candidate is unsigned.
        bool m_isUnsigned;
        // The candidate whose type last won: its column metadata goes with
        // the folded type.
        size_t m_source;
    };

    // The statement's coercion handler and supported conversions; the
    // context and its behaviour provider must be set.
    static ICoercionHandler& CoercionHandlerOf(DSIExtDataEngineContext* in_context);
    static ISupportedConversions* SupportedConversionsOf(DSIExtDataEngineContext* in_context);

    // Two row values of different degrees cannot be compared value by value:
    // "InvalidValueInValueList".
    static void CheckRowDegrees(size_t in_leftCount, size_t in_rightCount);

    // Every operand must convert to the type it is compared in; one that
    // cannot (a number beside a date) would fail on the first row, so it is
    // refused here with "IncompatibleTypeInPredicate". Types without a
    // converter of their own are left to the execution.
    static void CheckOperandsConvert(DSIExtDataEngineContext* in_context, tolva_int16 in_comparedType,
                                     bool in_comparedUnsigned,
                                     const std::vector<const Support::SqlTypeMetadata*>& in_operandTypes);

    // The relation under a sub-query node (its child 0). Without one, or
    // when it has no columns, the tree is malformed (AEInvalidAetException).
    static AERelationalExpr& SubQueryRelationOf(AENode& in_subQuery);
    // Its output columns in order.
    static std::vector<DSI::IColumn*> ColumnsOf(const AERelationalExpr& in_relation);

    // At least one candidate; two that cannot be compared throw the lookup
    // table's "IncompatibleBinaryOperandTypes".
    static CandidateFold FoldCandidates(const std::vector<DSI::IColumn*>& in_candidates);

    // A new type of in_code, unsigned by the common rule; unless it is an
    // approximate numeric type of no data-store type, its precision and
    // scale fold the candidates' and then the left operand's by the
    // comparison rule, and its length is the longest of them all.
    static Support::AutoPtr<Support::SqlTypeMetadata> CreateFoldedType(
        tolva_int16 in_code, const Support::SqlTypeMetadata& in_left, bool in_rightUnsigned,
        const std::vector<DSI::IColumn*>& in_candidates);

    // Sizes io_result to the type's length (a length beyond 32 bits raises
    // the number-cast error), then the comparison's column metadata rule and
    // the handler's hook.
    static void CoerceComparedColumnMetadata(ICoercionHandler& in_handler, const DSI::DSIColumnMetadata& in_left,
                                             const DSI::DSIColumnMetadata& in_source,
                                             const Support::SqlTypeMetadata& in_type,
                                             DSI::DSIColumnMetadata& io_result);
};

} // namespace VAZAziruz
} // namespace Tolva
