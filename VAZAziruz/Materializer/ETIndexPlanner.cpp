// Index planning for one table leaf.
#include "VAZAziruz/Materializer/ETIndexPlanner.h"

#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DSI/DSIConnPropertyKey.h"
#include "Support/AttributeData.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/AEIndexUtilities.h"
#include "VAZAziruz/DSIExt/AEEqualityPredicate.h"
#include "VAZAziruz/DSIExt/AEInIndexablePredicate.h"
#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"
#include "VAZAziruz/DSIExt/AEPrefixPredicate.h"
#include "VAZAziruz/DSIExt/AERangePredicate.h"
#include "VAZAziruz/DSIExt/DSIExtColumnCondition.h"
#include "VAZAziruz/DSIExt/DSIExtColumnPrefixCondition.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtIndex.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/IIndexMetadataList.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/ETBookmarkSourceIntersection.h"
#include "VAZAziruz/ETree/ETBookmarkSourceUnion.h"
#include "VAZAziruz/ETree/ETCachedBookmarkSource.h"
#include "VAZAziruz/ETree/ETIndexBookmarkSource.h"
#include "VAZAziruz/ETree/ETSortedBookmarkSource.h"
#include "VAZAziruz/ETree/ETInSCG.h"
#include "VAZAziruz/ETree/ETRangeSCG.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"
#include "VAZAziruz/ETree/Relational/ETIndex.h"
#include "VAZAziruz/ETree/Relational/ETIndexedTable.h"
#include "VAZAziruz/ETree/Value/ETSeekConditionDataSource.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/IPushDownContainer.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The table column of an index key column, by name; none: SE_INVALID_COLUMN_NUMBER.
tolva_uint16 FindIndexOfColumn(IColumn& in_keyColumn, DSIExtResultSet& in_table)
{
    tolva_wstring key;
    in_keyColumn.GetName(key);
    IColumns& columns = *in_table.GetSelectColumns();
    for (tolva_uint16 c = 0; c < columns.GetColumnCount(); ++c)
    {
        tolva_wstring name;
        columns.GetColumn(c)->GetName(name);
        if (name == key)
        {
            return c;
        }
    }
    return SE_INVALID_COLUMN_NUMBER;
}

// Whether the value is a column of the table.
bool IsTableColumn(AEValueExpr& in_value, const AETable& in_table)
{
    return (AE_NT_VX_COLUMN == in_value.GetNodeType()) &&
           (static_cast<const AERelationalExpr*>(in_value.GetAsColumn()->GetNamedRelationalExpr()) ==
            static_cast<const AERelationalExpr*>(&in_table));
}

// A value known before the table is read: a literal, a parameter, or a
// column of a relation read already (an outer row), which is read again
// at each seek.
bool IsSeekValue(AEValueExpr& in_value, const AETable& in_table)
{
    switch (in_value.GetNodeType())
    {
    case AE_NT_VX_LITERAL:
    case AE_NT_VX_PARAMETER:
        return true;
    case AE_NT_VX_COLUMN:
    {
        if (IsTableColumn(in_value, in_table))
        {
            return false;
        }
        const AEColumn* column = in_value.GetAsColumn();
        if (nullptr != column->GetMaterializedRelationalExpr())
        {
            return true;
        }
        AENamedRelationalExpr* named = column->GetNamedRelationalExpr();
        return (nullptr != named) && (nullptr != named->GetMaterializedExpr());
    }
    default:
        return false;
    }
}

// The values of an IN list a seek looks for: NULL equals nothing.
std::vector<AEValueExpr*> InValues(const AEIndexablePredicate& in_predicate)
{
    std::vector<AEValueExpr*> values;
    for (AEValueExpr* value : in_predicate.GetAsInPredicate()->GetComparisonValues())
    {
        if (AE_NT_VX_NULL != value->GetNodeType())
        {
            values.push_back(value);
        }
    }
    return values;
}

// The values a seek with the predicate reads.
std::vector<AEValueExpr*> SeekValues(const AEIndexablePredicate& in_predicate)
{
    switch (in_predicate.GetPredicateType())
    {
    case INDEXABLE_EQUALITY:
        return {in_predicate.GetAsEqualityPredicate()->GetComparisonValue()};
    case INDEXABLE_RANGE:
    {
        std::vector<AEValueExpr*> values;
        const AERangePredicate& range = *in_predicate.GetAsRangePredicate();
        for (const RangePredicateEndpoint* end : {range.GetMinimum(), range.GetMaximum()})
        {
            if (nullptr != end)
            {
                values.push_back(end->m_value);
            }
        }
        return values;
    }
    case INDEXABLE_IN:
        return InValues(in_predicate);
    default:
        return {};
    }
}

