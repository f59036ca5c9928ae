// What one query specification collects while it is built.
#include "VAZAziruz/AEBuilder/AEQuerySpecInfo.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_QUERY_SPEC_INFO_UNIT[] = "AEBuilder/AEQuerySpecInfo";

// Serves the assertion in AddAggrFunctionIfNotFound. An aggregate node kind added to the tree has
// to be listed here too, or registering one trips that assertion.
bool AEIsAggregateKind(AENodeType in_kind)
{
    return (AE_NT_VX_AGGR_FN == in_kind) || (AE_NT_VX_COUNTSTAR == in_kind) || (AE_NT_VX_CUSTOM_AGGR_FN == in_kind);
}

} // namespace

// Starts with an empty list, not a null one, because a null list means "already handed over" to
// the other methods. AE_QS_GROUP_BY as the last clause is the state in which AddGroupingExpr still
// accepts expressions.
AEQuerySpecInfo::AEQuerySpecInfo()
    : m_aggrList(new AEValueList()),
      m_lastAggrClause(AE_QS_GROUP_BY),
      m_numGroupingExprs(0),
      m_selectItemCount(0),
      m_hasDistinct(false),
      m_hasOrderBy(false),
      m_isProjectionNeeded(false)
{
}

AEQuerySpecInfo::~AEQuerySpecInfo()
{
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_aggrList);
}

AutoPtr<AEValueList> AEQuerySpecInfo::TakeAggrList()
{
    if (m_aggrList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_QUERY_SPEC_INFO_UNIT, "TakeAggrList");
    }
    // Detach leaves the member null, and that is what later calls test. Append and HasAggregation
    // then throw, while the counts and flags stay readable, so HasGroupBy still answers after the
    // list is gone.
    AutoPtr<AEValueList> list(m_aggrList.Detach());
    return list;
}

bool AEQuerySpecInfo::HasAggregation() const
{
    if (m_aggrList.IsNull())
    {
        AETHROW_INVALID_AET(AE_QUERY_SPEC_INFO_UNIT);
    }
    return 0 != m_aggrList->GetChildCount();
}

void AEQuerySpecInfo::SetHasDistinct(bool in_hasDistinct)
{
    // The assertion tests the stored value, not the argument: once true has been stored, a further
    // call trips it, whereas a call with false changes nothing. SetHasOrderBy follows the same
    // rule.
    TOLVA_ASSERT(!m_hasDistinct);
    m_hasDistinct = in_hasDistinct;
}

void AEQuerySpecInfo::SetHasOrderBy(bool in_hasOrderBy)
{
    TOLVA_ASSERT(!m_hasOrderBy);
    m_hasOrderBy = in_hasOrderBy;
}

bool AEQuerySpecInfo::FindInAggrList(AEValueExpr* in_expr, size_t in_start, size_t in_end,
                                     tolva_uint16& out_position, SharedPtr<AEValueExpr>& out_registered) const
{
    TOLVA_ASSERT(in_expr);
    if (m_aggrList.IsNull())
    {
        AETHROW_INVALID_AET(AE_QUERY_SPEC_INFO_UNIT);
    }
    TOLVA_ASSERT(in_end <= m_aggrList->GetChildCount());
    // A linear scan by equivalence, not by pointer, so the same expression built twice from
    // different parse nodes can be found. Narrowing the index to 16 bits loses nothing, since
    // Append asserts that each position fits a column number.
    for (size_t i = in_start; i < in_end; ++i)
    {
        AEValueExpr* registered = m_aggrList->GetNode(i);
        if (registered->IsEquivalent(in_expr))
        {
            out_position = static_cast<tolva_uint16>(i);
            out_registered = SharedPtr<AEValueExpr>(registered);
            return true;
        }
    }
    return false;
}

bool AEQuerySpecInfo::FindAggrFunction(AEValueExpr* in_expr, tolva_uint16& out_position,
                                       SharedPtr<AEValueExpr>& out_registered) const
{
    // Aggregates occupy the positions from m_numGroupingExprs to the end. With 2 grouping
    // expressions and 3 aggregates the search covers positions 2 to 4. A list that was taken
    // counts as size 0, so this lookup answers false where FindInAggrList would throw.
    const size_t size = m_aggrList.IsNull() ? 0 : m_aggrList->GetChildCount();
    if (size <= m_numGroupingExprs)
    {
        return false;
    }
    return FindInAggrList(in_expr, m_numGroupingExprs, size, out_position, out_registered);
}

