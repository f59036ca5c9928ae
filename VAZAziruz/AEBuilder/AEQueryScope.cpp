// The name-resolution context of one query specification: its relations, clause, outer scope and aggregates.
#include "VAZAziruz/AEBuilder/AEQueryScope.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Creates query scopes and keeps the state that builders share while they work through one query
// specification. The outermost scope reads its identifier rules and grouping option from
// properties of the data engine's context; a nested scope takes them from its parent and holds a
// counted reference to it, which keeps the chain outwards alive. The clause, relations, proxies
// and sort keys are then filled in as building proceeds. Sort keys are handed over: SetSortSpec
// refuses a second list until TakeSortSpec has emptied the slot.
const char AE_QUERY_SCOPE_UNIT[] = "AEBuilder/AEQueryScope";
const tolva_wstring EXPR_COL_NAME(L"EXPR_");

// An identifier-case property of the connection: only SQL_IC_SENSITIVE
// compares exactly.
bool AEIsCaseSensitiveProperty(const DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    const AttributeData* value = in_context.GetProperty(in_key);
    // A missing property reads as not case-sensitive, and so do the upper, lower and mixed
    // settings, which tell how names are stored rather than ask for an exact comparison.
    return (nullptr != value) && (SQL_IC_SENSITIVE == value->GetUInt16Value());
}

} // namespace

// A new scope starts in AE_QS_FROM without a current join, so a column lookup finds nothing in it
// until a join is set or the clause moves on.
AEQueryScope::AEQueryScope(DSIExtSqlDataEngine* in_dataEngine, bool in_isIdentifierCaseSensitive,
                           bool in_isQuotedIdentifierCaseSensitive, bool in_coalesceDuplicateGroupByExprs)
    : m_isIdentifierCaseSensitive(in_isIdentifierCaseSensitive),
      m_isQuotedIdentifierCaseSensitive(in_isQuotedIdentifierCaseSensitive),
      m_dataEngine(in_dataEngine),
      m_tableOpenType(TABLE_OPEN_READ_ONLY),
      m_currentJoinExpr(nullptr),
      m_withClause(nullptr),
      m_currentClause(AE_QS_FROM),
      m_symbols(in_isIdentifierCaseSensitive, in_isQuotedIdentifierCaseSensitive),
      m_ptSortSpecList(nullptr),
      m_hasSetOperation(false),
      m_nextExprColumnNumber(1),
      m_isQueryCorrelated(false),
      m_coalesceDuplicateGroupByExprs(in_coalesceDuplicateGroupByExprs),
      m_unnamedExprsAllowedInQuerySpec(true),
      m_isUpsertStmt(false),
      m_hidesParentRelations(false)
{
}

AEQueryScope::~AEQueryScope()
{
}

SharedPtr<AEQueryScope> AEQueryScope::CreateQueryScope(DSIExtSqlDataEngine& in_dataEngine)
{
    DSIExtDataEngineContext* context = in_dataEngine.GetContext();
    TOLVA_ASSERT(context);
    const bool coalesce = DSIExtIsPropertySet(context->GetProperty(DSIEXT_DATAENGINE_PROP_UNIQUE_GROUPING_EXPRS));
    return SharedPtr<AEQueryScope>(new AEQueryScope(&in_dataEngine,
                                                    AEIsCaseSensitiveProperty(*context, DSI_CONN_IDENTIFIER_CASE),
                                                    AEIsCaseSensitiveProperty(*context, DSI_CONN_QUOTED_IDENTIFIER_CASE),
                                                    coalesce));
}

SharedPtr<AEQueryScope> AEQueryScope::CreateQueryScope(SharedPtr<AEQueryScope> in_parent)
{
    TOLVA_ASSERT(!in_parent.IsNull());
    SharedPtr<AEQueryScope> scope(new AEQueryScope(in_parent->m_dataEngine, in_parent->m_isIdentifierCaseSensitive,
                                                   in_parent->m_isQuotedIdentifierCaseSensitive,
                                                   in_parent->m_coalesceDuplicateGroupByExprs));
    // Taken as it stands now: a later change in the parent does not reach this scope. The clause,
    // table open type and WITH clause are not inherited; they keep the constructor's defaults, and
    // outer WITH definitions are reached through m_parent.
    scope->m_unnamedExprsAllowedInQuerySpec = in_parent->m_unnamedExprsAllowedInQuerySpec;
    scope->m_parent = in_parent;
    return scope;
}

