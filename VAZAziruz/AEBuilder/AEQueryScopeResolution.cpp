// The name resolution of AEQueryScope and its table symbols.
#include "VAZAziruz/AEBuilder/AEQueryScope.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumnInfo.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns a written column name into a relation and column number, and lists the columns of one or
// all relations of a scope. ResolveColumn drives the search: FindColumnHelper looks in one scope,
// through the current join or the table symbols, and ShouldSearchParent decides whether the next
// scope outwards is tried. A plain false means not found here, so the search may go on, while
// ambiguous names throw at once and end it.
const char AE_SCOPE_RESOLUTION_UNIT[] = "AEBuilder/AEQueryScope";

[[noreturn]] void AEThrowColumnError(SESqlErrorType in_type, const AEQColumnName& in_name)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type), std::vector<tolva_wstring>(1, AEUtils::GetQColString(in_name))));
}

} // namespace

bool AETableSymbols::FindUniqueColumn(const AEQColumnName& in_name, AEColumnInfo& out_info) const
{
    const bool isQualified = !in_name.m_table.IsEmpty();
    // A catalog or schema without a table cannot pick out a relation, so the name is refused
    // before any relation is looked at.
    if (!isQualified && (!in_name.m_catalog.IsEmpty() || !in_name.m_schema.IsEmpty()))
    {
        AEThrowColumnError(SE_ERR_MULTI_PART_COL_NOT_BOUND, in_name);
    }
    const bool columnCaseSensitive =
        in_name.m_isColumnQuoted ? m_isQuotedIdentifierCaseSensitive : m_isIdentifierCaseSensitive;
    size_t matches = 0;
    // The loop does not stop at the first hit, because a second one must be noticed. Each hit
    // overwrites out_info, which is therefore meaningful only when exactly one relation matched.
    for (AENamedRelationalExpr* table : m_tables)
    {
        TOLVA_ASSERT(table);
        if (isQualified &&
            !table->MatchName(in_name.GetQualifier(), m_isIdentifierCaseSensitive, m_isQuotedIdentifierCaseSensitive))
        {
            continue;
        }
        tolva_uint16 column = 0;
        // A bare name missing here just moves on to the next relation. A qualified one fails at
        // once, so a relation of the same name in an outer scope is not tried in its place.
        if (table->FindColumn(in_name.m_column, column, columnCaseSensitive))
        {
            out_info.SetNamedRelationalExpr(table);
            out_info.SetColumnNumberInNamedRelationalExpr(column);
            ++matches;
        }
        else if (isQualified)
        {
            // The qualifier named this relation, which lacks the column.
            AEThrowColumnError(SE_ERR_MULTI_PART_COL_NOT_BOUND, in_name);
        }
    }
    if (matches > 1)
    {
        AEThrowColumnError(SE_ERR_NON_UNIQUE_COL_REF, in_name);
    }
    return 1 == matches;
}

AEColumnIterator::AEColumnIterator(Position in_first, Position in_last)
    : m_position(in_first), m_end(in_last), m_curColIndex(0)
{
    // An empty range is refused here, which is how asking for the columns of a scope without
    // relations ends in an exception.
    if (!(in_first < in_last))
    {
        SETHROW_INVALID_ARG("AEBuilder/AEColumnIterator");
    }
}

AEColumnInfo AEColumnIterator::Next()
{
    if (!HasNext())
    {
        SETHROW_INVALID_OPR("AEBuilder/AEColumnIterator", "Next");
    }
    AENamedRelationalExpr* namedExpr = *m_position;
    // Each relation visited needs at least one column, since the step to the next relation is
    // taken only after a column has been returned.
    TOLVA_ASSERT(m_curColIndex < namedExpr->GetColumnCount());
    AEColumnInfo info(namedExpr, m_curColIndex);
    ++m_curColIndex;
    // For relations of two and one columns the calls give column 0 and 1 of the first, then column
    // 0 of the second, after which m_position equals m_end.
    if (m_curColIndex >= namedExpr->GetColumnCount())
    {
        ++m_position;
        m_curColIndex = 0;
    }
    return info;
}

AEColumnIterator AEQueryScope::GetColumns() const
{
    const std::vector<AENamedRelationalExpr*>& tables = m_symbols.GetTables();
    // The iterator walks the scope's own table list, so the scope must outlive it and no table may
    // be added while it is in use.
    return AEColumnIterator(tables.begin(), tables.end());
}