bool AEQuerySpecInfo::FindGroupingExpr(AEValueExpr* in_expr, tolva_uint16& out_position,
                                       SharedPtr<AEValueExpr>& out_registered) const
{
    if (0 == m_numGroupingExprs)
    {
        return false;
    }
    // Grouping expressions are the prefix [0, m_numGroupingExprs), so an equivalent aggregate
    // further on is not considered.
    return FindInAggrList(in_expr, 0, m_numGroupingExprs, out_position, out_registered);
}

tolva_uint16 AEQuerySpecInfo::Append(SharedPtr<AEValueExpr> in_expr)
{
    if (m_aggrList.IsNull())
    {
        AETHROW_INVALID_AET(AE_QUERY_SPEC_INFO_UNIT);
    }
    // The count before the insertion is the 0-based position the new expression gets.
    const size_t position = m_aggrList->GetChildCount();
    TOLVA_ASSERT(position <= SE_MAX_COLUMN_NUMBER);
    m_aggrList->AddNode(in_expr);
    return static_cast<tolva_uint16>(position);
}

tolva_uint16 AEQuerySpecInfo::AddAggrFunctionIfNotFound(SharedPtr<AEValueExpr> in_function, AEQSClauseType in_clause,
                                                        SharedPtr<AEValueExpr>& out_registered)
{
    TOLVA_ASSERT(!in_function.IsNull());
    TOLVA_ASSERT(AEIsAggregateKind(in_function->GetNodeType()));
    // The comparison relies on the numeric order of the AEQSClauseType values. After a select-list
    // aggregate, another select-list one passes but a HAVING one throws. GROUP BY needs its own
    // test because it equals the initial m_lastAggrClause and would pass the first.
    if ((in_clause < m_lastAggrClause) || (AE_QS_GROUP_BY == in_clause))
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_QUERY_SPEC_INFO_UNIT, __LINE__)));
    }
    tolva_uint16 position = 0;
    if (!FindAggrFunction(in_function.Get(), position, out_registered))
    {
        // Reached only for an aggregate with no registered equivalent. An ORDER BY aggregate that
        // repeats one from the select list therefore reuses that position and does not ask for a
        // projection.
        switch (in_clause)
        {
        case AE_QS_ORDER_BY:
            // An ORDER BY aggregate needs a column of its own.
            SetProjectionNeeded();
            break;
        case AE_QS_HAVING:
        case AE_QS_PIVOT:
        case AE_QS_SELECT_LIST:
            break;
        default:
            SETHROW_INVALID_ARG(AE_QUERY_SPEC_INFO_UNIT);
        }
        position = Append(in_function);
        out_registered = in_function;
    }
    // Moved forward even when an existing aggregate was reused, so the clause order holds for
    // repeated aggregates as well. From here on AddGroupingExpr throws.
    m_lastAggrClause = in_clause;
    return position;
}

tolva_uint16 AEQuerySpecInfo::AddGroupingExpr(SharedPtr<AEValueExpr> in_expr)
{
    TOLVA_ASSERT(!in_expr.IsNull());
    // Keeps the grouping expressions a contiguous prefix, on which both range lookups depend. No
    // equivalent is searched for here: a caller that wants each expression once has to ask
    // FindGroupingExpr first.
    if (AE_QS_GROUP_BY != m_lastAggrClause)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_QUERY_SPEC_INFO_UNIT, __LINE__)));
    }
    const tolva_uint16 position = Append(in_expr);
    // Counted only after Append has succeeded, so an exception there leaves the boundary between
    // the two ranges where it was.
    ++m_numGroupingExprs;
    return position;
}

void AEQuerySpecInfo::ClearAggrList()
{
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_aggrList);
    m_aggrList = AutoPtr<AEValueList>(new AEValueList());
    m_lastAggrClause = AE_QS_GROUP_BY;
    m_numGroupingExprs = 0;
}

void AEQuerySpecInfo::MoveFrom(AEQuerySpecInfo& io_other)
{
    // The current list is dropped before the other one is detached, so io_other must be a
    // different object. It keeps its own counts and flags but no list, and registering anything in
    // it afterwards throws.
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_aggrList);
    m_aggrList = AutoPtr<AEValueList>(io_other.m_aggrList.Detach());
    m_lastAggrClause = io_other.m_lastAggrClause;
    m_numGroupingExprs = io_other.m_numGroupingExprs;
    m_selectItemCount = io_other.m_selectItemCount;
    m_hasDistinct = io_other.m_hasDistinct;
    m_hasOrderBy = io_other.m_hasOrderBy;
    m_isProjectionNeeded = io_other.m_isProjectionNeeded;
}