// Changes io_source: what has a single owner moves out of it, while relations, proxies and column
// references are copied as pointers, so both scopes then refer to the same nodes. Builders that
// need the aggregates or sort keys must go on with the copy.
SharedPtr<AEQueryScope> AEQueryScope::CopyQueryScope(AEQueryScope& io_source)
{
    SharedPtr<AEQueryScope> copy(new AEQueryScope(io_source.m_dataEngine, io_source.m_isIdentifierCaseSensitive,
                                                  io_source.m_isQuotedIdentifierCaseSensitive,
                                                  io_source.m_coalesceDuplicateGroupByExprs));
    copy->m_parent = io_source.m_parent;
    copy->m_tableOpenType = io_source.m_tableOpenType;
    copy->m_currentJoinExpr = io_source.m_currentJoinExpr;
    copy->m_withClause = io_source.m_withClause;
    copy->m_currentClause = io_source.m_currentClause;
    copy->m_symbols = io_source.m_symbols;
    copy->m_querySpecInfo.MoveFrom(io_source.m_querySpecInfo);
    copy->m_ptSortSpecList = io_source.m_ptSortSpecList;
    // Detach empties the source's slot so that the keys keep one owner; afterwards TakeSortSpec on
    // the source throws.
    copy->m_sortSpec = AutoPtr<std::vector<SESortSpec> >(io_source.m_sortSpec.Detach());
    copy->m_hasSetOperation = io_source.m_hasSetOperation;
    copy->m_proxyColumns = io_source.m_proxyColumns;
    copy->m_selListSubQueryColRefs = io_source.m_selListSubQueryColRefs;
    // Numbering goes on where the source stopped: if it has handed out EXPR_1 and EXPR_2, the copy
    // begins with EXPR_3.
    copy->m_nextExprColumnNumber = io_source.m_nextExprColumnNumber;
    copy->m_isQueryCorrelated = io_source.m_isQueryCorrelated;
    copy->m_unnamedExprsAllowedInQuerySpec = io_source.m_unnamedExprsAllowedInQuerySpec;
    copy->m_isUpsertStmt = io_source.m_isUpsertStmt;
    copy->m_hidesParentRelations = io_source.m_hidesParentRelations;
    return copy;
}

DSIExtSqlDataEngine* AEQueryScope::GetDataEngine() const
{
    TOLVA_ASSERT(m_dataEngine);
    return m_dataEngine;
}

AEQSClauseType AEQueryScope::GetParentClause() const
{
    if (m_parent.IsNull())
    {
        SETHROW_INVALID_OPR(AE_QUERY_SCOPE_UNIT, "GetParentClause");
    }
    return m_parent->m_currentClause;
}

tolva_wstring AEQueryScope::GetNextExprColumnName()
{
    // The name grows in a local copy because the prefix is one constant shared by all scopes. The
    // counter belongs to the scope, so a nested scope begins again at EXPR_1.
    tolva_wstring name(EXPR_COL_NAME);
    name += NumberConverter::ConvertUInt16ToWString(m_nextExprColumnNumber);
    ++m_nextExprColumnNumber;
    return name;
}

void AEQueryScope::SetQueryCorrelated(bool in_isCorrelated)
{
    // Once a lookup has passed through this scope, some column in it depends on an outer row, and
    // clearing the mark would hide that. Setting true again, or false on a scope not yet
    // correlated, is accepted.
    if (m_isQueryCorrelated && !in_isCorrelated)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_QUERY_SCOPE_UNIT, __LINE__)));
    }
    m_isQueryCorrelated = in_isCorrelated;
}

void AEQueryScope::AddTableSymbol(AENamedRelationalExpr* in_table)
{
    m_symbols.AddTable(in_table);
}

void AEQueryScope::RegisterProxyColumn(AEProxyColumn* in_proxy)
{
    TOLVA_ASSERT(in_proxy);
    // The list holds a bare pointer, so the proxy has to stay alive through its owner in the tree
    // for as long as the list is read.
    m_proxyColumns.push_back(in_proxy);
}

void AEQueryScope::RegisterSelListSubQueryColRef(AEColumn* in_column)
{
    TOLVA_ASSERT(in_column);
    m_selListSubQueryColRefs.push_back(in_column);
}

void AEQueryScope::SetPtSortSpecList(PSParseNode* in_sortSpecList)
{
    if (nullptr == in_sortSpecList)
    {
        SETHROW_INVALID_ARG(AE_QUERY_SCOPE_UNIT);
    }
    // A later call simply replaces the node, unlike SetSortSpec, which takes ownership and refuses
    // a second list.
    m_ptSortSpecList = in_sortSpecList;
}

void AEQueryScope::SetSortSpec(AutoPtr<std::vector<SESortSpec> > in_sortSpec)
{
    if (in_sortSpec.IsNull())
    {
        SETHROW_INVALID_ARG(AE_QUERY_SCOPE_UNIT);
    }
    // Overwriting would silently drop keys that were already resolved but not yet taken.
    if (!m_sortSpec.IsNull())
    {
        SETHROW_INVALID_OPR(AE_QUERY_SCOPE_UNIT, "SetSortSpec");
    }
    m_sortSpec = in_sortSpec;
}

AutoPtr<std::vector<SESortSpec> > AEQueryScope::TakeSortSpec()
{
    if (m_sortSpec.IsNull())
    {
        SETHROW_INVALID_OPR(AE_QUERY_SCOPE_UNIT, "TakeSortSpec");
    }
    // The slot is null from here on: a second take throws, and a new SetSortSpec is accepted
    // again.
    AutoPtr<std::vector<SESortSpec> > sortSpec(m_sortSpec.Detach());
    return sortSpec;
}

std::optional<AEWithClause::CTERef> AEQueryScope::ResolveCommonTableExpression(const tolva_wstring& in_name,
                                                                               bool in_isCaseSensitive)
{
    // The walk starts at this scope, so an inner definition hides an outer one of the same name.
    // Scopes without a WITH clause are passed over, and unlike ResolveColumn the walk marks no
    // scope as correlated.
    for (AEQueryScope* scope = this; nullptr != scope; scope = scope->m_parent.Get())
    {
        if (nullptr != scope->m_withClause)
        {
            std::optional<AEWithClause::CTERef> found =
                scope->m_withClause->ResolveCommonTableExpression(in_name, in_isCaseSensitive);
            if (found)
            {
                return found;
            }
        }
    }
    return std::nullopt;
}
