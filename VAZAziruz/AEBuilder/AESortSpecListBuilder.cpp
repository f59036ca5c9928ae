/*
 * Turns the parse tree of an ORDER BY list into two parallel results, the key expressions and the
 * sort specifications, where entry i of one belongs to entry i of the other. Each key is first
 * tried as the name of a select-list item, then built as a value expression, and a literal among
 * those is read as a 1-based position. The expressions become the builder's regular result, while
 * the specifications wait in a member until TakeSortSpecs hands them over. They have to be taken
 * before the same builder visits another list.
 */
#include "VAZAziruz/AEBuilder/AESortSpecListBuilder.h"

#include "Support/Exceptions/NumberConversionException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AEColumnBuilder.h"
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

const char AE_SORT_SPEC_LIST_UNIT[] = "AEBuilder/AESortSpecListBuilder";

[[noreturn]] void AEThrowSortError(SESqlErrorType in_type)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type)));
}

} // namespace

// The select list is held by reference, so it must outlive the builder, and the positions found
// are those it has at the time of the visit.
AESortSpecListBuilder::AESortSpecListBuilder(SharedPtr<AEQueryScope> in_queryScope, AEValueList& in_selectList)
    : AEBuilderBaseT<AEValueList>(in_queryScope), m_selectList(in_selectList)
{
}

AESortSpecListBuilder::~AESortSpecListBuilder()
{
}

AutoPtr<std::vector<SESortSpec> > AESortSpecListBuilder::TakeSortSpecs()
{
    if (m_sortSpecs.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SORT_SPEC_LIST_UNIT, "TakeSortSpecs");
    }
    // Detaching empties the member, which satisfies the assertion at the start of the next visit
    // and makes a second take throw.
    AutoPtr<std::vector<SESortSpec> > sortSpecs(m_sortSpecs.Detach());
    return sortSpecs;
}

void AESortSpecListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(in_node->GetChildCount() > 0);
    TOLVA_ASSERT(m_nodePtr.IsNull());
    TOLVA_ASSERT(m_sortSpecs.IsNull());
    if (PS_NT_SORT_SPECIFICATION_LIST != in_node->GetNonTerminalType())
    {
        SETHROW_INVALID_PT(AE_SORT_SPEC_LIST_UNIT);
    }
    AESemantics::RejectDynParamsInList(in_node, tolva_wstring(L"ORDER BY"));

    // Both results grow in locals and reach the members only after the last key, so an exception
    // on any key leaves no half-filled result behind.
    AutoPtr<std::vector<SESortSpec> > sortSpecs(new std::vector<SESortSpec>());
    sortSpecs->reserve(in_node->GetChildCount());
    AutoPtr<AEValueList> keys(new AEValueList());
    AEValueExprBuilder valueBuilder(GetQueryScope());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* sortSpec = GetChildOf(in_node, i);
        TOLVA_ASSERT_AS(2 == sortSpec->GetChildCount(), "2 == ptSortSpec->GetChildCount()");
        PSParseNode* key = GetChildOf(sortSpec, 0);
        // Stays invalid for a key that is neither a select-list name nor a literal, such as a + 1.
        // That marks the key as unbound.
        tolva_uint16 column = SE_INVALID_COLUMN_NUMBER;
        SharedPtr<AEValueExpr> expression;
        // Only a bare column reference is looked up by name, and the data type is tested before
        // the non-terminal type is read. A match at index 2 gives column 2 and the literal 3, the
        // same form as a key written as ORDER BY 3.
        if ((PS_DT_PARENT == key->GetDataType()) && (PS_NT_COLUMN_REFERENCE == key->GetNonTerminalType()) &&
            FindColumnInSelList(key, column))
        {
            // Bound by name: the key sorts on that select-list position.
            expression = SharedPtr<AEValueExpr>(
                new AELiteral(PS_LITERAL_USINT, NumberConverter::ConvertUInt32ToWString(column + 1U), false, true));
        }
        else
        {
            // Column references that match no select-list item come here too and are built like
            // any other expression.
            expression = valueBuilder.Build(key);
            // A literal is always taken as a position, never as a constant to sort on: ORDER BY 3
            // gives column 2, and a character literal raises an error.
            if (AE_NT_VX_LITERAL == expression->GetNodeType())
            {
                column = DecodeColumnNumber(expression.Get());
            }
        }
        // The checks read the key; the list keeps it as written.
        SharedPtr<AEValueExpr> checked(expression);
        AESemantics::CheckSortKey(&m_selectList, checked);
        AESemantics::RejectLongVarBinInValExpr(expression.Get());
        sortSpecs->push_back(SESortSpec(column, IsOrderSpecAscending(GetChildOf(sortSpec, 1))));
        keys->AddNode(expression);
    }
    // The two members are set together, so a finished visit leaves one specification for each key.
    m_sortSpecs = sortSpecs;
    m_nodePtr = keys;
}

