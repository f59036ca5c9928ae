// PIVOT: the implicit grouping columns of its operand, then one measure column per aggregate and IN item.
#include "VAZAziruz/AETree/Relational/AEPivot.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/IPivotColumnGenerator.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds and keeps up the node that describes a PIVOT. Construction first turns the aggregates and
// IN items into measure columns, then checks their names against the operand, then makes grouping
// columns from the operand columns that nothing else uses. Result positions run over the grouping
// columns first and the measures after them. The two column lists only point at their columns: the
// measures are held in m_measures and the grouping columns through their proxies, so the lists and
// their holders have to be filled and emptied together. Copies and operand replacement work by
// moving column references from one relation to another while the column numbers stay.
const char AE_PIVOT_UNIT[] = "AETree/Relational/AEPivot";

// Serves both clashes: a measure name made twice and a measure name that an operand column already
// has. The message takes the column name first and the relation second.
void ThrowDuplicatedPivotColumn(const tolva_wstring& in_name, const tolva_wstring& in_relation)
{
    std::vector<tolva_wstring> parameters;
    parameters.push_back(in_name);
    parameters.push_back(in_relation);
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATED_COL_NAME), parameters));
}

// An IN value whose text names no column, such as '': its text in the message.
[[noreturn]] void ThrowValueWithoutName(const std::vector<PSParseNode*>& in_values)
{
    tolva_wstring text;
    for (const PSParseNode* value : in_values)
    {
        // The separator depends on the text so far, not on the position: "a" and "b" give "a, b",
        // while a null value followed by "b" gives just "b".
        if (!text.IsEmpty())
        {
            text += tolva_wstring(L", ");
        }
        text += (nullptr == value) ? tolva_wstring() : value->ToString();
    }
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_PIVOT_VALUE_WITHOUT_NAME), std::vector<tolva_wstring>(1, text)));
}

// Points the references below io_node that name in_from at in_to.
void RepointColumns(AENode& io_node, const AENamedRelationalExpr* in_from, AENamedRelationalExpr* in_to)
{
    AETreeWalker walker(&io_node);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        // Only column nodes can be read as AEColumn, so the node type is tested before the
        // conversion.
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
        // Relations are compared by identity. A reference to another relation, such as an outer
        // one, keeps its target.
        if (in_from == column->GetNamedRelationalExpr())
        {
            column->SetNamedRelationalExpr(in_to);
        }
    }
}

} // namespace