// Whether a seek can read every value of the predicate before the table
// is read; an IN list needs one value that is not NULL.
bool IsSeekable(const AEIndexablePredicate& in_predicate, const AETable& in_table)
{
    const std::vector<AEValueExpr*> values = SeekValues(in_predicate);
    if ((INDEXABLE_IN == in_predicate.GetPredicateType()) && values.empty())
    {
        return false;
    }
    for (AEValueExpr* value : values)
    {
        if (!IsSeekValue(*value, in_table))
        {
            return false;
        }
    }
    return true;
}

// The seekable predicates of the conditions, owned by io_owned.
std::vector<const AEIndexablePredicate*> SeekablePredicates(AETable& in_table,
                                                              const std::vector<AEBooleanExpr*>& in_conditions,
                                                              AutoVector<AEIndexablePredicate>& io_owned)
{
    AutoVector<AEIndexablePredicate> extracted;
    AEIndexUtilities::ExtractIndexablePredicates(&in_table, in_conditions, extracted);
    std::vector<const AEIndexablePredicate*> seekable;
    for (const AEIndexablePredicate* predicate : extracted)
    {
        if (IsSeekable(*predicate, in_table))
        {
            seekable.push_back(predicate);
            continue;
        }
        if (INDEXABLE_RANGE != predicate->GetPredicateType())
        {
            continue;
        }
        // A range seeks with the end whose value is known, the other end
        // left to the engine.
        const AERangePredicate& range = *predicate->GetAsRangePredicate();
        const RangePredicateEndpoint* ends[2] = {range.GetMinimum(), range.GetMaximum()};
        for (const RangePredicateEndpoint*& end : ends)
        {
            end = ((nullptr != end) && IsSeekValue(*end->m_value, in_table)) ? end : nullptr;
        }
        if ((nullptr != ends[0]) || (nullptr != ends[1]))
        {
            io_owned.push_back(new AERangePredicate(predicate->GetIndexedColumn().first,
                                                    predicate->GetIndexedColumn().second, ends[0], ends[1]));
            seekable.push_back(io_owned.back());
        }
    }
    for (size_t i = 0; i < extracted.size(); ++i)
    {
        io_owned.push_back(extracted.Release(i));
    }
    return seekable;
}

// The operands of a tree of ORs, left to right.
void CollectDisjuncts(AEBooleanExpr* in_condition, std::vector<AEBooleanExpr*>& io_disjuncts)
{
    if (AE_NT_BX_OR != in_condition->GetNodeType())
    {
        io_disjuncts.push_back(in_condition);
        return;
    }
    AEOr& disjunction = *in_condition->GetAsOr();
    CollectDisjuncts(disjunction.GetLeftOperand(), io_disjuncts);
    CollectDisjuncts(disjunction.GetRightOperand(), io_disjuncts);
}

// What the table is offered: its filters, their seekable predicates and,
// for each OR all of whose operands are one seekable predicate, those.
struct OfferedFilters
{
    std::vector<IPushDownFilter*> m_offered;
    std::vector<AEBooleanExpr*> m_filters;
    std::vector<const AEIndexablePredicate*> m_conjuncts;
    std::vector<std::vector<const AEIndexablePredicate*>> m_disjunctions;
    std::vector<AEBooleanExpr*> m_disjunctionFilters;
    AutoVector<AEIndexablePredicate> m_owned;

    OfferedFilters(AETable& in_table, IPushDownContainer* in_container)
    {
        if (nullptr == in_container)
        {
            return;
        }
        for (IPushDownFilter* filter : in_container->GetFilters())
        {
            TOLVA_ASSERT_AS(filter, "curr");
            m_offered.push_back(filter);
            m_filters.push_back(filter->GetFilter());
        }
        m_conjuncts = SeekablePredicates(in_table, m_filters, m_owned);
        for (AEBooleanExpr* filter : m_filters)
        {
            if (AE_NT_BX_OR != filter->GetNodeType())
            {
                continue;
            }
            std::vector<AEBooleanExpr*> disjuncts;
            CollectDisjuncts(filter, disjuncts);
            std::vector<const AEIndexablePredicate*> operands;
            for (AEBooleanExpr* disjunct : disjuncts)
            {
                const std::vector<const AEIndexablePredicate*> found =
                    SeekablePredicates(in_table, std::vector<AEBooleanExpr*>(1, disjunct), m_owned);
                if (1 != found.size())
                {
                    operands.clear();
                    break;
                }
                operands.push_back(found.front());
            }
            if (!operands.empty())
            {
                m_disjunctions.push_back(operands);
                m_disjunctionFilters.push_back(filter);
            }
        }
    }
};

