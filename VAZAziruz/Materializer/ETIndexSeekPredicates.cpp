// The comparisons offered to a table that an index can seek with.
#include "VAZAziruz/Materializer/ETIndexSeekPredicates.h"

#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/Materializer/IPushDownContainer.h"
#include "VAZAziruz/Materializer/IPushDownFilter.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Sorts the filters offered to a table into those an index can seek with and the rest. Collect
// asks SeekPredicateOf about each filter, and when an OR is refused whole, it splits the OR and
// asks about each operand. SeekPredicateOf needs a column of this table on one side, found by
// TableColumn, and values that IsSeekValue accepts on the other. TableColumn compares relation
// nodes by identity, so a column of another node counts as foreign, and null means the value is
// not a column of this table.
const AEColumn* ETIndexSeekPredicates::TableColumn(AEValueExpr& in_value, const AETable& in_table)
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

namespace {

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
        const AEColumn* column = in_value.GetAsColumn();
        // A column of the table being read has no value until its row is fetched, so c1 = c2
        // within one table gives no seek.
        if (nullptr != ETIndexSeekPredicates::TableColumn(in_value, in_table))
        {
            return false;
        }
        if (nullptr != column->GetMaterializedRelationalExpr())
        {
            return true;
        }
        AENamedRelationalExpr* named = column->GetNamedRelationalExpr();
        return (nullptr != named) && (nullptr != named->GetMaterializedExpr());
    }
    // A NULL literal has its own node type and lands here, so a comparison such as c = NULL is not
    // turned into a seek.
    default:
        return false;
    }
}

// The seek predicate of one comparison or IN list on a column of the
// table, if the condition is one.
bool SeekPredicateOf(AEBooleanExpr* in_condition, const AETable& in_table, ETSeekPredicate& out_predicate)
{
    if (AE_NT_BX_INPREDICATE == in_condition->GetNodeType())
    {
        AEInPredicate& in = *in_condition->GetAsInPredicate();
        // Only a single value on the left qualifies; a row such as (a, b) IN (...) is refused, as
        // is a right side that is not a plain value list.
        const AEColumn* column = (1 == in.GetLeftOperand()->GetChildCount())
                                     ? ETIndexSeekPredicates::TableColumn(*in.GetLeftOperand()->GetNode(0), in_table)
                                     : nullptr;
        AENode* candidates = in.GetRightOperand();
        if ((nullptr == column) || (AE_NT_VALUELIST != candidates->GetNodeType()))
        {
            return false;
        }
        AEValueList& list = *candidates->GetAsValueList();
        out_predicate = ETSeekPredicate{column->GetColumnNum(), SE_COMP_EQ, nullptr, {}, in_condition};
        for (size_t i = 0; i < list.GetChildCount(); ++i)
        {
            AEValueExpr* value = list.GetNode(i);
            // NULL equals nothing: no value to seek.
            if (AE_NT_VX_NULL == value->GetNodeType())
            {
                continue;
            }
            if (!IsSeekValue(*value, in_table))
            {
                // One value that is unknown before the read refuses the whole list, since seeking
                // only the others would miss rows. The output may be half filled here, so callers
                // use it only after true.
                return false;
            }
            out_predicate.m_inList.push_back(value);
        }
        // A list of nothing but NULLs leaves no value to seek, and front() below needs at least
        // one.
        if (!out_predicate.IsIn())
        {
            return false;
        }
        // For c IN (1, NULL, 3) the list holds 1 and 3 and the single value is 1. Duplicates in
        // the list are kept.
        out_predicate.m_value = out_predicate.m_inList.front();
        return true;
    }
    if (AE_NT_BX_COMPARISON != in_condition->GetNodeType())
    {
        return false;
    }
    AEComparison* comparison = in_condition->GetAsComparison();
    // Not-equal gives neither one value nor one contiguous range to seek, and rows of several
    // values are not split into columns.
    if ((SE_COMP_NE == comparison->GetComparisonOp()) || (1 != comparison->GetLeftOperand()->GetChildCount()) ||
        (1 != comparison->GetRightOperand()->GetChildCount()))
    {
        return false;
    }
    AEValueExpr* left = comparison->GetLeftOperand()->GetNode(0);
    AEValueExpr* right = comparison->GetRightOperand()->GetNode(0);
    if (const AEColumn* column = ETIndexSeekPredicates::TableColumn(*left, in_table))
    {
        if (IsSeekValue(*right, in_table))
        {
            out_predicate = ETSeekPredicate{column->GetColumnNum(), comparison->GetComparisonOp(), right, {}, in_condition};
            return true;
        }
    }
    else if (const AEColumn* mirrored = ETIndexSeekPredicates::TableColumn(*right, in_table))
    {
        if (IsSeekValue(*left, in_table))
        {
            // The predicate is stored with the column first, so the operator is turned around with
            // the sides: 5 < c becomes c > 5.
            out_predicate = ETSeekPredicate{mirrored->GetColumnNum(),
                                          AEComparison::GetMirroredOp(comparison->GetComparisonOp()), left, {},
                                          in_condition};
            return true;
        }
    }
    return false;
}

// The operands of a tree of ORs, left to right.
void CollectDisjuncts(AEBooleanExpr* in_condition, std::vector<AEBooleanExpr*>& io_disjuncts)
{
    if (AE_NT_BX_OR != in_condition->GetNodeType())
    {
        // Anything but an OR is kept whole, so (a OR b) OR (c AND d) yields a, b and the AND,
        // which SeekPredicateOf then refuses.
        io_disjuncts.push_back(in_condition);
        return;
    }
    AEOr& disjunction = *in_condition->GetAsOr();
    CollectDisjuncts(disjunction.GetLeftOperand(), io_disjuncts);
    CollectDisjuncts(disjunction.GetRightOperand(), io_disjuncts);
}

} // namespace

ETIndexSeekPredicates ETIndexSeekPredicates::Collect(const AETable& in_table, IPushDownContainer* in_container)
{
    ETIndexSeekPredicates offered;
    if (nullptr == in_container)
    {
        return offered;
    }
    for (IPushDownFilter* filter : in_container->GetFilters())
    {
        AEBooleanExpr* condition = filter->GetFilter();
        // Every condition is recorded, including those that no index can seek with.
        offered.m_filters.push_back(condition);
        ETSeekPredicate predicate;
        if (SeekPredicateOf(condition, in_table, predicate))
        {
            offered.m_conjuncts.push_back(predicate);
            continue;
        }
        if (AE_NT_BX_OR != condition->GetNodeType())
        {
            continue;
        }
        std::vector<AEBooleanExpr*> disjuncts;
        CollectDisjuncts(condition, disjuncts);
        std::vector<ETSeekPredicate> operands;
        for (AEBooleanExpr* disjunct : disjuncts)
        {
            if (!SeekPredicateOf(disjunct, in_table, predicate))
            {
                // An OR is usable only if each operand can seek: in c1 = 1 OR c2 <> 3, rows
                // matching just the second operand would be missed by a seek on the first.
                operands.clear();
                break;
            }
            operands.push_back(predicate);
        }
        if (!operands.empty())
        {
            offered.m_disjunctions.push_back(operands);
            // Pushed in step with the operands, so the same position in both lists belongs to one
            // OR. The operands' own predicates carry only their part of the condition, not the
            // whole OR.
            offered.m_disjunctionFilters.push_back(condition);
        }
    }
    return offered;
}
