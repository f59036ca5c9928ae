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
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/AEIndexUtilities.h"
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
#include "VAZAziruz/Materializer/ETIndexSeekPredicates.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/IPushDownContainer.h"

#include <algorithm>
#include <iterator>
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

// How one index would be sought: equality values for its first key
// columns, then optionally a range on the next.
struct IndexPlan
{
    const IUseableIndexMetadata* m_index = nullptr;
    std::vector<const ETSeekPredicate*> m_equalities;
    const ETSeekPredicate* m_lower = nullptr;
    const ETSeekPredicate* m_upper = nullptr;
    const ETSeekPredicate* m_in = nullptr;
    bool m_isCovering = false;
    // The index hands out bookmarks of table rows.
    bool m_hasBookmarks = false;

    // The predicates the seek uses.
    std::vector<const ETSeekPredicate*> Predicates() const
    {
        std::vector<const ETSeekPredicate*> used(m_equalities);
        for (const ETSeekPredicate* last : {m_in, m_lower, m_upper})
        {
            if (nullptr != last)
            {
                used.push_back(last);
            }
        }
        return used;
    }
    bool HasRange() const { return (nullptr != m_lower) || (nullptr != m_upper); }
    bool HasLastColumn() const { return HasRange() || (nullptr != m_in); }
    size_t Length() const { return m_equalities.size() + (HasLastColumn() ? 1 : 0); }
    // More equalities, then an IN list, then a range, then covering.
    bool IsBetterThan(const IndexPlan& in_other) const
    {
        if (m_equalities.size() != in_other.m_equalities.size())
        {
            return m_equalities.size() > in_other.m_equalities.size();
        }
        if ((nullptr != m_in) != (nullptr != in_other.m_in))
        {
            return nullptr != m_in;
        }
        if (HasRange() != in_other.HasRange())
        {
            return HasRange();
        }
        return m_isCovering && !in_other.m_isCovering;
    }
};

bool Usable(const ETSeekPredicate& in_predicate, IColumn& in_keyColumn)
{
    if (!in_predicate.IsIn())
    {
        return AEIndexUtilities::IsSupportedConversionForIndexing(*in_predicate.m_value->GetMetadata(),
                                                                  *in_keyColumn.GetMetadata());
    }
    for (AEValueExpr* value : in_predicate.m_inList)
    {
        if (!AEIndexUtilities::IsSupportedConversionForIndexing(*value->GetMetadata(), *in_keyColumn.GetMetadata()))
        {
            return false;
        }
    }
    return true;
}

IndexPlan PlanFor(const IUseableIndexMetadata& in_index, DSIExtResultSet& in_table,
                  const std::vector<ETSeekPredicate>& in_predicates)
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
        const ETSeekPredicate* equality = nullptr;
        for (const ETSeekPredicate& predicate : in_predicates)
        {
            if ((predicate.m_column == column) && (SE_COMP_EQ == predicate.m_op) && !predicate.IsIn() &&
                Usable(predicate, *keys[k]))
            {
                equality = &predicate;
                break;
            }
        }
        if (nullptr != equality)
        {
            plan.m_equalities.push_back(equality);
            continue;
        }
        if (in_index.SupportsConditionType(DSIEXT_CONDITION_IN_SET, k))
        {
            for (const ETSeekPredicate& predicate : in_predicates)
            {
                if ((predicate.m_column == column) && predicate.IsIn() && Usable(predicate, *keys[k]))
                {
                    plan.m_in = &predicate;
                    break;
                }
            }
        }
        if ((nullptr == plan.m_in) && in_index.SupportsConditionType(DSIEXT_CONDITION_RANGE, k) &&
            in_index.SupportsConditionType(DSIEXT_CONDITION_NOT_NULL, k))
        {
            for (const ETSeekPredicate& predicate : in_predicates)
            {
                if ((predicate.m_column != column) || predicate.IsIn() || !Usable(predicate, *keys[k]))
                {
                    continue;
                }
                const bool isLower = (SE_COMP_GT == predicate.m_op) || (SE_COMP_GE == predicate.m_op);
                const bool isUpper = (SE_COMP_LT == predicate.m_op) || (SE_COMP_LE == predicate.m_op);
                if (isLower && (nullptr == plan.m_lower))
                {
                    plan.m_lower = &predicate;
                }
                else if (isUpper && (nullptr == plan.m_upper))
                {
                    plan.m_upper = &predicate;
                }
            }
        }
        break;
    }
    // An index that cannot seek on part of its key needs every key column.
    if (!in_index.SupportsPartialKeySeek() && ((plan.m_equalities.size() != keys.size()) || plan.HasLastColumn()))
    {
        plan.m_equalities.clear();
        plan.m_lower = plan.m_upper = plan.m_in = nullptr;
    }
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