// How good a predicate is on the column that ends a seek (lower is better);
// the ones before it are sought by equality.
int LastColumnRank(const AEIndexablePredicate* in_predicate)
{
    if (nullptr == in_predicate)
    {
        return 9;
    }
    switch (in_predicate->GetPredicateType())
    {
    case INDEXABLE_IN:
        return 3;
    case INDEXABLE_PREFIX:
        return in_predicate->IsLessSelectiveThanParentBoolExprs() ? 5 : 4;
    case INDEXABLE_RANGE:
        return 6;
    case INDEXABLE_IS_NOT_NULL:
        return 7;
    default:
        return 8;
    }
}

// How one index would be sought: equality values (or NULL) for its first
// key columns, then optionally an IN list, a prefix, a range or NOT NULL on
// the next.
struct IndexPlan
{
    const IUseableIndexMetadata* m_index = nullptr;
    std::vector<const AEIndexablePredicate*> m_equalities;
    const AEIndexablePredicate* m_last = nullptr;
    // The index holds every column the statement reads.
    bool m_isCovering = false;
    // The index hands out bookmarks of table rows.
    bool m_hasBookmarks = false;

    // The predicates the seek uses.
    std::vector<const AEIndexablePredicate*> Predicates() const
    {
        std::vector<const AEIndexablePredicate*> used(m_equalities);
        if (nullptr != m_last)
        {
            used.push_back(m_last);
        }
        return used;
    }
    size_t Length() const { return m_equalities.size() + ((nullptr != m_last) ? 1 : 0); }
    // More equalities, then the better last column, then covering.
    bool IsBetterThan(const IndexPlan& in_other) const
    {
        if (m_equalities.size() != in_other.m_equalities.size())
        {
            return m_equalities.size() > in_other.m_equalities.size();
        }
        if (LastColumnRank(m_last) != LastColumnRank(in_other.m_last))
        {
            return LastColumnRank(m_last) < LastColumnRank(in_other.m_last);
        }
        return m_isCovering && !in_other.m_isCovering;
    }
};

// Whether every value of the predicate converts to the key column's type
// for a seek; a prefix needs a text key.
bool Usable(const AEIndexablePredicate& in_predicate, IColumn& in_keyColumn)
{
    if (INDEXABLE_PREFIX == in_predicate.GetPredicateType())
    {
        return in_keyColumn.GetMetadata()->IsAnyCharacterType();
    }
    for (AEValueExpr* value : SeekValues(in_predicate))
    {
        if (!AEIndexUtilities::IsSupportedConversionForIndexing(*value->GetMetadata(), *in_keyColumn.GetMetadata()))
        {
            return false;
        }
    }
    return true;
}

// The kinds the index takes on key column k: equality always, NULL as an
// equality where it seeks NULL, and the last-column conditions it supports.
std::set<IndexablePredicateType> AllowedKinds(const IUseableIndexMetadata& in_index, tolva_uint16 in_key)
{
    std::set<IndexablePredicateType> kinds = {INDEXABLE_EQUALITY};
    if (in_index.SupportsNullSeek(in_key))
    {
        kinds.insert(INDEXABLE_IS_NULL);
    }
    const bool notNull = in_index.SupportsConditionType(DSIEXT_CONDITION_NOT_NULL, in_key);
    if (notNull)
    {
        kinds.insert(INDEXABLE_IS_NOT_NULL);
    }
    // A range whose bounds fall outside the key's type seeks NOT NULL.
    if (notNull && in_index.SupportsConditionType(DSIEXT_CONDITION_RANGE, in_key))
    {
        kinds.insert(INDEXABLE_RANGE);
    }
    if (in_index.SupportsConditionType(DSIEXT_CONDITION_IN_SET, in_key))
    {
        kinds.insert(INDEXABLE_IN);
    }
    if (in_index.SupportsConditionType(DSIEXT_CONDITION_PREFIX, in_key))
    {
        kinds.insert(INDEXABLE_PREFIX);
    }
    return kinds;
}

