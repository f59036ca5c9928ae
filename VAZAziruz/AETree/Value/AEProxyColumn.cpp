// Stands in for an aggregate or a grouping expression of a query specification.
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEQueryScopeReference.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Names this unit in the source position of the errors raised below, for both the argument check
// and the logic errors.
const char AE_PROXY_COLUMN_UNIT[] = "AETree/Value/AEProxyColumn";

// Takes the line from the call site, so the error points at the check that failed and not at this
// helper. Being noreturn, it lets callers use the checked pointer right after the call without a
// further branch.
[[noreturn]] void AEThrowProxyLogicError(int in_line)
{
    TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_PROXY_COLUMN_UNIT, in_line)));
}

} // namespace

// Creates a proxy in one of two states. Without a relation any column number is accepted and the
// expression answers; with one, the number must be an existing column, so a relation of 3 columns
// accepts 0 to 2.
AEProxyColumn::AEProxyColumn(SharedPtr<AEValueExpr> in_refVal, AEQueryScope* in_queryScope,
                             AERelationalExpr* in_relExpr, tolva_uint16 in_colNum)
    : m_queryScope(in_queryScope),
      m_materializedRelExpr(nullptr),
      m_refVal(std::move(in_refVal)),
      m_relExpr(in_relExpr),
      m_colNum(in_colNum)
{
    TOLVA_ASSERT(in_queryScope);
    // Tests the member because in_refVal has already been moved from. The null test on the
    // relation must come first, as GetColumnCount is called through it.
    if (m_refVal.IsNull() || ((nullptr != in_relExpr) && (in_colNum >= in_relExpr->GetColumnCount())))
    {
        SETHROW_INVALID_ARG(AE_PROXY_COLUMN_UNIT);
    }
    m_queryScopeReference = AEReferenceQueryScope(in_queryScope);
}

// m_refVal is left out of the initializers and so starts null. A copy of a proxy with a relation
// still answers through that relation's column; a copy of one without has nothing to answer with
// until SetRelationalExpr is called. The copied scope reference is counted separately, so the copy
// may outlive its source.
AEProxyColumn::AEProxyColumn(const AEProxyColumn& in_other)
    : AETerminalExprT<AEValueExpr>(in_other),
      m_queryScopeReference(in_other.m_queryScopeReference),
      m_queryScope(in_other.m_queryScope),
      m_materializedRelExpr(nullptr),
      m_relExpr(in_other.m_relExpr),
      m_colNum(in_other.m_colNum)
{
}

void AEProxyColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProxyColumn(this);
}

AEProxyColumn* AEProxyColumn::Clone() const
{
    return new AEProxyColumn(*this);
}

// Picks the column that answers at this moment and caches nothing, so answers switch from the
// expression to the relation as soon as SetRelationalExpr has run. The result is null for a copy
// that has neither, and callers must test for that.
IColumn* AEProxyColumn::GetColumn() const
{
    if (nullptr == m_relExpr)
    {
        return m_refVal.Get();
    }
    // SetRelationalExpr leaves the column number alone, so a proxy built with the unset number
    // still ends here after it has been given a relation.
    if (SE_INVALID_COLUMN_NUMBER == m_colNum)
    {
        AEThrowProxyLogicError(__LINE__);
    }
    return m_relExpr->GetColumn(m_colNum);
}

tolva_wstring AEProxyColumn::GetLogString() const
{
    if (nullptr == m_relExpr)
    {
        // Before its relation is known a proxy is what it stands for; a
        // tree dumped while it is built shows that, instead of failing.
        if (m_refVal.IsNull())
        {
            // Reached by a copy that has no relation: the expression was not copied, so there is
            // nothing to show.
            AEThrowProxyLogicError(__LINE__);
        }
        return tolva_wstring("AEProxyColumn: ") + m_refVal->GetLogString();
    }
    IColumn* column = GetColumn();
    TOLVA_ASSERT(column);
    tolva_wstring text;
    // The names of an unnamed column would not identify it, so the relation's own text and the
    // column's position are used, ending for example in " - column #2".
    if (column->IsUnnamed())
    {
        text = m_relExpr->GetLogString() + tolva_wstring(" - column #") +
               NumberConverter::ConvertUInt16ToWString(m_colNum);
    }
    else
    {
        // One buffer serves all four getters, so each must overwrite it and not append. An empty
        // qualifier is dropped together with its dot: no catalog, schema "S", table "T" and column
        // "A" give "S.T.A".
        tolva_wstring part;
        column->GetCatalogName(part);
        text += part.IsEmpty() ? part : part + tolva_wstring(".");
        column->GetSchemaName(part);
        text += part.IsEmpty() ? part : part + tolva_wstring(".");
        column->GetTableName(part);
        text += part.IsEmpty() ? part : part + tolva_wstring(".");
        column->GetName(part);
        text += part;
    }
    return tolva_wstring("AEProxyColumn: ") + text;
}