bool AESortSpecListBuilder::IsOrderSpecAscending(PSParseNode* in_orderSpec)
{
    TOLVA_ASSERT(in_orderSpec);
    // This tests for the parser's placeholder node, which is an object of its own. A null pointer
    // is a broken precondition, caught by the assertion above.
    if (IsNull(in_orderSpec))
    {
        return true;
    }
    if (PS_DT_FLAG != in_orderSpec->GetDataType())
    {
        SETHROW_INVALID_PT(AE_SORT_SPEC_LIST_UNIT);
    }
    return PS_FLAG_ASC == in_orderSpec->GetFlagValue();
}

tolva_uint16 AESortSpecListBuilder::DecodeColumnNumber(AEValueExpr* in_valueExpr)
{
    TOLVA_ASSERT(in_valueExpr);
    AELiteral* literal = in_valueExpr->GetAsLiteral();
    TOLVA_ASSERT(literal);
    // The type is tested before the text is converted, so a literal of the wrong kind and a number
    // out of range raise different errors.
    if (PS_LITERAL_USINT != literal->GetLiteralType())
    {
        AEThrowSortError(SE_ERR_INVALID_ORDER_BY_EXPR);
    }
    tolva_uint16 position = 0;
    try
    {
        // The upper limit here is only that of 16 bits. The select list is not known to this
        // function, so a position beyond its end is not detected at this point.
        position = NumberConverter::ConvertWStringToUInt16(literal->GetLiteralValue(), true);
    }
    catch (const NumberConversionException&)
    {
        // A position that does not fit 16 bits names no column.
        AEThrowSortError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
    }
    // Has to come before the subtraction, because 0 - 1 narrowed to 16 bits would give 65535.
    if (0 == position)
    {
        AEThrowSortError(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
    }
    return static_cast<tolva_uint16>(position - 1);
}

bool AESortSpecListBuilder::FindColumnInSelList(PSParseNode* in_node, tolva_uint16& out_column)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_DT_PARENT == in_node->GetDataType());
    TOLVA_ASSERT(PS_NT_COLUMN_REFERENCE == in_node->GetNonTerminalType());
    AEQueryScope& scope = *GetQueryScope();
    AEQColumnName name;
    AEColumnBuilder::GetQualifiedColumnName(scope.GetContext(), in_node, name);

    AEValueExpr* first = nullptr;
    tolva_uint16 firstPosition = SE_INVALID_COLUMN_NUMBER;
    // The scan goes on after the first match, since a later item with the same name may make the
    // reference ambiguous.
    for (size_t i = 0; i < m_selectList.GetChildCount(); ++i)
    {
        AEValueExpr* item = m_selectList.GetNode(i);
        if (!item->MatchName(name, scope.IsIdentifierCaseSensitive(), scope.IsQuotedIdentifierCaseSensitive()))
        {
            continue;
        }
        // Tested for each item that matches, before equivalence, so an unsortable match raises the
        // error even when an earlier match could be sorted.
        if (!item->IsSortable())
        {
            AEQColumnName itemName;
            item->GetQColName(itemName);
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ORDER_BY_COLUMN),
                                            std::vector<tolva_wstring>(1, AEUtils::GetQColString(itemName))));
        }
        // Equivalent items under one name are no conflict: SELECT a, a ORDER BY a binds to
        // position 0, the first of them.
        if (nullptr == first)
        {
            first = item;
            firstPosition = static_cast<tolva_uint16>(i);
        }
        else if (!item->IsEquivalent(first))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF),
                                            std::vector<tolva_wstring>(1, AEUtils::GetQColString(name))));
        }
    }
    if (nullptr == first)
    {
        // out_column is left untouched, so the caller's SE_INVALID_COLUMN_NUMBER survives.
        return false;
    }
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != firstPosition);
    out_column = firstPosition;
    return true;
}