IndexPlan PlanFor(const IUseableIndexMetadata& in_index, DSIExtResultSet& in_table,
                  const std::vector<const AEIndexablePredicate*>& in_predicates)
{
    IndexPlan plan;
    plan.m_index = &in_index;
    const AutoVector<DSIExtIndexColumn>& keys = in_index.GetIndexColumns();
    for (tolva_uint16 k = 0; k < keys.size(); ++k)
    {
        const tolva_uint16 column = FindIndexOfColumn(*keys[k], in_table);
        if (SE_INVALID_COLUMN_NUMBER == column)
        {
            break;
        }
        const std::set<IndexablePredicateType> allowed = AllowedKinds(in_index, k);
        // Equality, then NULL, then the best last-column predicate; the
        // first of equal ones.
        const AEIndexablePredicate* best = nullptr;
        int bestRank = 0;
        for (const AEIndexablePredicate* predicate : in_predicates)
        {
            if ((predicate->GetIndexedColumn().second != column) || (0 == allowed.count(predicate->GetPredicateType())) ||
                !Usable(*predicate, *keys[k]))
            {
                continue;
            }
            const int rank = (INDEXABLE_EQUALITY == predicate->GetPredicateType())
                                 ? 1
                                 : ((INDEXABLE_IS_NULL == predicate->GetPredicateType()) ? 2 : LastColumnRank(predicate));
            if ((nullptr == best) || (rank < bestRank))
            {
                best = predicate;
                bestRank = rank;
            }
        }
        if (nullptr == best)
        {
            break;
        }
        if (bestRank <= 2)
        {
            plan.m_equalities.push_back(best);
            continue;
        }
        plan.m_last = best;
        break;
    }
    // An index that cannot seek on part of its key needs every key column.
    if (!in_index.SupportsPartialKeySeek() && ((plan.m_equalities.size() != keys.size()) || (nullptr != plan.m_last)))
    {
        plan.m_equalities.clear();
        plan.m_last = nullptr;
    }
    // Every column of the table: which ones a statement reads is settled
    // after the plan.
    const std::set<tolva_uint16> included = in_index.GetIncludedColumns();
    plan.m_isCovering = true;
    for (tolva_uint16 c = 0; c < in_table.GetSelectColumns()->GetColumnCount(); ++c)
    {
        plan.m_isCovering = plan.m_isCovering && (0 != included.count(c));
    }
    return plan;
}

// How far the index stays usable on a table the statement writes; not at
// all (0) by default. A table only read: no restriction.
IUseableIndexMetadata::DMLSupport TableIndexDMLSupport(const AETable& in_table, const IUseableIndexMetadata& in_index)
{
    if (in_table.IsUpdate())
    {
        return in_index.GetUpdateSupport();
    }
    if (in_table.IsUpsert())
    {
        return in_index.GetUpsertSupport() & ~static_cast<IUseableIndexMetadata::DMLSupport>(1);
    }
    if (in_table.IsDelete())
    {
        return in_index.GetDeleteSupport();
    }
    return ~static_cast<IUseableIndexMetadata::DMLSupport>(0);
}

ETSeekConditionDataSource* DataSourceFor(ETMaterializer& in_materializer, AETable& in_table, AEValueExpr* in_value,
                                         IColumn& in_keyColumn)
{
    AEValueExpr* value = in_value;
    AutoPtr<ETSeekConditionDataSource> source(new ETConvertingSeekConditionDataSource(
        in_materializer.MaterializeValueExpr(value), value->GetMetadata(), value->GetColumnSize(),
        in_keyColumn.GetMetadata(), in_materializer.GetExecutorContext()->GetWarningListener(), false,
        in_materializer.GetConnection()));
    // A value of an outer row is read again at every seek.
    std::set<AERelationalExpr*> relations;
    std::set<AEParameter*> parameters;
    ETCacheInvalidationListener::ExtractDependencies(value, &in_table, relations, parameters);
    source->SetReadsRows(!relations.empty());
    source->RegisterDependencies(value, &in_table);
    return source.Detach();
}