AutoPtr<ETSeekConditionGenerator> GeneratorFor(ETMaterializer& in_materializer, AETable& in_table,
                                               const IndexPlan& in_plan)
{
    const IUseableIndexMetadata& index = *in_plan.m_index;
    const AutoVector<DSIExtIndexColumn>& keys = index.GetIndexColumns();
    AutoVector<ETSeekConditionDataSource> prefix;
    for (size_t k = 0; k < in_plan.m_equalities.size(); ++k)
    {
        prefix.push_back(DataSourceFor(in_materializer, in_table, in_plan.m_equalities[k]->m_value, *keys[k]));
    }
    if (nullptr != in_plan.m_in)
    {
        IColumn& inColumn = *keys[in_plan.m_equalities.size()];
        AutoVector<ETSeekConditionDataSource> values;
        for (AEValueExpr* value : in_plan.m_in->m_inList)
        {
            values.push_back(DataSourceFor(in_materializer, in_table, value, inColumn));
        }
        DSIExtCustomBehaviorProvider* provider =
            in_materializer.GetExecutorContext()->GetDataEngineContext()->GetCustomBehaviorProvider();
        return AutoPtr<ETSeekConditionGenerator>(
            new ETInSCG(index, prefix, in_plan.m_equalities.size(), values, provider));
    }
    if (!in_plan.HasRange())
    {
        return AutoPtr<ETSeekConditionGenerator>(
            new ETSeekConditionGenerator(index, prefix, AutoPtr<DSIExtColumnCondition>()));
    }
    IColumn& rangeColumn = *keys[in_plan.m_equalities.size()];
    AutoPtr<ETSeekConditionDataSource> lower;
    AutoPtr<ETSeekConditionDataSource> upper;
    DSIExtRangeEndpointType lowerType = DSIEXT_ENDPOINT_UNBOUNDED;
    DSIExtRangeEndpointType upperType = DSIEXT_ENDPOINT_UNBOUNDED;
    if (nullptr != in_plan.m_lower)
    {
        lower = DataSourceFor(in_materializer, in_table, in_plan.m_lower->m_value, rangeColumn);
        lowerType = (SE_COMP_GE == in_plan.m_lower->m_op) ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
    }
    if (nullptr != in_plan.m_upper)
    {
        upper = DataSourceFor(in_materializer, in_table, in_plan.m_upper->m_value, rangeColumn);
        upperType = (SE_COMP_LE == in_plan.m_upper->m_op) ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
    }
    return AutoPtr<ETSeekConditionGenerator>(new ETRangeSCG(index, prefix, lowerType, lower, upperType, upper));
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
        const AEColumn* column = ETIndexSeekPredicates::TableColumn(*value, in_table);
        if ((nullptr == column) || (0 == in_included.count(column->GetColumnNum())))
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
// index's key columns as it reads.
AutoPtr<ETBookmarkSource> BookmarkSourceFor(ETMaterializer& in_materializer, AETable& in_table,
                                            const IndexPlan& in_plan, const std::vector<AEBooleanExpr*>& in_filters,
                                            bool in_compress)
{
    SharedPtr<DSIExtResultSet> table = in_table.GetTable();
    const IUseableIndexMetadata& index = *in_plan.m_index;
    AutoPtr<ETSeekConditionGenerator> generator = GeneratorFor(in_materializer, in_table, in_plan);
    AutoPtr<DSIExtIndex> opened = table->OpenIndex(&index, index.IsBookmarkOrdered(), true);
    AutoPtr<ETIndex> scan(new ETIndex(table, opened, generator, false));

    std::set<const AEBooleanExpr*> sought;
    for (const ETSeekPredicate* predicate : in_plan.Predicates())
    {
        sought.insert(predicate->m_filter);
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
    AutoPtr<ETBookmarkSource> source(new ETIndexBookmarkSource(scan, predicate, false));
    if (MustCacheBookmarks(in_table, index))
    {
        return AutoPtr<ETBookmarkSource>(
            new ETCachedBookmarkSource(*in_materializer.GetExecutorContext(), source, in_compress));
    }
    return source;
}

// Candidate indexes for a set of predicates, best first.
std::vector<IndexPlan> CandidatesFor(AETable& in_table, const std::vector<ETSeekPredicate>& in_predicates)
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
        if ((0 != plan.Length()) && (plan.m_isCovering || plan.m_hasBookmarks))
        {
            candidates.push_back(plan);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const IndexPlan& in_left, const IndexPlan& in_right) { return in_left.IsBetterThan(in_right); });
    return candidates;
}

// Whether the plan seeks with a predicate none of the used ones is.
bool AddsPredicate(const IndexPlan& in_plan, const std::set<const ETSeekPredicate*>& in_used)
{
    for (const ETSeekPredicate* predicate : in_plan.Predicates())
    {
        if (0 == in_used.count(predicate))
        {
            return true;
        }
    }
    return false;
}