AEPivot::AEPivot(SharedPtr<AEQueryScope> in_queryScope, AutoPtr<AERelationalExpr> in_operand,
                 AutoPtr<AEValueList> in_aggregationList, AutoPtr<AEValueList> in_columnReferenceList,
                 AutoPtr<AEPivotColumnList> in_pivotColumnList, std::vector<PSParseNode*>& in_pivotColumnNodes,
                 const tolva_wstring& in_corName)
    : AEUnaryExprT(std::move(in_operand)),
      m_queryScope(std::move(in_queryScope)),
      m_aggregationList(std::move(in_aggregationList)),
      m_columnReferenceList(std::move(in_columnReferenceList)),
      m_pivotColumnList(std::move(in_pivotColumnList)),
      m_groupByColumns(false),
      m_pivotMeasureColumns(false),
      m_pivotColumnGenerator(nullptr)
{
    // GenerateResultColumns reads the IN items and their parse nodes with one index, hence the
    // equal counts. The operand has to be named because the grouping columns are bound to it as a
    // named relation.
    if (m_queryScope.IsNull() || m_aggregationList.IsNull() || m_columnReferenceList.IsNull() ||
        m_pivotColumnList.IsNull() || (in_pivotColumnNodes.size() != m_pivotColumnList->GetChildCount()) ||
        !GetOperand()->IsNamed())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
    }
    AEAttachOperand(m_aggregationList, this);
    AEAttachOperand(m_columnReferenceList, this);
    AEAttachOperand(m_pivotColumnList, this);
    // A constructor that throws never reaches its destructor, so the handler has to undo the
    // attachments itself through Release before passing the exception on.
    try
    {
        m_pivotColumnGenerator = m_queryScope->GetContext()->GetCustomBehaviorProvider()->GetPivotColumnGenerator();
        if (nullptr == m_pivotColumnGenerator)
        {
            SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
        }
        SetCorName(in_corName);
        // An aggregate without alias hands the generator an empty alias. With two of them nothing
        // would tell their names apart for the same IN item, so SUM(a), MAX(b) is refused at the
        // second entry, while SUM(a), MAX(b) AS m passes.
        bool hasUnaliased = false;
        for (size_t i = 0; i < m_aggregationList->GetChildCount(); ++i)
        {
            AEValueExpr& entry = *m_aggregationList->GetNode(i);
            if (AE_NT_VX_RENAME != entry.GetNodeType())
            {
                if (hasUnaliased)
                {
                    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_AGGR_FN_ALIAS_IN_PIVOT)));
                }
                hasUnaliased = true;
            }
            // The aggregate is the outer loop and the IN item the inner one. With two aggregates
            // and three items, measures 0 to 2 belong to the first aggregate and 3 to 5 to the
            // second.
            GenerateResultColumns(entry, in_pivotColumnNodes);
        }
        // A measure name may not be the name of any operand column, in any
        // letter case.
        const tolva_wstring relation = in_corName.IsNull() ? tolva_wstring(L"PIVOT Clause") : in_corName;
        // This covers all operand columns, including those the aggregates or the FOR list use up
        // and which therefore do not appear in the result.
        for (const SharedPtr<AEValueExpr>& measure : m_measures)
        {
            tolva_wstring name;
            measure->GetName(name);
            tolva_uint16 found = 0;
            if (GetOperand()->FindColumn(name, found, false))
            {
                ThrowDuplicatedPivotColumn(name, relation);
            }
        }
        // The columns in use are collected from the aggregate and FOR lists; whatever the operand
        // has beyond them becomes a grouping column.
        std::set<AEColumn*> columns;
        GetBaseColumnsInPivot(columns);
        CreateGroupbyColumns(columns);
    }
    catch (...)
    {
        Release();
        throw;
    }
}

// The scope and the generator are shared with the source, the three lists are cloned, and both
// column lists start empty. They cannot be taken over from the source, since they would point at
// columns that the source holds.
AEPivot::AEPivot(const AEPivot& in_other)
    : AEUnaryExprT(in_other),
      m_queryScope(in_other.m_queryScope),
      m_aggregationList(AECloneOperand(in_other.m_aggregationList)),
      m_columnReferenceList(AECloneOperand(in_other.m_columnReferenceList)),
      m_pivotColumnList(AECloneOperand(in_other.m_pivotColumnList)),
      m_groupByColumns(false),
      m_pivotMeasureColumns(false),
      m_pivotColumnGenerator(in_other.m_pivotColumnGenerator)
{
    AEAttachOperand(m_aggregationList, this);
    AEAttachOperand(m_columnReferenceList, this);
    AEAttachOperand(m_pivotColumnList, this);
    try
    {
        // The copied references still read the source's operand: they read
        // this copy's, so that the grouping columns come out the same.
        const AENamedRelationalExpr* source = in_other.GetOperand()->GetAsNamedRelationalExpr();
        // Source and copy are two relation objects with the same column numbers, so changing the
        // relation of a reference is enough to move it.
        AENamedRelationalExpr* copy = GetOperand()->GetAsNamedRelationalExpr();
        RepointColumns(*m_aggregationList, source, copy);
        RepointColumns(*m_columnReferenceList, source, copy);
        CopyGroupbyColumns(in_other);
        for (const SharedPtr<AEValueExpr>& measure : in_other.m_measures)
        {
            // The clone carries the name made for the source, so the generator is not asked again
            // and the duplicate checks are not repeated. Each measure has its own copy of the
            // aggregate, which needs moving to the new operand as well.
            SharedPtr<AEValueExpr> copied(measure->Clone());
            RepointColumns(*copied, source, copy);
            AddMeasureColumn(copied);
        }
    }
    catch (...)
    {
        Release();
        throw;
    }
}