AEColumnIterator AEQueryScope::GetColumns(const AEQTableName& in_qualifier) const
{
    const std::vector<AENamedRelationalExpr*>& tables = m_symbols.GetTables();
    std::vector<AENamedRelationalExpr*>::const_iterator match = tables.end();
    size_t matches = 0;
    // The scan continues after a hit so that a second relation answering to the same qualifier is
    // detected.
    for (std::vector<AENamedRelationalExpr*>::const_iterator it = tables.begin(); it != tables.end(); ++it)
    {
        if ((*it)->MatchName(in_qualifier, m_isIdentifierCaseSensitive, m_isQuotedIdentifierCaseSensitive))
        {
            match = it;
            ++matches;
        }
    }
    if (0 == matches)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_COL_PREFIX),
                                        std::vector<tolva_wstring>(1, AEUtils::GetQualifier(in_qualifier))));
    }
    if (matches > 1)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_SCOPE_RESOLUTION_UNIT, __LINE__)));
    }
    // Exactly one match is certain here, so match is not the end and match + 1 closes a range of
    // one relation.
    return AEColumnIterator(match, match + 1);
}

bool AEQueryScope::FindColumnHelper(const AEQColumnName& in_name, AEColumnInfo& out_info) const
{
    if (AE_QS_FROM == m_currentClause)
    {
        // While FROM is built only the join whose ON condition is being
        // built shows columns; a derived table sees none of its siblings.
        return (nullptr != m_currentJoinExpr) && FindJoinColumn(in_name, out_info);
    }
    return m_symbols.FindUniqueColumn(in_name, out_info);
}

bool AEQueryScope::FindJoinColumn(const AEQColumnName& in_name, AEColumnInfo& out_info) const
{
    TOLVA_ASSERT(m_currentJoinExpr);
    // This call settles the answer in out_info; the walk below only counts and can turn the answer
    // into an error, not change it.
    if (!m_currentJoinExpr->FindQColumn(in_name, m_isIdentifierCaseSensitive, m_isQuotedIdentifierCaseSensitive,
                                        out_info))
    {
        return false;
    }
    if (!in_name.m_table.IsEmpty())
    {
        return true;
    }
    // The join answers with its leftmost operand that has the column; a
    // bare name that another operand has too is ambiguous, as it is in
    // every other clause.
    std::vector<AERelationalExpr*> pending(1, m_currentJoinExpr);
    size_t matches = 0;
    // For (A JOIN B) JOIN C the root is replaced by its two operands, C is tested first, then A
    // JOIN B is opened into B and A. If A and C both have the column, matches reaches 2 and the
    // name is refused. An operand of another kind is not opened and counts once at most.
    while (!pending.empty())
    {
        AERelationalExpr* operand = pending.back();
        pending.pop_back();
        const AENodeType kind = operand->GetNodeType();
        if ((AE_NT_RX_JOIN == kind) || (AE_NT_RX_CROSSJOIN == kind))
        {
            pending.push_back(operand->GetChild(0)->GetAsRelationalExpr());
            pending.push_back(operand->GetChild(1)->GetAsRelationalExpr());
            continue;
        }
        // A separate result keeps the operands' answers from overwriting the one already in
        // out_info.
        AEColumnInfo ignored;
        if (operand->FindQColumn(in_name, m_isIdentifierCaseSensitive, m_isQuotedIdentifierCaseSensitive, ignored))
        {
            ++matches;
        }
    }
    if (matches > 1)
    {
        AEThrowColumnError(SE_ERR_NON_UNIQUE_COL_REF, in_name);
    }
    return true;
}

bool AEQueryScope::ShouldSearchParent() const
{
    // A scope building its own GROUP BY must find the name itself; this is tested first, so such a
    // scope reports the name as not found whatever its parent is building.
    if (m_parent.IsNull() || (AE_QS_GROUP_BY == m_currentClause))
    {
        return false;
    }
    if (AE_QS_GROUP_BY == m_parent->m_currentClause)
    {
        // A sub-query inside GROUP BY may not refer outwards.
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY)));
    }
    return true;
}

void AEQueryScope::ResolveColumn(const AEQColumnName& in_name, AEColumnInfo& out_info)
{
    AEQueryScope* scope = this;
    // The search moves outwards one scope at a time. When it fails it throws before any scope has
    // been marked correlated, and the error carries the name as written.
    while (!scope->FindColumnHelper(in_name, out_info))
    {
        if (!scope->ShouldSearchParent())
        {
            AEThrowColumnError(in_name.m_table.IsEmpty() ? SE_ERR_COLUMN_NOT_FOUND : SE_ERR_MULTI_PART_COL_NOT_BOUND,
                               in_name);
        }
        TOLVA_ASSERT(!scope->m_parent.IsNull());
        scope = scope->m_parent.Get();
    }
    TOLVA_ASSERT(out_info.GetNamedRelationalExpr());
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != out_info.GetColumnNumberInNamedRelationalExpr());
    out_info.SetQueryScopeResolved(scope);
    // The resolving scope itself is left unmarked. If a name used in the innermost of three scopes
    // is found in the outermost, the inner and middle ones become correlated; if it is found where
    // it is used, the loop does nothing.
    for (AEQueryScope* crossed = this; crossed != scope; crossed = crossed->m_parent.Get())
    {
        crossed->SetQueryCorrelated(true);
    }
    out_info.SetOuterRef(scope != this);
}