// Null for a plan that seeks nothing: the whole index is read.
AutoPtr<ETSeekConditionGenerator> GeneratorFor(ETMaterializer& in_materializer, AETable& in_table,
                                               const IndexPlan& in_plan)
{
    if (0 == in_plan.Length())
    {
        return AutoPtr<ETSeekConditionGenerator>();
    }
    const IUseableIndexMetadata& index = *in_plan.m_index;
    const AutoVector<DSIExtIndexColumn>& keys = index.GetIndexColumns();
    // IS NULL seeks the key column's NULL: a position without a value.
    AutoVector<ETSeekConditionDataSource> prefix;
    for (size_t k = 0; k < in_plan.m_equalities.size(); ++k)
    {
        const AEIndexablePredicate& equality = *in_plan.m_equalities[k];
        prefix.push_back((INDEXABLE_IS_NULL == equality.GetPredicateType())
                             ? nullptr
                             : DataSourceFor(in_materializer, in_table,
                                             equality.GetAsEqualityPredicate()->GetComparisonValue(), *keys[k]));
    }
    const AEIndexablePredicate* last = in_plan.m_last;
    if (nullptr == last)
    {
        return AutoPtr<ETSeekConditionGenerator>(
            new ETSeekConditionGenerator(index, prefix, AutoPtr<DSIExtColumnCondition>()));
    }
    IColumn& lastColumn = *keys[in_plan.m_equalities.size()];
    switch (last->GetPredicateType())
    {
    case INDEXABLE_IN:
    {
        AutoVector<ETSeekConditionDataSource> values;
        for (AEValueExpr* value : InValues(*last))
        {
            values.push_back(DataSourceFor(in_materializer, in_table, value, lastColumn));
        }
        DSIExtCustomBehaviorProvider* provider =
            in_materializer.GetExecutorContext()->GetDataEngineContext()->GetCustomBehaviorProvider();
        return AutoPtr<ETSeekConditionGenerator>(
            new ETInSCG(index, prefix, in_plan.m_equalities.size(), values, provider));
    }
    case INDEXABLE_PREFIX:
        return AutoPtr<ETSeekConditionGenerator>(new ETSeekConditionGenerator(
            index, prefix,
            AutoPtr<DSIExtColumnCondition>(new DSIExtColumnPrefixCondition(last->GetAsPrefixPredicate()->GetPrefix()))));
    case INDEXABLE_IS_NOT_NULL:
        return AutoPtr<ETSeekConditionGenerator>(new ETSeekConditionGenerator(
            index, prefix, AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL))));
    case INDEXABLE_RANGE:
        break;
    default:
        TOLVA_ABORT("an equality after the last seek column");
    }
    const AERangePredicate& range = *last->GetAsRangePredicate();
    AutoPtr<ETSeekConditionDataSource> lower;
    AutoPtr<ETSeekConditionDataSource> upper;
    DSIExtRangeEndpointType lowerType = DSIEXT_ENDPOINT_UNBOUNDED;
    DSIExtRangeEndpointType upperType = DSIEXT_ENDPOINT_UNBOUNDED;
    if (nullptr != range.GetMinimum())
    {
        lower = DataSourceFor(in_materializer, in_table, range.GetMinimum()->m_value, lastColumn);
        lowerType = range.GetMinimum()->m_isInclusive ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
    }
    if (nullptr != range.GetMaximum())
    {
        upper = DataSourceFor(in_materializer, in_table, range.GetMaximum()->m_value, lastColumn);
        upperType = range.GetMaximum()->m_isInclusive ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
    }
    return AutoPtr<ETSeekConditionGenerator>(new ETRangeSCG(index, prefix, lowerType, lower, upperType, upper));
}

// The conditions a seek with the plan guarantees for every entry it
// finds: those of its predicates that stand for them whole. Text keys
// compare by the data store's rules, not the engine's collation: their
// comparisons stay with the engine; NULL tests hold whatever the rules.
std::set<AEBooleanExpr*> GuaranteedBy(const IndexPlan& in_plan)
{
    std::set<AEBooleanExpr*> guaranteed;
    const std::vector<const AEIndexablePredicate*> used = in_plan.Predicates();
    const AutoVector<DSIExtIndexColumn>& keys = in_plan.m_index->GetIndexColumns();
    for (size_t k = 0; k < used.size(); ++k)
    {
        const IndexablePredicateType kind = used[k]->GetPredicateType();
        const bool testsNull = (INDEXABLE_IS_NULL == kind) || (INDEXABLE_IS_NOT_NULL == kind);
        if (used[k]->IsLessSelectiveThanParentBoolExprs() ||
            (!testsNull && keys[k]->GetMetadata()->IsAnyCharacterType()))
        {
            continue;
        }
        guaranteed.insert(used[k]->GetParentBooleanExprs().begin(), used[k]->GetParentBooleanExprs().end());
    }
    return guaranteed;
}

// Whether an offered filter can be decided on the index entries alone: it
// reads at least one column of the table, every one of them held by the
// index, and nothing else (no other relation, no proxy column).
bool IsScreeningFilter(AEBooleanExpr* in_filter, const AETable& in_table, const std::set<tolva_uint16>& in_included)
{
    bool readsTable = false;
    AETreeWalker walker(in_filter);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr() || (AE_NT_VX_PROXYCOLUMN == node->GetNodeType()))
        {
            return false;
        }
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEValueExpr* value = static_cast<AEValueExpr*>(node);
        if (!IsTableColumn(*value, in_table) || (0 == in_included.count(value->GetAsColumn()->GetColumnNum())))
        {
            return false;
        }
        readsTable = true;
    }
    return readsTable;
}