AEPivot::~AEPivot()
{
    Release();
}

// Shared by the destructor and by the failure paths of both constructors, so it has to cope with a
// node whose measures or grouping columns are only partly made.
void AEPivot::Release()
{
    // The list holds bare pointers to the measures, so it is emptied before the measures are let
    // go. The grouping part below runs the other way round, but nothing reads its list in between.
    m_pivotMeasureColumns.RemoveAllColumns();
    for (SharedPtr<AEValueExpr>& measure : m_measures)
    {
        AEDropOperand(measure, this);
    }
    m_measures.clear();
    for (SharedPtr<AEValueExpr>& proxy : m_groupByProxyColumns)
    {
        AEDropOperand(proxy, this);
    }
    m_groupByProxyColumns.clear();
    m_groupByColumns.RemoveAllColumns();
    // The grouping columns registered in the clause's scope hold the scope.
    if (!m_queryScope.IsNull())
    {
        m_queryScope->GetQuerySpecInfo().ClearAggrList();
    }
    AEDropOperand(m_pivotColumnList, this);
    AEDropOperand(m_columnReferenceList, this);
    AEDropOperand(m_aggregationList, this);
}

void AEPivot::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitPivot(this);
}

AEPivot* AEPivot::Clone() const
{
    return new AEPivot(*this);
}

tolva_wstring AEPivot::GetLogString() const
{
    return tolva_wstring(L"AEPivot: ") + GetCorName();
}

AENode* AEPivot::GetChild(size_t in_index)
{
    // The const overload alone maps an index to a child, so the two cannot drift apart.
    return const_cast<AENode*>(static_cast<const AEPivot*>(this)->GetChild(in_index));
}

const AENode* AEPivot::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0: return GetOperand();
    case 1: return m_aggregationList.Get();
    case 2: return m_columnReferenceList.Get();
    case 3: return m_pivotColumnList.Get();
    default: break;
    }
    if (in_index >= GetChildCount())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
    }
    // The first four positions are fixed, so proxies start at 4. With two grouping columns the
    // child count is 6: index 5 gives proxy 1 and index 6 has already thrown.
    return m_groupByProxyColumns[in_index - 4].Get();
}

// The grouping proxies are left out although GetChild shows them: they are derived from the
// operand, not inputs of the node.
void AEPivot::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (nullptr != GetOperand())
    {
        out_dependencies.push_back(GetOperand());
    }
    out_dependencies.push_back(m_aggregationList.Get());
    out_dependencies.push_back(m_columnReferenceList.Get());
    out_dependencies.push_back(m_pivotColumnList.Get());
}

tolva_uint16 AEPivot::GetColumnCount() const
{
    return static_cast<tolva_uint16>(m_groupByColumns.GetColumnCount() + m_pivotMeasureColumns.GetColumnCount());
}

// With two grouping columns and three measures, column 1 is the second grouping column, column 4
// is measure 2 (4 - 2), and column 5 throws.
IColumn* AEPivot::GetBaseColumn(tolva_uint16 in_column) const
{
    const tolva_uint16 grouping = m_groupByColumns.GetColumnCount();
    if (in_column < grouping)
    {
        return m_groupByColumns.GetColumn(in_column);
    }
    if (in_column >= GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
    }
    return m_pivotMeasureColumns.GetColumn(static_cast<tolva_uint16>(in_column - grouping));
}

// Gives the proxy, whereas the list behind GetGroupbyColumns holds the column the proxy refers to.
// Both use the same index.
SharedPtr<AEValueExpr> AEPivot::GetGroupByColumn(tolva_uint16 in_column) const
{
    if (in_column >= m_groupByProxyColumns.size())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
    }
    return m_groupByProxyColumns[in_column];
}

