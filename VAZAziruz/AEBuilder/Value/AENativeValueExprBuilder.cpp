/*
 * Turns the three children of a native value node (text, PASSING clause, RETURNING clause) into
 * one AENativeValueExpr. The declared result column is made first, then the PASSING values are
 * gathered with their types and names. The data engine makes the evaluating object from the text
 * and the names, and the new node receives that object together with the result type and the
 * gathered lists. The query scope is needed throughout, for building the values as well as for
 * reaching the data engine.
 */
#include "VAZAziruz/AEBuilder/Value/AENativeValueExprBuilder.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoVector.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AENativeValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_NATIVE_VALUE_UNIT[] = "AEBuilder/Value/AENativeValueExprBuilder";

} // namespace

AENativeValueExprBuilder::AENativeValueExprBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueExpr, SharedPtr<AEValueExpr> >(in_queryScope)
{
}

void AENativeValueExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_NATIVE_VALUE == in_node->GetNonTerminalType());
    BuildNativeValueExpr(in_node);
    TOLVA_ASSERT(!m_nodePtr.IsNull());
}

void AENativeValueExprBuilder::BuildNativeValueExpr(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_NATIVE_VALUE == in_node->GetNonTerminalType());
    if (3 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_NATIVE_VALUE_UNIT);
    }
    PSParseNode* text = GetChildOf(in_node, 0);
    PSParseNode* passing = GetChildOf(in_node, 1);
    PSParseNode* returning = GetChildOf(in_node, 2);
    // PASSING is the one part that may be left out, so its slot is not tested here. The text has
    // to be a literal, since it is handed on as it stands when the statement is built.
    if (IsNull(text) || IsNull(returning) || (PS_DT_LITERAL != text->GetDataType()) ||
        (PS_DT_PARENT != returning->GetDataType()) || (PS_NT_RETURNING_CLAUSE != returning->GetNonTerminalType()))
    {
        SETHROW_INVALID_PT(AE_NATIVE_VALUE_UNIT);
    }
    TOLVA_ASSERT(!GetQueryScope().IsNull());

    // The declared result, held for the rest of the build.
    DSIResultSetColumns declared(true);
    // Detach gives the column up by its first holder so that a holder of the IColumn type can take
    // it, and the column has one owner at a time.
    declared.AddColumn(AutoPtr<IColumn>(CreateColumn(returning, *GetQueryScope()).Detach()));

    AutoPtr<AEValueList> values(new AEValueList());
    AutoVector<SqlTypeMetadata> metadata;
    std::vector<tolva_wstring> names;
    // Without a PASSING clause the values, types and names stay empty, and the data engine gets
    // the text with no names.
    if (!IsNull(passing))
    {
        BuildNativePassingClause(*passing, GetQueryScope(), *values, metadata, names);
    }
    SharedPtr<DSIExtNativeValueExpression> native(
        GetQueryScope()->GetDataEngine()->CreateNativeValueExpression(text->ToString(), names));
    TOLVA_ASSERT(!native.IsNull());
    // Every PASSING value needs a type: the declared one or its own.
    AEUtils::CheckNativeParameterForNullMetadata(metadata);
    // Column 0 is the only column added to the declared set above, so its metadata is the
    // RETURNING type.
    m_nodePtr = SharedPtr<AEValueExpr>(new AENativeValueExpr(native, *declared.GetColumn(0)->GetMetadata(),
                                                              std::move(values), metadata, names));
}