// The screening predicate over the index scan: a copy of each filter with
// the table's columns read from the scan's entries, ANDed. Null when no
// filter qualifies.
AutoPtr<ETScreeningPredicate> ScreeningFor(ETMaterializer& in_materializer, AETable& in_table, ETIndex& io_scan,
                                           const std::vector<AEBooleanExpr*>& in_filters)
{
    AEStatement* statement = in_materializer.GetExecutorContext()->GetCurrentlyMaterializingStatement();
    if (in_filters.empty() || (nullptr == statement))
    {
        return AutoPtr<ETScreeningPredicate>();
    }
    AutoPtr<ETBooleanExpr> condition;
    for (AEBooleanExpr* filter : in_filters)
    {
        AutoPtr<AEBooleanExpr> copy = ETMaterializerUtils::CloneBooleanExpr(filter);
        AETreeWalker walker(copy.Get());
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                AEColumn& column = *static_cast<AEValueExpr*>(node)->GetAsColumn();
                const tolva_uint16 number = column.GetColumnNum();
                column.SetMaterializedRelationalExpr(&io_scan);
                column.SetColumnNum(number);
            }
        }
        AutoPtr<ETBooleanExpr> screening = in_materializer.MaterializeBooleanExpr(copy.Get());
        statement->CacheBooleanExpr(copy);
        condition = condition.IsNull() ? screening : AutoPtr<ETBooleanExpr>(new ETAnd(condition, screening));
    }
    return AutoPtr<ETScreeningPredicate>(new ETScreeningPredicate(condition));
}

// Whether the statement changes a key column of the index while it reads
// the table through it and the index asks that its bookmarks be read
// out before: then they are cached first.
bool MustCacheBookmarks(const AETable& in_table, const IUseableIndexMetadata& in_index)
{
    const bool writes = in_table.IsUpdate() || in_table.IsUpsert() || in_table.IsDelete();
    if (!writes || (0 == (TableIndexDMLSupport(in_table, in_index) & 2)) || !in_index.RequireBookmarkCaching())
    {
        return false;
    }
    DSIExtResultSet& table = *in_table.GetTable();
    const std::set<tolva_uint16>& updated = in_table.GetUpdatedColumnIndexes();
    for (DSIExtIndexColumn* key : in_index.GetIndexColumns())
    {
        if (0 != updated.count(FindIndexOfColumn(*key, table)))
        {
            return true;
        }
    }
    return false;
}

// Reads the index table's rows through bookmarks: a new index scan, its
// bookmark stream screened by the filters the index can decide (those the
// seek does not use already), cached when the statement changes the
// index's key columns as it reads. io_guaranteed gains what every bookmark
// the stream gives satisfies.
AutoPtr<ETBookmarkSource> BookmarkSourceFor(ETMaterializer& in_materializer, AETable& in_table,
                                            const IndexPlan& in_plan, const std::vector<AEBooleanExpr*>& in_filters,
                                            bool in_compress, std::set<AEBooleanExpr*>* io_guaranteed)
{
    SharedPtr<DSIExtResultSet> table = in_table.GetTable();
    const IUseableIndexMetadata& index = *in_plan.m_index;
    AutoPtr<ETSeekConditionGenerator> generator = GeneratorFor(in_materializer, in_table, in_plan);
    AutoPtr<DSIExtIndex> opened = table->OpenIndex(&index, index.IsBookmarkOrdered(), true);
    AutoPtr<ETIndex> scan(new ETIndex(table, opened, generator, false));

    std::set<const AEBooleanExpr*> sought;
    for (const AEIndexablePredicate* predicate : in_plan.Predicates())
    {
        sought.insert(predicate->GetParentBooleanExprs().begin(), predicate->GetParentBooleanExprs().end());
    }
    const std::set<tolva_uint16> included = index.GetIncludedColumns();
    std::vector<AEBooleanExpr*> screening;
    for (AEBooleanExpr* filter : in_filters)
    {
        if ((0 == sought.count(filter)) && IsScreeningFilter(filter, in_table, included))
        {
            screening.push_back(filter);
        }
    }
    AutoPtr<ETScreeningPredicate> predicate = ScreeningFor(in_materializer, in_table, *scan, screening);
    if (nullptr != io_guaranteed)
    {
        const std::set<AEBooleanExpr*> seek = GuaranteedBy(in_plan);
        io_guaranteed->insert(seek.begin(), seek.end());
        // The engine decides the screening filters itself, on the entries.
        if (!predicate.IsNull())
        {
            io_guaranteed->insert(screening.begin(), screening.end());
        }
    }
    AutoPtr<ETBookmarkSource> source(new ETIndexBookmarkSource(scan, predicate, false));
    if (MustCacheBookmarks(in_table, index))
    {
        return AutoPtr<ETBookmarkSource>(
            new ETCachedBookmarkSource(*in_materializer.GetExecutorContext(), source, in_compress));
    }
    return source;
}