SharedPtr<AEQueryScope> AEPivot::GetQueryScope() const
{
    return m_queryScope;
}

void AEPivot::SetOperand(AutoPtr<AERelationalExpr>)
{
    SETHROW_INVALID_OPR(AE_PIVOT_UNIT, "SetOperand");
}

AutoPtr<AERelationalExpr> AEPivot::ReplaceOperand(AutoPtr<AERelationalExpr> in_operand)
{
    // Tested before the old operand is taken out, so a refused replacement leaves the node as it
    // was.
    if (in_operand.IsNull() || !in_operand->IsNamed())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
    }
    AutoPtr<AERelationalExpr> old = TakeOperand();
    // The base class version is named explicitly because this class's own SetOperand refuses every
    // call.
    AEUnaryExprT::SetOperand(in_operand);
    AENamedRelationalExpr* relation = GetOperand()->GetAsNamedRelationalExpr();
    for (const SharedPtr<AEValueExpr>& proxy : m_groupByProxyColumns)
    {
        // Only the relation changes and the column number stays, which is why the new operand must
        // show its columns in the same order. The list of grouping columns points at these same
        // objects and needs no update.
        proxy->GetAsProxyColumn()->GetRefColumn()->GetAsColumn()->SetNamedRelationalExpr(relation);
    }
    return old;
}

// The only place that adds a measure: the shared pointer in m_measures keeps it alive, and the
// column list gets a bare pointer at the same index.
void AEPivot::AddMeasureColumn(const SharedPtr<AEValueExpr>& in_column)
{
    m_measures.push_back(in_column);
    AEAttachOperand(m_measures.back(), this);
    m_pivotMeasureColumns.AddColumn(in_column.Get());
}

// Appends one measure per IN item for a single aggregate. Called once per aggregate, it adds to
// the measures made by the calls before it.
void AEPivot::GenerateResultColumns(AEValueExpr& in_entry, std::vector<PSParseNode*>& in_pivotColumnNodes)
{
    tolva_wstring alias;
    AEValueExpr* aggregate = &in_entry;
    if (AE_NT_VX_RENAME == in_entry.GetNodeType())
    {
        in_entry.GetName(alias);
        // Steps below the alias, so that the measure is one rename over the bare aggregate and not
        // a rename of a rename. Without an alias the entry itself is the aggregate and the alias
        // stays empty.
        aggregate = in_entry.GetAsUnaryValueExpr()->GetOperand();
    }
    for (size_t i = 0; i < m_pivotColumnList->GetChildCount(); ++i)
    {
        PSParseNode* item = in_pivotColumnNodes[i];
        if ((nullptr == item) || (0 == item->GetChildCount()) || (nullptr == item->GetChild(0)))
        {
            SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
        }
        std::vector<PSParseNode*> values;
        PSParseNode& valueList = *item->GetChild(0);
        for (size_t v = 0; v < valueList.GetChildCount(); ++v)
        {
            values.push_back(valueList.GetChild(v));
        }
        const tolva_wstring name =
            m_pivotColumnGenerator->GenerateColumnName(alias, *m_pivotColumnList->GetNode(i), values);
        if (name.IsEmpty())
        {
            ThrowValueWithoutName(values);
        }
        // The measures of earlier aggregates are in this list too, so a name is unique across the
        // whole clause and not just within one aggregate.
        for (const SharedPtr<AEValueExpr>& measure : m_measures)
        {
            tolva_wstring earlier;
            measure->GetName(earlier);
            if (earlier == name)
            {
                ThrowDuplicatedPivotColumn(name, GetCorName());
            }
        }
        // Each measure gets its own clone; the original stays in the aggregate list, where
        // GetBaseColumnsInPivot reads it later.
        AddMeasureColumn(SharedPtr<AEValueExpr>(new AERename(SharedPtr<AEValueExpr>(aggregate->Clone()), name)));
    }
}

