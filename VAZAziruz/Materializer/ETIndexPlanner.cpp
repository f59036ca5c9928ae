// Index planning for one table leaf.
#include "VAZAziruz/Materializer/ETIndexPlanner.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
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
#include "VAZAziruz/ETree/ETIndexBookmarkSource.h"
#include "VAZAziruz/ETree/ETInSCG.h"
#include "VAZAziruz/ETree/ETRangeSCG.h"
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"
#include "VAZAziruz/ETree/Relational/ETIndex.h"
#include "VAZAziruz/ETree/Relational/ETIndexedTable.h"
#include "VAZAziruz/ETree/Value/ETSeekConditionDataSource.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/IPushDownContainer.h"
#include "VAZAziruz/Materializer/IPushDownFilter.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// column <op> value, the column on the left; or column IN (values), with
// m_value the first of m_inList.
struct SeekPredicate
{
    tolva_uint16 m_column;
    SEComparisonType m_op;
    AEValueExpr* m_value;
    std::vector<AEValueExpr*> m_inList;

    bool IsIn() const { return !m_inList.empty(); }
};

bool IsSeekValue(const AEValueExpr& in_value)
{
    return (AE_NT_VX_LITERAL == in_value.GetNodeType()) || (AE_NT_VX_PARAMETER == in_value.GetNodeType());
}

// The column of this table a comparison operand reads, or null.
const AEColumn* TableColumn(AEValueExpr& in_value, const AETable& in_table)
{
    if (AE_NT_VX_COLUMN != in_value.GetNodeType())
    {
        return nullptr;
    }
    const AEColumn* column = in_value.GetAsColumn();
    return (static_cast<const AERelationalExpr*>(column->GetNamedRelationalExpr()) ==
            static_cast<const AERelationalExpr*>(&in_table))
               ? column
               : nullptr;
}

std::vector<SeekPredicate> SeekPredicatesOf(const AETable& in_table, IPushDownContainer* in_container)
{
    std::vector<SeekPredicate> predicates;
    if (nullptr == in_container)
    {
        return predicates;
    }
    for (IPushDownFilter* filter : in_container->GetFilters())
    {
        AEBooleanExpr* condition = filter->GetFilter();
        if (AE_NT_BX_INPREDICATE == condition->GetNodeType())
        {
            AEInPredicate& in = *condition->GetAsInPredicate();
            const AEColumn* column = (1 == in.GetLeftOperand()->GetChildCount())
                                         ? TableColumn(*in.GetLeftOperand()->GetNode(0), in_table)
                                         : nullptr;
            AENode* candidates = in.GetRightOperand();
            if ((nullptr == column) || (AE_NT_VALUELIST != candidates->GetNodeType()))
            {
                continue;
            }
            AEValueList& list = *candidates->GetAsValueList();
            SeekPredicate predicate{column->GetColumnNum(), SE_COMP_EQ, nullptr, {}};
            for (size_t i = 0; i < list.GetChildCount(); ++i)
            {
                AEValueExpr* value = list.GetNode(i);
                // NULL equals nothing: no value to seek.
                if (AE_NT_VX_NULL == value->GetNodeType())
                {
                    continue;
                }
                if (!IsSeekValue(*value))
                {
                    predicate.m_inList.clear();
                    break;
                }
                predicate.m_inList.push_back(value);
            }
            if (predicate.IsIn())
            {
                predicate.m_value = predicate.m_inList.front();
                predicates.push_back(predicate);
            }
            continue;
        }
        if (AE_NT_BX_COMPARISON != condition->GetNodeType())
        {
            continue;
        }
        AEComparison* comparison = condition->GetAsComparison();
        if ((SE_COMP_NE == comparison->GetComparisonOp()) ||
            (1 != comparison->GetLeftOperand()->GetChildCount()) ||
            (1 != comparison->GetRightOperand()->GetChildCount()))
        {
            continue;
        }
        AEValueExpr* left = comparison->GetLeftOperand()->GetNode(0);
        AEValueExpr* right = comparison->GetRightOperand()->GetNode(0);
        if (const AEColumn* column = TableColumn(*left, in_table))
        {
            if (IsSeekValue(*right))
            {
                predicates.push_back({column->GetColumnNum(), comparison->GetComparisonOp(), right, {}});
            }
        }
        else if (const AEColumn* mirrored = TableColumn(*right, in_table))
        {
            if (IsSeekValue(*left))
            {
                predicates.push_back(
                    {mirrored->GetColumnNum(), AEComparison::GetMirroredOp(comparison->GetComparisonOp()), left, {}});
            }
        }
    }
    return predicates;
}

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
    std::vector<const SeekPredicate*> m_equalities;
    const SeekPredicate* m_lower = nullptr;
    const SeekPredicate* m_upper = nullptr;
    const SeekPredicate* m_in = nullptr;
    bool m_isCovering = false;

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

