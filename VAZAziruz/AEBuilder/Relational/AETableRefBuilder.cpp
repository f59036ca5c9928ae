/*
 * Builds one FROM item by sending each kind of parse node to its own builder, then settles its
 * name, its column names and its entry in the scope. A plain table name goes to AETableNameBuilder
 * and any other primary is built as a query and wrapped in a sub-query node. Each relation must be
 * registered once: an unaliased table name by its own builder, an unaliased derived table here,
 * and anything with a correlation name by AddCorrName. Renamed columns are applied before that
 * last registration.
 */
#include "VAZAziruz/AEBuilder/Relational/AETableRefBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AEJoinedTableBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AETableNameBuilder.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_TABLE_REF_UNIT[] = "AEBuilder/Relational/AETableRefBuilder";

// The names of a column alias list, in order.
std::vector<tolva_wstring> AEGetRenamedColumnNames(PSParseNode* in_list)
{
    // The caller has already ruled out a null list; a list of another kind, or an entry that is
    // not an identifier, is refused as a malformed tree.
    if ((PS_DT_PARENT != in_list->GetDataType()) || (PS_NT_COLUMN_NAME_LIST != in_list->GetNonTerminalType()))
    {
        SETHROW_INVALID_PT(AE_TABLE_REF_UNIT);
    }
    std::vector<tolva_wstring> names;
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        PSParseNode* name = GetChildOf(in_list, i);
        if (PS_DT_IDENTIFIER != name->GetDataType())
        {
            SETHROW_INVALID_PT(AE_TABLE_REF_UNIT);
        }
        names.push_back(name->ToString());
    }
    return names;
}

} // namespace

AETableRefBuilder::AETableRefBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_TABLE_REF_UNIT);
    }
}

void AETableRefBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_TABLE_REFERENCE:
        BuildTableReference(in_node);
        break;
    case PS_NT_PIVOT_CLAUSE:
    case PS_NT_UNPIVOT_CLAUSE:
        // PIVOT and UNPIVOT are not built yet.
        AEThrowFeatureNotSupported();
    default:
    {
        // A joined table; the joined-table builder refuses any other kind.
        AEJoinedTableBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    }
}

void AETableRefBuilder::BuildTableReference(PSNonTerminalParseNode* in_node)
{
    if (3 != in_node->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_TABLE_REF_UNIT);
    }
    PSParseNode* primary = GetChildOf(in_node, 0);
    PSParseNode* corName = GetChildOf(in_node, 1);
    PSParseNode* aliasList = GetChildOf(in_node, 2);
    // Decides who registers the relation: the name builder is told of the correlation name so that
    // it leaves this to AddCorrName.
    const bool hasCorrelationName = !IsNull(corName);
    AEQueryScope& scope = *GetQueryScope();

    if ((PS_DT_PARENT == primary->GetDataType()) && (PS_NT_TABLE_NAME == primary->GetNonTerminalType()))
    {
        AETableNameBuilder builder(GetQueryScope(), hasCorrelationName);
        m_nodePtr = builder.Build(primary);
    }
    else
    {
        AERelationalExprBuilder builder(GetQueryScope(), true);
        AutoPtr<AERelationalExpr> query(builder.Build(primary));
        // A sub-query node needs a name even when the query gives none, so the context makes a
        // unique one.
        const tolva_wstring name =
            hasCorrelationName ? corName->ToString() : scope.GetContext()->CreateUniqueIdentifier();
        // The correlation flag is read from the builder only after Build has run on the query.
        m_nodePtr = AutoPtr<AERelationalExpr>(
            new AESubQuery(query, name, builder.IsQueryCorrelated(), scope.GetCurrentClause()));
    }

    if (!hasCorrelationName)
    {
        // Column aliases need a correlation name to go with, so a list without one is a malformed
        // tree.
        if (!IsNull(aliasList))
        {
            SETHROW_INVALID_PT(AE_TABLE_REF_UNIT);
        }
        // Only the derived table is still unregistered at this point; AETableNameBuilder has
        // already entered an unaliased table name.
        if (AE_NT_RX_SUBQUERY == m_nodePtr->GetNodeType())
        {
            scope.AddTableSymbol(m_nodePtr->GetAsNamedRelationalExpr());
        }
        return;
    }
    if (!IsNull(aliasList))
    {
        const std::vector<tolva_wstring> names(AEGetRenamedColumnNames(aliasList));
        if (!m_nodePtr->IsNamed())
        {
            SETHROW_INVALID_PT(AE_TABLE_REF_UNIT);
        }
        // Done before AddCorrName, so the scope receives the relation with its new column names in
        // place.
        m_nodePtr->GetAsNamedRelationalExpr()->OverrideColumnNames(names);
    }
    AddCorrName(corName);
}

void AETableRefBuilder::AddCorrName(PSParseNode* in_corName)
{
    TOLVA_ASSERT(in_corName);
    AEQueryScope& scope = *GetQueryScope();
    // The wrapper is itself a named relation, so the lines below can treat both cases alike.
    if (!m_nodePtr->IsNamed())
    {
        m_nodePtr = AutoPtr<AERelationalExpr>(
            new AESubQuery(m_nodePtr, in_corName->ToString(), false, scope.GetCurrentClause()));
    }
    AENamedRelationalExpr* named = m_nodePtr->GetAsNamedRelationalExpr();
    // Set before registration, so that the relation already answers to its correlation name when
    // the scope receives it.
    named->SetCorName(in_corName->ToString());
    scope.AddTableSymbol(named);
}
