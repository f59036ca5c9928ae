// The reductions of aggregate operands to columns and literals.
#include "VAZAziruz/DSIExt/DSIExtSimpleAggregationHandler.h"

#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// Sorts each aggregate operand into a literal or a table column and hands it to the matching
// virtual method, which a data store overrides. The entry points come with and without a result
// type, and each calls the hook of its own kind. By default a typed hook drops the type and calls
// the untyped one, so a data store can override at either level. A false result declines the
// operand, whether it came from the reduction or from the hook.
const char* const DSIEXT_SIMPLE_AGGREGATION_UNIT = "DSIExt/DSIExtSimpleAggregationHandler";

// Null is tested before the node type because the pointer overloads pass their operand on
// unchecked.
AELiteral* AsLiteral(AEValueExpr* in_operand)
{
    return ((nullptr != in_operand) && (AE_NT_VX_LITERAL == in_operand->GetNodeType())) ? in_operand->GetAsLiteral()
                                                                                        : nullptr;
}

} // namespace

bool DSIExtSimpleAggregationHandler::SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand,
                                                    bool in_isDistinct, const Support::SqlTypeMetadata& in_type)
{
    if (AELiteral* literal = AsLiteral(&in_operand))
    {
        // A literal's answer is final: when the hook declines it, the column route is not tried.
        return SetAggregateLiteral(in_fn, *literal, in_isDistinct, in_type);
    }
    DSIExtColumnRef ref;
    // The hook runs only after GetTableColRef has succeeded, so ref.m_colIndex is not read
    // unfilled.
    return GetTableColRef(&in_operand, ref) && SetAggregateColumn(in_fn, ref.m_colIndex, in_isDistinct, in_type);
}

// Goes straight to the untyped hooks, so an override of the typed hooks alone is not reached from
// here.
bool DSIExtSimpleAggregationHandler::SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr* in_operand,
                                                    bool in_isDistinct)
{
    if (AELiteral* literal = AsLiteral(in_operand))
    {
        return SetAggregateLiteral(in_fn, literal, in_isDistinct);
    }
    DSIExtColumnRef ref;
    return GetTableColRef(in_operand, ref) && SetAggregateColumn(in_fn, ref.m_colIndex, in_isDistinct);
}

// Same order as for the built-in functions, literal first and then column, with the function known
// by its name instead of an ID.
bool DSIExtSimpleAggregationHandler::SetCustomAggregateFn(const Support::tolva_wstring& in_name,
                                                          AEValueExpr& in_operand, bool in_isDistinct,
                                                          const Support::SqlTypeMetadata& in_type)
{
    if (AELiteral* literal = AsLiteral(&in_operand))
    {
        return SetCustomAggregateLiteral(in_name, *literal, in_isDistinct, in_type);
    }
    DSIExtColumnRef ref;
    return GetTableColRef(&in_operand, ref) &&
           SetCustomAggregateColumn(in_name, ref.m_colIndex, in_isDistinct, in_type);
}

bool DSIExtSimpleAggregationHandler::SetCustomAggregateFn(const Support::tolva_wstring& in_name,
                                                          AEValueExpr* in_operand, bool in_isDistinct)
{
    if (AELiteral* literal = AsLiteral(in_operand))
    {
        return SetCustomAggregateLiteral(in_name, literal, in_isDistinct);
    }
    DSIExtColumnRef ref;
    return GetTableColRef(in_operand, ref) && SetCustomAggregateColumn(in_name, ref.m_colIndex, in_isDistinct);
}

// Has no literal branch, unlike the aggregates: only a table column reaches SetGroupingColumn.
bool DSIExtSimpleAggregationHandler::SetGroupingExpr(AEValueExpr* in_expr)
{
    DSIExtColumnRef ref;
    return GetTableColRef(in_expr, ref) && SetGroupingColumn(ref.m_colIndex);
}

// Override this form when the result type matters; otherwise the untyped override serves both
// entry points.
bool DSIExtSimpleAggregationHandler::SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column,
                                                        bool in_isDistinct, const Support::SqlTypeMetadata&)
{
    return SetAggregateColumn(in_fn, in_column, in_isDistinct);
}

bool DSIExtSimpleAggregationHandler::SetAggregateColumn(SEAggrFunctionID, tolva_uint16, bool)
{
    // Throws instead of returning false, so a data store that overrides neither column form fails
    // on its first column aggregate. To decline one, an override returns false.
    SETHROW_INVALID_OPR(DSIEXT_SIMPLE_AGGREGATION_UNIT, "SetAggregateColumn");
}

bool DSIExtSimpleAggregationHandler::SetCustomAggregateColumn(const Support::tolva_wstring& in_name,
                                                              tolva_uint16 in_column, bool in_isDistinct,
                                                              const Support::SqlTypeMetadata&)
{
    return SetCustomAggregateColumn(in_name, in_column, in_isDistinct);
}

bool DSIExtSimpleAggregationHandler::SetCustomAggregateColumn(const Support::tolva_wstring&, tolva_uint16, bool)
{
    // Custom aggregates are optional: without an override they are declined and nothing is thrown.
    return false;
}

bool DSIExtSimpleAggregationHandler::SetAggregateLiteral(SEAggrFunctionID in_fn, AELiteral& in_literal,
                                                         bool in_isDistinct, const Support::SqlTypeMetadata&)
{
    // The address of a reference goes on, so the untyped form gets a non-null literal by this
    // route.
    return SetAggregateLiteral(in_fn, &in_literal, in_isDistinct);
}

bool DSIExtSimpleAggregationHandler::SetAggregateLiteral(SEAggrFunctionID, AELiteral*, bool)
{
    // Data stores that take no literal operands still need an override that returns false, since
    // this default throws.
    SETHROW_INVALID_OPR(DSIEXT_SIMPLE_AGGREGATION_UNIT, "SetAggregateLiteral");
}

bool DSIExtSimpleAggregationHandler::SetCustomAggregateLiteral(const Support::tolva_wstring& in_name,
                                                               AELiteral& in_literal, bool in_isDistinct,
                                                               const Support::SqlTypeMetadata&)
{
    return SetCustomAggregateLiteral(in_name, &in_literal, in_isDistinct);
}

bool DSIExtSimpleAggregationHandler::SetCustomAggregateLiteral(const Support::tolva_wstring&, AELiteral*, bool)
{
    // Declines like the custom column form, so a data store without custom aggregates overrides
    // neither.
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
