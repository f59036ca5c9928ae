// The reductions of pivot aggregate operands to columns and literals.
#include "VAZAziruz/DSIExt/DSIExtSimplePivotHandler.h"

#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// The column number of in_operand in the PIVOT's source: false for anything
// else, a column of an enclosing query (an outer reference) included, whose
// number would name another column of the source.
bool SourceColumnOf(const AEPivot& in_pivot, AEValueExpr& in_operand, DSIExtColumnRef& out_ref)
{
    return GetTableColRef(&in_operand, out_ref) &&
           (in_operand.GetAsColumn()->GetNamedRelationalExpr() == in_pivot.GetOperand()->GetAsNamedRelationalExpr());
}

} // namespace

bool DSIExtSimplePivotHandler::SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand)
{
    if (AE_NT_VX_LITERAL == in_operand.GetNodeType())
    {
        return SetAggregateLiteral(in_fn, *in_operand.GetAsLiteral());
    }
    DSIExtColumnRef ref;
    return SourceColumnOf(GetPivot(), in_operand, ref) && SetAggregateColumn(in_fn, ref.m_colIndex);
}

bool DSIExtSimplePivotHandler::SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr& in_operand)
{
    if (AE_NT_VX_LITERAL == in_operand.GetNodeType())
    {
        return SetCustomAggregateLiteral(in_name, *in_operand.GetAsLiteral());
    }
    DSIExtColumnRef ref;
    return SourceColumnOf(GetPivot(), in_operand, ref) && SetCustomAggregateColumn(in_name, ref.m_colIndex);
}

bool DSIExtSimplePivotHandler::SetCustomAggregateColumn(const Support::tolva_wstring&, tolva_uint16)
{
    return false;
}

bool DSIExtSimplePivotHandler::SetCustomAggregateLiteral(const Support::tolva_wstring&, AELiteral&)
{
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