// The union of the bookmark streams of every operand of an OR, each sought
// on its best bookmark-giving index; null when one operand has none.
AutoPtr<ETBookmarkSource> UnionFor(ETMaterializer& in_materializer, AETable& in_table,
                                   const std::vector<ETSeekPredicate>& in_operands, AEBooleanExpr* in_disjunction,
                                   const std::vector<AEBooleanExpr*>& in_filters, bool in_compress)
{
    std::vector<IndexPlan> plans;
    for (const ETSeekPredicate& operand : in_operands)
    {
        const std::vector<ETSeekPredicate> single(1, operand);
        bool found = false;
        for (const IndexPlan& candidate : CandidatesFor(in_table, single))
        {
            if (candidate.m_hasBookmarks)
            {
                // The plan points into single: keep the operand's own copy.
                IndexPlan plan = candidate;
                for (const ETSeekPredicate*& used : plan.m_equalities)
                {
                    used = &operand;
                }
                for (const ETSeekPredicate** last : {&plan.m_in, &plan.m_lower, &plan.m_upper})
                {
                    *last = (nullptr != *last) ? &operand : nullptr;
                }
                plans.push_back(plan);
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
        AutoPtr<ETBookmarkSource> source = BookmarkSourceFor(in_materializer, in_table, plan, screening, in_compress);
        united = united.IsNull() ? source
                                 : AutoPtr<ETBookmarkSource>(new ETBookmarkSourceUnion(
                                       united, source, *in_materializer.GetExecutorContext(), in_compress));
    }
    return united;
}

} // namespace

AutoPtr<ETRelationalExpr> ETIndexPlanner::Plan(ETMaterializer& in_materializer, AETable& in_table,
                                               IPushDownContainer* in_container)
{
    const ETIndexSeekPredicates offered = ETIndexSeekPredicates::Collect(in_table, in_container);
    if (offered.m_conjuncts.empty() && offered.m_disjunctions.empty())
    {
        return AutoPtr<ETRelationalExpr>();
    }
    SharedPtr<DSIExtResultSet> table = in_table.GetTable();
    const bool isOuterJoinSide = in_table.IsOuterJoinExpr();
    const AttributeData* compressProperty =
        in_materializer.GetExecutorContext()->GetDataEngineContext()->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS);
    const bool compress = (nullptr != compressProperty) && (0 != compressProperty->GetUInt16Value());
    const bool hasBookmarks = 0 != table->GetBookmarkSize();
    const bool isWritten = in_table.IsUpdate() || in_table.IsUpsert() || in_table.IsDelete();

    const std::vector<IndexPlan> candidates = CandidatesFor(in_table, offered.m_conjuncts);
    // The best index alone, read directly when it holds every column and
    // no other index narrows the rows further.
    if (!candidates.empty() && candidates.front().m_isCovering &&
        (!hasBookmarks || offered.m_disjunctions.empty()))
    {
        const IndexPlan& best = candidates.front();
        std::set<const ETSeekPredicate*> used;
        for (const ETSeekPredicate* predicate : best.Predicates())
        {
            used.insert(predicate);
        }
        bool narrowed = false;
        for (size_t c = 1; c < candidates.size(); ++c)
        {
            narrowed = narrowed || (candidates[c].m_hasBookmarks && AddsPredicate(candidates[c], used));
        }
        if ((!narrowed || !best.m_hasBookmarks) && !MustCacheBookmarks(in_table, *best.m_index))
        {
            AutoPtr<ETSeekConditionGenerator> generator = GeneratorFor(in_materializer, in_table, best);
            AutoPtr<DSIExtIndex> opened = table->OpenIndex(best.m_index, false, false);
            return AutoPtr<ETRelationalExpr>(new ETIndex(table, opened, generator, isOuterJoinSide));
        }
    }
    if (!hasBookmarks)
    {
        return AutoPtr<ETRelationalExpr>();
    }
    // Every index that seeks with a predicate not used yet gives a stream;
    // the streams of the ANDed filters are intersected, each OR's operands
    // united.
    AutoPtr<ETBookmarkSource> source;
    std::set<const ETSeekPredicate*> used;
    for (const IndexPlan& candidate : candidates)
    {
        if (!candidate.m_hasBookmarks || !AddsPredicate(candidate, used))
        {
            continue;
        }
        // A second index on a table the statement writes must stay valid
        // while the rows change.
        if (!source.IsNull() && isWritten && (0 == (TableIndexDMLSupport(in_table, *candidate.m_index) & 2)))
        {
            continue;
        }
        for (const ETSeekPredicate* predicate : candidate.Predicates())
        {
            used.insert(predicate);
        }
        AutoPtr<ETBookmarkSource> next =
            BookmarkSourceFor(in_materializer, in_table, candidate, offered.m_filters, compress);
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
        return AutoPtr<ETRelationalExpr>();
    }
    return AutoPtr<ETRelationalExpr>(new ETIndexedTable(table, source, isOuterJoinSide));
}