bool Usable(const SeekPredicate& in_predicate, IColumn& in_keyColumn)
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
                  const std::vector<SeekPredicate>& in_predicates)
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
        const SeekPredicate* equality = nullptr;
        for (const SeekPredicate& predicate : in_predicates)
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
            for (const SeekPredicate& predicate : in_predicates)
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
            for (const SeekPredicate& predicate : in_predicates)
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

ETSeekConditionDataSource* DataSourceFor(ETMaterializer& in_materializer, AEValueExpr* in_value,
                                         IColumn& in_keyColumn)
{
    AEValueExpr* value = in_value;
    return new ETConvertingSeekConditionDataSource(
        in_materializer.MaterializeValueExpr(value), value->GetMetadata(), value->GetColumnSize(),
        in_keyColumn.GetMetadata(), in_materializer.GetExecutorContext()->GetWarningListener(), false,
        in_materializer.GetConnection());
}

AutoPtr<ETSeekConditionGenerator> GeneratorFor(ETMaterializer& in_materializer, const IndexPlan& in_plan)
{
    const IUseableIndexMetadata& index = *in_plan.m_index;
    const AutoVector<DSIExtIndexColumn>& keys = index.GetIndexColumns();
    AutoVector<ETSeekConditionDataSource> prefix;
    for (size_t k = 0; k < in_plan.m_equalities.size(); ++k)
    {
        prefix.push_back(DataSourceFor(in_materializer, in_plan.m_equalities[k]->m_value, *keys[k]));
    }
    if (nullptr != in_plan.m_in)
    {
        IColumn& inColumn = *keys[in_plan.m_equalities.size()];
        AutoVector<ETSeekConditionDataSource> values;
        for (AEValueExpr* value : in_plan.m_in->m_inList)
        {
            values.push_back(DataSourceFor(in_materializer, value, inColumn));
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
        lower = DataSourceFor(in_materializer, in_plan.m_lower->m_value, rangeColumn);
        lowerType = (SE_COMP_GE == in_plan.m_lower->m_op) ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
    }
    if (nullptr != in_plan.m_upper)
    {
        upper = DataSourceFor(in_materializer, in_plan.m_upper->m_value, rangeColumn);
        upperType = (SE_COMP_LE == in_plan.m_upper->m_op) ? DSIEXT_ENDPOINT_INCLUSIVE : DSIEXT_ENDPOINT_EXCLUSIVE;
    }
    return AutoPtr<ETSeekConditionGenerator>(new ETRangeSCG(index, prefix, lowerType, lower, upperType, upper));
}

} // namespace

AutoPtr<ETRelationalExpr> ETIndexPlanner::Plan(ETMaterializer& in_materializer, AETable& in_table,
                                               IPushDownContainer* in_container)
{
    const std::vector<SeekPredicate> predicates = SeekPredicatesOf(in_table, in_container);
    if (predicates.empty())
    {
        return AutoPtr<ETRelationalExpr>();
    }
    SharedPtr<DSIExtResultSet> table = in_table.GetTable();
    const IIndexMetadataList& indexes = table->GetIndexes();
    IndexPlan best;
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
        IndexPlan plan = PlanFor(*index, *table, predicates);
        // An index lacking columns serves only through table bookmarks.
        if ((0 == plan.Length()) ||
            (!plan.m_isCovering && (!index->SupportsTableBookmarks() || (0 == table->GetBookmarkSize()))))
        {
            continue;
        }
        if ((nullptr == best.m_index) || plan.IsBetterThan(best))
        {
            best = plan;
        }
    }
    if (nullptr == best.m_index)
    {
        return AutoPtr<ETRelationalExpr>();
    }
    AutoPtr<ETSeekConditionGenerator> generator = GeneratorFor(in_materializer, best);
    const bool isOuterJoinSide = in_table.IsOuterJoinExpr();
    if (best.m_isCovering)
    {
        AutoPtr<DSIExtIndex> opened = table->OpenIndex(best.m_index, false, false);
        return AutoPtr<ETRelationalExpr>(new ETIndex(table, opened, generator, isOuterJoinSide));
    }
    AutoPtr<DSIExtIndex> opened = table->OpenIndex(best.m_index, false, true);
    AutoPtr<ETIndex> scan(new ETIndex(table, opened, generator, false));
    AutoPtr<ETBookmarkSource> source(new ETIndexBookmarkSource(scan, AutoPtr<ETScreeningPredicate>(), false));
    return AutoPtr<ETRelationalExpr>(new ETIndexedTable(table, source, isOuterJoinSide));
}
