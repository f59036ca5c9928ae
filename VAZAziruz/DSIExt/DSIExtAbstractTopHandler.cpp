// The TOP pass-down over literal counts.
#include "VAZAziruz/DSIExt/DSIExtAbstractTopHandler.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <limits>

namespace Tolva {
namespace VAZAziruz {

namespace {

const char* const DSIEXT_TOP_UNIT = "DSIExt/DSIExtAbstractTopHandler";

// The literal's count; false for any other expression.
bool LiteralCount(const AEValueExpr* in_expr, size_t& out_count)
{
    if ((nullptr == in_expr) || (AE_NT_VX_LITERAL != in_expr->GetNodeType()))
    {
        return false;
    }
    const tolva_uint64 count = Support::NumberConverter::ConvertWStringToUInt64(
        const_cast<AEValueExpr*>(in_expr)->GetAsLiteral()->GetLiteralValue(), true);
    if (count > std::numeric_limits<size_t>::max())
    {
        return false;
    }
    out_count = static_cast<size_t>(count);
    return true;
}

} // namespace

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractTopHandler::Passdown(AETop* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetOperand(), "in_node->GetOperand()");
    TOLVA_ASSERT_AS(AE_NT_RX_TABLE == in_node->GetOperand()->GetNodeType(),
                    "AE_NT_RX_TABLE == in_node->GetOperand()->GetNodeType()");
    TOLVA_ASSERT_AS(in_node->GetOperand()->GetAsTable()->GetTable().Get() == m_table.Get(),
                    "in_node->GetOperand()->GetAsTable()->GetTable().Get() == m_table.Get()");
    if (in_node->IsPercent())
    {
        SETHROW_INVALID_OPR(DSIEXT_TOP_UNIT, "PassdownTopNPercent");
    }
    TOLVA_ASSERT_AS(!in_node->GetTopValueExpr().IsNull(), "limitExpr");
    size_t count = 0;
    if (!LiteralCount(in_node->GetTopValueExpr().Get(), count))
    {
        return Support::SharedPtr<DSIExtResultSet>();
    }
    size_t skip = 0;
    if (!in_node->GetSkipValueExpr().IsNull() && !LiteralCount(in_node->GetSkipValueExpr().Get(), skip))
    {
        return Support::SharedPtr<DSIExtResultSet>();
    }
    return PassdownSkipMTopN(m_table, skip, count);
}

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractTopHandler::PassdownTopN(Support::SharedPtr<DSIExtResultSet>, size_t)
{
    SETHROW_INVALID_OPR(DSIEXT_TOP_UNIT, "PassdownTopN");
}

Support::SharedPtr<DSIExtResultSet> DSIExtAbstractTopHandler::PassdownSkipMTopN(
    Support::SharedPtr<DSIExtResultSet> in_table, size_t in_skip, size_t in_count)
{
    if (0 == in_skip)
    {
        return PassdownTopN(in_table, in_count);
    }
    SETHROW_INVALID_OPR(DSIEXT_TOP_UNIT, "PassdownSkipMTopN");
}

} // namespace VAZAziruz
} // namespace Tolva
