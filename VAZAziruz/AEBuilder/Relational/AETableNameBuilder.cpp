/*
 * Resolves a table name node to one of two relations: a reference to a common table expression,
 * tried only when the name has neither catalog nor schema, or a table opened through the scope's
 * data engine. The node's shape is checked on the way to deciding whether the name is qualified,
 * and the later child reads depend on that check. The scope supplies the context, the case rule,
 * the open type and the engine, and it receives the finished relation unless the caller said that
 * a correlation name follows.
 */
#include "VAZAziruz/AEBuilder/Relational/AETableNameBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_TABLE_NAME_UNIT[] = "AEBuilder/Relational/AETableNameBuilder";

// The qualifier child of a PS_NT_TABLE_NAME: a PS_NT_SCHEMA_NAME of the
// catalog and the schema.
PSParseNode* AEQualifierOf(PSParseNode* in_node)
{
    // The data type is tested first, so the non-terminal type is asked only of a parent node.
    if ((PS_DT_PARENT != in_node->GetDataType()) || (PS_NT_TABLE_NAME != in_node->GetNonTerminalType()) ||
        (2 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_TABLE_NAME_UNIT);
    }
    PSParseNode* qualifier = GetNonTerminalChild(in_node, 0, PS_NT_SCHEMA_NAME);
    if ((nullptr == qualifier) || (2 != qualifier->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_TABLE_NAME_UNIT);
    }
    return qualifier;
}

} // namespace

// Either part is enough: a schema without a catalog counts as qualified. A node of the wrong shape
// throws from AEQualifierOf instead of returning false.
bool Tolva::VAZAziruz::IsQualifiedTableReference(PSParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    PSParseNode* qualifier = AEQualifierOf(in_node);
    return !IsNull(GetChildOf(qualifier, 0)) || !IsNull(GetChildOf(qualifier, 1));
}

AETableNameBuilder::AETableNameBuilder(SharedPtr<AEQueryScope> in_queryScope, bool in_hasCorrelationName)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope), m_context(nullptr), m_hasCorrelationName(in_hasCorrelationName)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_TABLE_NAME_UNIT);
    }
    m_context = GetQueryScope()->GetContext();
}

void AETableNameBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // Must stay ahead of the child reads below, because it throws unless the node has two children
    // and the qualifier has two of its own.
    const bool isQualified = IsQualifiedTableReference(in_node);
    PSParseNode* qualifier = GetChildOf(in_node, 0);
    const tolva_wstring& tableName = GetChildOf(in_node, 1)->ToString();
    AEQueryScope& scope = *GetQueryScope();

    // A common table expression named t hides a data engine table t, but a reference written s.t
    // skips this lookup and goes straight to the engine.
    if (!isQualified)
    {
        const bool isCaseSensitive = scope.IsCaseSensitive(GetChildOf(in_node, 1)->IsQuoted());
        std::optional<AEWithClause::CTERef> cte = scope.ResolveCommonTableExpression(tableName, isCaseSensitive);
        if (cte)
        {
            // Tested only after a match, so a write aimed at the expression fails here and does
            // not fall through to an engine table of the same name.
            if (TABLE_OPEN_READ_WRITE == scope.GetTableOpenType())
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DML_ON_CTE_NOT_SUPP)));
            }
            m_nodePtr = AutoPtr<AERelationalExpr>(new AECommonTableExpr(*cte));
            if (!m_hasCorrelationName)
            {
                scope.AddTableSymbol(m_nodePtr->GetAsNamedRelationalExpr());
            }
            return;
        }
    }
    tolva_wstring catalog;
    tolva_wstring schema;
    if (isQualified)
    {
        GetIdentifier(GetChildOf(qualifier, 0), catalog);
        GetIdentifier(GetChildOf(qualifier, 1), schema);
    }
    // Copied before the adjustment is handed both strings, so that the not-found error shows the
    // name as the query wrote it.
    const tolva_wstring writtenCatalog(catalog);
    const tolva_wstring writtenSchema(schema);
    AEUtils::AdjustCatalogAndSchema(m_context, catalog, schema, true);
    SharedPtr<DSIExtResultSet> table(
        scope.GetDataEngine()->OpenTable(catalog, schema, tableName, scope.GetTableOpenType()));
    // A null result set is how the engine reports an absent table.
    if (table.IsNull())
    {
        const tolva_wstring separator(GetCatalogNameSeparator(*m_context));
        TOLVA_THROW(SESqlErrorException(
            SESqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND),
            std::vector<tolva_wstring>(1, GetSchemaQualifiedNameForEntity(isQualified, writtenCatalog, writtenSchema,
                                                                          tableName, separator))));
    }
    m_nodePtr = AutoPtr<AERelationalExpr>(new AETable(table));
    // With a correlation name, AETableRefBuilder::AddCorrName does the registering; doing it here
    // too would enter the same relation twice.
    if (!m_hasCorrelationName)
    {
        scope.AddTableSymbol(m_nodePtr->GetAsNamedRelationalExpr());
    }
}
