/*
 * Builds the GROUP BY list in two stages. The constructor collects the expression nodes of the
 * select list and notes whether it has a star; the visit then builds each grouping item, swaps an
 * ordinal for the select-list expression it names, checks it and registers it with the query
 * scope. The proxies the scope returns form the list, and the ordinal map is filled beside it, so
 * the map describes the latest visit. Select-list nodes are kept as raw pointers, so the parse
 * tree must stay alive until the visit is done.
 */
#include "VAZAziruz/AEBuilder/Value/AEGroupListBuilder.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_GROUP_LIST_UNIT[] = "AEBuilder/Value/AEGroupListBuilder";

[[noreturn]] void AEThrowGroupingError(SESqlErrorType in_type)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type)));
}

} // namespace

AEGroupListBuilder::AEGroupListBuilder(SharedPtr<AEQueryScope> in_queryScope, PSNonTerminalParseNode* in_selectList)
    : AEBuilderBaseT<AEValueList>(in_queryScope), m_hasStar(false)
{
    TOLVA_ASSERT(in_selectList);
    m_hasStar = PreProcessSelectList(in_selectList);
}

bool AEGroupListBuilder::PreProcessSelectList(PSNonTerminalParseNode* in_selectList)
{
    m_selectListExprNodes.clear();
    m_selectListExprNodes.reserve(in_selectList->GetChildCount());
    for (size_t i = 0; i < in_selectList->GetChildCount(); ++i)
    {
        PSParseNode* item = GetChildOf(in_selectList, i);
        const bool isNonTerminal = (PS_DT_PARENT == item->GetDataType());
        if (isNonTerminal && (PS_NT_COLUMN_REFERENCE == item->GetNonTerminalType()))
        {
            // A column reference that is not wrapped in a derived column is a star item. Positions
            // from here on depend on what the star expands to, so collecting stops, and the visit
            // refuses ordinals altogether.
            return true;
        }
        if (!isNonTerminal || (PS_NT_DERIVED_COLUMN != item->GetNonTerminalType()) || (2 != item->GetChildCount()))
        {
            SETHROW_INVALID_PT(AE_GROUP_LIST_UNIT);
        }
        m_selectListExprNodes.push_back(GetChildOf(item, 0));
    }
    return false;
}

bool AEGroupListBuilder::ProcessColumnNumber(AEValueExpr* in_expr, unsigned short& out_index)
{
    TOLVA_ASSERT(in_expr);
    if (AE_NT_VX_LITERAL != in_expr->GetNodeType())
    {
        return false;
    }
    // Other literals stay ordinary expressions: GROUP BY 'x' returns false here and is refused
    // later because it holds no column.
    const AELiteral* literal = in_expr->GetAsLiteral();
    if (PS_LITERAL_USINT != literal->GetLiteralType())
    {
        return false;
    }
    tolva_uint16 position = 0;
    try
    {
        // A number too large for 16 bits, such as 70000, fails to convert and is reported like a
        // position past the end of the select list.
        position = NumberConverter::ConvertWStringToUInt16(literal->GetLiteralValue(), true);
    }
    catch (const ErrorException&)
    {
        AEThrowGroupingError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
    }
    // Positions are written from 1 but kept from 0: 3 becomes index 2. Without this test 0 would
    // wrap to 65535.
    if (0 == position)
    {
        AEThrowGroupingError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
    }
    out_index = static_cast<unsigned short>(position - 1);
    return true;
}

void AEGroupListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (0 == in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_GROUP_LIST_UNIT);
    }
    // The list and the map are reset together, since the map's keys are positions in this very
    // list.
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_nodePtr);
    m_nodePtr = AutoPtr<AEValueList>(new AEValueList());
    m_ordinalReferenceMap.clear();
    AEQueryScope& scope = *GetQueryScope();
    AEValueExprBuilder builder(GetQueryScope());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* item = GetChildOf(in_node, i);
        TOLVA_ASSERT(!IsNull(item));
        SharedPtr<AEValueExpr> expression(builder.Build(item));
        unsigned short index = 0;
        const bool isOrdinal = ProcessColumnNumber(expression.Get(), index);
        if (isOrdinal)
        {
            if (m_hasStar)
            {
                AEThrowGroupingError(SE_ERR_GROUP_BY_POS_NUM_WITH_STAR);
            }
            if (index >= m_selectListExprNodes.size())
            {
                AEThrowGroupingError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
            }
            // From here on the ordinal counts as the expression it names: in SELECT a, b + 1 with
            // GROUP BY 2, the checks below see b + 1.
            expression = builder.Build(m_selectListExprNodes[index]);
            if (nullptr != AEUtils::FindNextAENodeOfType(expression.Get(), AE_NT_VX_PARAMETER))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DYN_PARAM_NOT_ALLOWED),
                                                std::vector<tolva_wstring>(1, tolva_wstring(L"GROUP BY"))));
            }
        }
        if (AESemantics::FindSetFnsAndSubQueries(expression.Get()))
        {
            AEThrowGroupingError(SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY);
        }
        if (AESemantics::FindUniqueQueryScope(expression.Get(), true) != &scope)
        {
            // No column at all, or only columns of an enclosing query.
            AEThrowGroupingError(SE_ERR_EXPR_IN_GROUP_BY_NOT_ROW_BASED);
        }
        SharedPtr<AEValueExpr> proxy(scope.AddGroupingExpr(expression));
        if (proxy.IsNull())
        {
            // An equivalent expression is registered already.
            continue;
        }
        m_nodePtr->AddNode(proxy);
        if (isOrdinal)
        {
            // The key is the place the proxy just took, not i, which runs ahead once a duplicate
            // is skipped: GROUP BY 1, 1, 2 maps 0 to 0 and 1 to 1.
            m_ordinalReferenceMap[m_nodePtr->GetChildCount() - 1] = index;
        }
    }
    TOLVA_ASSERT(0 != m_nodePtr->GetChildCount());
}