// The set is keyed by node, so two references to one column may both be in it. That does no harm,
// because CreateGroupbyColumns goes by column number.
void AEPivot::GetBaseColumnsInPivot(std::set<AEColumn*>& out_columns) const
{
    const AENamedRelationalExpr* operand = GetOperand()->GetAsNamedRelationalExpr();
    for (size_t i = 0; i < m_aggregationList->GetChildCount(); ++i)
    {
        AETreeWalker walker(m_aggregationList->GetNode(i));
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN != node->GetNodeType())
            {
                continue;
            }
            AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
            // Outer references read another relation.
            if (operand == column->GetNamedRelationalExpr())
            {
                out_columns.insert(column);
            }
        }
    }
    for (size_t i = 0; i < m_columnReferenceList->GetChildCount(); ++i)
    {
        out_columns.insert(m_columnReferenceList->GetNode(i)->GetAsColumn());
    }
}

void AEPivot::CopyGroupbyColumns(const AEPivot& in_other)
{
    // The same column numbers over this copy's operand, through proxies of
    // the source's positions. They stay out of the clause's scope: the scope
    // outlives copies, and numbering them there anew would shift them.
    AENamedRelationalExpr* operand = GetOperand()->GetAsNamedRelationalExpr();
    for (tolva_uint16 i = 0; i < in_other.GetGroupByColCount(); ++i)
    {
        const AEProxyColumn& source = *in_other.m_groupByProxyColumns[i]->GetAsProxyColumn();
        // The number is a position in the operand, not in the grouping list: if the source groups
        // by operand columns 0 and 3, so does the copy.
        const tolva_uint16 number = source.GetRefColumn()->GetAsColumn()->GetColumnNum();
        SharedPtr<AEValueExpr> column(new AEColumn(operand, number, m_queryScope));
        AEProxyColumn* grouping = new AEProxyColumn(column, m_queryScope.Get(), nullptr, source.GetColNum());
        // The shared pointer takes ownership here; the bare pointer is kept only to reach the
        // proxy's own methods.
        SharedPtr<AEValueExpr> proxy(grouping);
        grouping->SetRelationalExpr(this);
        m_groupByColumns.AddColumn(column.Get());
        m_groupByProxyColumns.push_back(proxy);
        AEAttachOperand(m_groupByProxyColumns.back(), this);
    }
}

// Over operand columns a, b, c, d with SUM(c) and FOR b, numbers 2 and 1 are marked as used, so a
// (0) and d (3) become the grouping columns, in operand order. If every column is used, no
// grouping column is made.
void AEPivot::CreateGroupbyColumns(const std::set<AEColumn*>& in_columns)
{
    const tolva_uint16 count = GetOperand()->GetColumnCount();
    std::vector<bool> used(count, false);
    for (AEColumn* column : in_columns)
    {
        const tolva_uint16 number = column->GetColumnNum();
        if (number < count)
        {
            used[number] = true;
        }
    }
    AENamedRelationalExpr* operand = GetOperand()->GetAsNamedRelationalExpr();
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        if (used[i])
        {
            continue;
        }
        SharedPtr<AEValueExpr> column(new AEColumn(operand, i, m_queryScope));
        // The scope may return no proxy for the new column; then it is asked for one through
        // ProxyGroupingExpr, and only a null from both calls is an error.
        SharedPtr<AEValueExpr> proxy = m_queryScope->AddGroupingExpr(column);
        if (proxy.IsNull())
        {
            proxy = m_queryScope->ProxyGroupingExpr(column.Get());
        }
        if (proxy.IsNull())
        {
            SETHROW_INVALID_ARG(AE_PIVOT_UNIT);
        }
        AEProxyColumn& grouping = *proxy->GetAsProxyColumn();
        grouping.SetRelationalExpr(this);
        // The column the proxy stands for, which the proxy keeps alive.
        m_groupByColumns.AddColumn(grouping.GetRefColumn().Get());
        m_groupByProxyColumns.push_back(proxy);
        AEAttachOperand(m_groupByProxyColumns.back(), this);
    }
}