// Candidate indexes for a set of predicates, best first; with
// in_wholeIndex also an index that seeks nothing but holds every column.
std::vector<IndexPlan> CandidatesFor(AETable& in_table, const std::vector<const AEIndexablePredicate*>& in_predicates,
                                     bool in_wholeIndex)
{
    std::vector<IndexPlan> candidates;
    SharedPtr<DSIExtResultSet> table = in_table.GetTable();
    const IIndexMetadataList& indexes = table->GetIndexes();
    for (size_t i = 0; i < indexes.GetIndexCount(); ++i)
    {
        const IIndexMetadata* metadata = indexes.GetIndexMetadata(i);
        if ((nullptr == metadata) || !metadata->IsUseable())
        {
            continue;
        }
        const IUseableIndexMetadata* index = metadata->GetAsUseableIndexMetadata();
        if ((nullptr == index) || (0 == TableIndexDMLSupport(in_table, *index)))
        {
            continue;
        }
        IndexPlan plan = PlanFor(*index, *table, in_predicates);
        plan.m_hasBookmarks = index->SupportsTableBookmarks() && (0 != table->GetBookmarkSize());
        // An index lacking columns serves only through table bookmarks.
        const bool seeks = (0 != plan.Length()) && (plan.m_isCovering || plan.m_hasBookmarks);
        if (seeks || (in_wholeIndex && plan.m_isCovering))
        {
            candidates.push_back(plan);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const IndexPlan& in_left, const IndexPlan& in_right) { return in_left.IsBetterThan(in_right); });
    return candidates;
}

// Whether the plan seeks with a predicate none of the used ones is.
bool AddsPredicate(const IndexPlan& in_plan, const std::set<const AEIndexablePredicate*>& in_used)
{
    for (const AEIndexablePredicate* predicate : in_plan.Predicates())
    {
        if (0 == in_used.count(predicate))
        {
            return true;
        }
    }
    return false;
}

// The union of the bookmark streams of every operand of an OR, each sought
// on its best bookmark-giving index; null when one operand has none. The OR
// itself stays with the engine.
AutoPtr<ETBookmarkSource> UnionFor(ETMaterializer& in_materializer, AETable& in_table,
                                   const std::vector<const AEIndexablePredicate*>& in_operands,
                                   AEBooleanExpr* in_disjunction, const std::vector<AEBooleanExpr*>& in_filters,
                                   bool in_compress)
{
    std::vector<IndexPlan> plans;
    for (const AEIndexablePredicate* operand : in_operands)
    {
        bool found = false;
        for (const IndexPlan& candidate : CandidatesFor(in_table, {operand}, false))
        {
            if (candidate.m_hasBookmarks && (0 != candidate.Length()))
            {
                plans.push_back(candidate);
                found = true;
                break;
            }
        }
        if (!found)
        {
            return AutoPtr<ETBookmarkSource>();
        }
    }
    // Every row an operand's seek finds passes the OR: it screens nothing.
    std::vector<AEBooleanExpr*> screening;
    std::copy_if(in_filters.begin(), in_filters.end(), std::back_inserter(screening),
                 [&](AEBooleanExpr* in_filter) { return in_filter != in_disjunction; });
    AutoPtr<ETBookmarkSource> united;
    for (const IndexPlan& plan : plans)
    {
        AutoPtr<ETBookmarkSource> source =
            BookmarkSourceFor(in_materializer, in_table, plan, screening, in_compress, nullptr);
        united = united.IsNull() ? source
                                 : AutoPtr<ETBookmarkSource>(new ETBookmarkSourceUnion(
                                       united, source, *in_materializer.GetExecutorContext(), in_compress));
    }
    return united;
}

// Marks the offered filters the leaf guarantees as taken, so that the
// operators above do not evaluate them again, and tells the container the
// relations outside the table they read (an outer row).
void MarkTaken(AETable& in_table, IPushDownContainer* in_container, const OfferedFilters& in_offered,
               const std::set<AEBooleanExpr*>& in_guaranteed)
{
    for (size_t f = 0; f < in_offered.m_filters.size(); ++f)
    {
        AEBooleanExpr* filter = in_offered.m_filters[f];
        if (0 == in_guaranteed.count(filter))
        {
            continue;
        }
        in_offered.m_offered[f]->SetIsPushedDown();
        std::set<AERelationalExpr*> relations;
        std::set<AEParameter*> parameters;
        ETCacheInvalidationListener::ExtractDependencies(filter, &in_table, relations, parameters);
        in_container->AddSubtreeDependencies(relations);
    }
}

} // namespace

