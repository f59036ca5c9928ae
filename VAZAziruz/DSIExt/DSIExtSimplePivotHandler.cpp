// The reductions of pivot aggregate operands to columns and literals.
#include "VAZAziruz/DSIExt/DSIExtSimplePivotHandler.h"

#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

namespace Tolva {
namespace VAZAziruz {

bool DSIExtSimplePivotHandler::SetAggregateFn(SEAggrFunctionID in_fn, AEValueExpr& in_operand)
{
    if (AE_NT_VX_LITERAL == in_operand.GetNodeType())
    {
        return SetAggregateLiteral(in_fn, *in_operand.GetAsLiteral());
    }
    DSIExtColumnRef ref;
    return GetTableColRef(&in_operand, ref) && SetAggregateColumn(in_fn, ref.m_colIndex);
}

bool DSIExtSimplePivotHandler::SetCustomAggregateFn(const Support::tolva_wstring& in_name, AEValueExpr& in_operand)
{
    if (AE_NT_VX_LITERAL == in_operand.GetNodeType())
    {
        return SetCustomAggregateLiteral(in_name, *in_operand.GetAsLiteral());
    }
    DSIExtColumnRef ref;
    return GetTableColRef(&in_operand, ref) && SetCustomAggregateColumn(in_name, ref.m_colIndex);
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