// Appends without clearing, so entries already collected by the caller stay. The pointers are
// borrowed, and null is never added.
void AEProxyColumn::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (!m_refVal.IsNull())
    {
        out_dependencies.push_back(m_refVal.Get());
    }
    if (nullptr != m_relExpr)
    {
        out_dependencies.push_back(m_relExpr);
    }
}

bool AEProxyColumn::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The type must match before the cast below, which is dereferenced without a test.
    if (AE_NT_VX_PROXYCOLUMN != in_another->GetNodeType())
    {
        return false;
    }
    const AEProxyColumn& other = *in_another->GetAsValueExpr()->GetAsProxyColumn();
    // The null test keeps two missing expressions from counting as the same one: a copy without
    // relation and expression equals no proxy.
    if ((nullptr == m_relExpr) || (SE_INVALID_COLUMN_NUMBER == m_colNum))
    {
        // Not placed yet: only a proxy of the very same expression is the same.
        return !m_refVal.IsNull() && (m_refVal.Get() == other.m_refVal.Get());
    }
    // With a relation the expression no longer matters, so a proxy and its clone, which lacks the
    // expression, compare equal here. Relations are compared by address, not by content.
    return (m_colNum == other.m_colNum) && (m_relExpr == other.m_relExpr);
}

// Every answer comes from the column that answers for the proxy; a copy
// made before its relation was set has none.
#define AE_PROXY_ANSWER(call)                                                                               \
    IColumn* column = GetColumn();                                                                          \
    if (nullptr == column)                                                                                  \
    {                                                                                                       \
        AEThrowProxyLogicError(__LINE__);                                                                   \
    }                                                                                                       \
    return column->call

// The macro expands in this method, so a logic error reports the line of the forwarder that was
// called. The same holds for the forwarders below.
void AEProxyColumn::GetLabel(tolva_wstring& out_label) const
{
    AE_PROXY_ANSWER(GetLabel(out_label));
}

tolva_wstring AEProxyColumn::GetBaseName() const
{
    AE_PROXY_ANSWER(GetBaseName());
}

void AEProxyColumn::GetName(tolva_wstring& out_name) const
{
    AE_PROXY_ANSWER(GetName(out_name));
}

tolva_wstring AEProxyColumn::GetBaseTableName() const
{
    AE_PROXY_ANSWER(GetBaseTableName());
}

void AEProxyColumn::GetTableName(tolva_wstring& out_tableName) const
{
    AE_PROXY_ANSWER(GetTableName(out_tableName));
}

void AEProxyColumn::GetCatalogName(tolva_wstring& out_catalogName) const
{
    AE_PROXY_ANSWER(GetCatalogName(out_catalogName));
}

void AEProxyColumn::GetSchemaName(tolva_wstring& out_schemaName) const
{
    AE_PROXY_ANSWER(GetSchemaName(out_schemaName));
}

DSIColumnUpdatable AEProxyColumn::GetUpdatable() const
{
    AE_PROXY_ANSWER(GetUpdatable());
}

DSIColumnSearchable AEProxyColumn::GetSearchable() const
{
    AE_PROXY_ANSWER(GetSearchable());
}

tolva_uint32 AEProxyColumn::GetColumnSize() const
{
    AE_PROXY_ANSWER(GetColumnSize());
}

bool AEProxyColumn::IsAutoUnique() const
{
    AE_PROXY_ANSWER(IsAutoUnique());
}

bool AEProxyColumn::IsCaseSensitive() const
{
    AE_PROXY_ANSWER(IsCaseSensitive());
}

DSINullable AEProxyColumn::IsNullable() const
{
    AE_PROXY_ANSWER(IsNullable());
}

bool AEProxyColumn::IsUnnamed() const
{
    AE_PROXY_ANSWER(IsUnnamed());
}

bool AEProxyColumn::IsSortable() const
{
    AE_PROXY_ANSWER(IsSortable());
}

DSICollatingCoercibility AEProxyColumn::GetCollatingCoercibility() const
{
    AE_PROXY_ANSWER(GetCollatingCoercibility());
}

SharedPtr<ICollation> AEProxyColumn::GetCollation() const
{
    AE_PROXY_ANSWER(GetCollation());
}

// Hands on the answering column's pointer without copying it. One fetched before SetRelationalExpr
// describes the expression, not the relation's column, and has to be fetched again afterwards.
SqlTypeMetadata* AEProxyColumn::GetMetadata() const
{
    AE_PROXY_ANSWER(GetMetadata());
}

// The reference belongs to whichever column answers; the proxy merges nothing of its own into it.
const DSIColumnMetadata& AEProxyColumn::GetColumnMetadata() const
{
    AE_PROXY_ANSWER(GetColumnMetadata());
}

#undef AE_PROXY_ANSWER