AutoPtr<ETRelationalExpr> ETIndexPlanner::Plan(ETMaterializer& in_materializer, AETable& in_table,
                                               IPushDownContainer* in_container)
{
    DSIExtDataEngineContext& engine = *in_materializer.GetExecutorContext()->GetDataEngineContext();
    // Covering: an index holding every column may be read whole, without a seek.
    const bool wholeIndex = DSIExtIsPropertySet(engine.GetProperty(DSIEXT_DATAENGINE_PROP_TABLE_PUSHDOWN_OPTION));
    const OfferedFilters offered(in_table, in_container);
    if (offered.m_conjuncts.empty() && offered.m_disjunctions.empty() && !wholeIndex)
    {
        return AutoPtr<ETRelationalExpr>();
    }
    SharedPtr<DSIExtResultSet> table = in_table.GetTable();
    const bool isOuterJoinSide = in_table.IsOuterJoinExpr();
    const AttributeData* compressProperty = engine.GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS);
    const bool compress = (nullptr != compressProperty) && (0 != compressProperty->GetUInt16Value());
    const bool hasBookmarks = 0 != table->GetBookmarkSize();
    const bool isWritten = in_table.IsUpdate() || in_table.IsUpsert() || in_table.IsDelete();

    const std::vector<IndexPlan> candidates = CandidatesFor(in_table, offered.m_conjuncts, wholeIndex);
    const auto direct = [&](const IndexPlan& in_plan) {
        AutoPtr<ETSeekConditionGenerator> generator = GeneratorFor(in_materializer, in_table, in_plan);
        AutoPtr<DSIExtIndex> opened = table->OpenIndex(in_plan.m_index, false, false);
        MarkTaken(in_table, in_container, offered, GuaranteedBy(in_plan));
        return AutoPtr<ETRelationalExpr>(new ETIndex(table, opened, generator, isOuterJoinSide));
    };
    // Read when nothing narrows the rows through bookmarks: the first index
    // that holds every column, sought or read whole.
    const auto firstCovering = [&]() {
        for (const IndexPlan& candidate : candidates)
        {
            if (candidate.m_isCovering && !MustCacheBookmarks(in_table, *candidate.m_index))
            {
                return direct(candidate);
            }
        }
        return AutoPtr<ETRelationalExpr>();
    };
    // The best index alone, read directly when it holds every column and
    // no other index narrows the rows further.
    if (!candidates.empty() && candidates.front().m_isCovering &&
        (!hasBookmarks || offered.m_disjunctions.empty()))
    {
        const IndexPlan& best = candidates.front();
        std::set<const AEIndexablePredicate*> used;
        for (const AEIndexablePredicate* predicate : best.Predicates())
        {
            used.insert(predicate);
        }
        bool narrowed = false;
        for (size_t c = 1; c < candidates.size(); ++c)
        {
            narrowed = narrowed || (candidates[c].m_hasBookmarks && (0 != candidates[c].Length()) &&
                                    AddsPredicate(candidates[c], used));
        }
        if ((!narrowed || !best.m_hasBookmarks) && !MustCacheBookmarks(in_table, *best.m_index))
        {
            return direct(best);
        }
    }
    if (!hasBookmarks)
    {
        return firstCovering();
    }
    // Every index that seeks with a predicate not used yet gives a stream;
    // the streams of the ANDed filters are intersected, each OR's operands
    // united.
    AutoPtr<ETBookmarkSource> source;
    std::set<const AEIndexablePredicate*> used;
    std::set<AEBooleanExpr*> guaranteed;
    for (const IndexPlan& candidate : candidates)
    {
        if (!candidate.m_hasBookmarks || (0 == candidate.Length()) || !AddsPredicate(candidate, used))
        {
            continue;
        }
        // A second index on a table the statement writes must stay valid
        // while the rows change.
        if (!source.IsNull() && isWritten && (0 == (TableIndexDMLSupport(in_table, *candidate.m_index) & 2)))
        {
            continue;
        }
        for (const AEIndexablePredicate* predicate : candidate.Predicates())
        {
            used.insert(predicate);
        }
        AutoPtr<ETBookmarkSource> next =
            BookmarkSourceFor(in_materializer, in_table, candidate, offered.m_filters, compress, &guaranteed);
        source = source.IsNull() ? next
                                 : AutoPtr<ETBookmarkSource>(new ETBookmarkSourceIntersection(
                                       next, source, *in_materializer.GetExecutorContext(), compress));
    }
    for (size_t d = 0; d < offered.m_disjunctions.size(); ++d)
    {
        AutoPtr<ETBookmarkSource> united = UnionFor(in_materializer, in_table, offered.m_disjunctions[d],
                                                    offered.m_disjunctionFilters[d], offered.m_filters, compress);
        if (united.IsNull())
        {
            continue;
        }
        source = source.IsNull() ? united
                                 : AutoPtr<ETBookmarkSource>(new ETBookmarkSourceIntersection(
                                       united, source, *in_materializer.GetExecutorContext(), compress));
    }
    if (source.IsNull())
    {
        return firstCovering();
    }
    MarkTaken(in_table, in_container, offered, guaranteed);
    return AutoPtr<ETRelationalExpr>(new ETIndexedTable(table, source, isOuterJoinSide));
}
