// The projection pass-down: items offered, the new table named like the
// old one, the projection replaced or pointed at the new table.
#include "VAZAziruz/DSIExt/DSIExtAbstractProjectionHandler.h"

#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"
#include "VAZAziruz/DSIExt/DSIExtProjectValPassdownVisitor.h"

#include <set>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;
using Support::SharedPtr;
using Support::tolva_wstring;

namespace {

// Offers each SELECT item to the data store, then builds a table over the result set it returns
// and points the projection at it. PassdownValueExpr records in m_itemMap which positions were
// taken and under which output column; m_columnMap tells which table columns the result carries.
// After TakeResult, names and fallback are carried over, and then the list is rewritten if some
// items stay with the engine. Passdown does not reset the maps or the column counter when it
// starts, so one handler object serves one projection.
AEValueExpr* StripRenames(AEValueExpr* in_node)
{
    while (AE_NT_VX_RENAME == in_node->GetNodeType())
    {
        in_node = in_node->GetAsUnaryValueExpr()->GetOperand();
    }
    return in_node;
}

struct ColumnOccurrence
{
    AENode* m_parent;
    AEValueExpr* m_column;
};

// Every column under in_node with the node it hangs from, once per slot
// that holds it, gathered before any is replaced. A node shared by two
// parents is walked once.
void CollectColumns(AENode* in_parent, AENode* in_node, std::set<AENode*>& io_walked,
                    std::vector<ColumnOccurrence>& io_occurrences)
{
    // Columns are tested before the walked set, so one column node held in two slots is recorded
    // twice. Other nodes go through the set below.
    if (AE_NT_VX_COLUMN == in_node->GetNodeType())
    {
        io_occurrences.push_back(ColumnOccurrence{in_parent, in_node->GetAsValueExpr()});
        return;
    }
    // Skipping a node met before loses nothing: its columns were recorded with their direct
    // parent, which is the same whichever path leads there.
    if (!io_walked.insert(in_node).second)
    {
        return;
    }
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        AENode* child = in_node->GetChild(i);
        if (nullptr != child)
        {
            CollectColumns(in_node, child, io_walked, io_occurrences);
        }
    }
}

tolva_wstring ColumnName(const AENamedRelationalExpr& in_relation, tolva_uint16 in_column)
{
    tolva_wstring name;
    in_relation.GetColumn(in_column)->GetName(name);
    return name;
}

} // namespace

AutoPtr<AETable> DSIExtAbstractProjectionHandler::Passdown(AEProject* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueList* list = in_node->GetProjectionList();
    TOLVA_ASSERT_AS(list, "valueList");
    AERelationalExpr* operand = in_node->GetOperand();
    AETable* oldTable = (AE_NT_RX_TABLE == operand->GetNodeType()) ? operand->GetAsTable() : nullptr;
    if (nullptr != oldTable)
    {
        // Set before the items are offered, because PassdownValueExpr compares column references
        // with m_table. Over any other operand it is not set here, and there are no old names or
        // fallback to carry.
        m_table = oldTable->GetTable();
    }
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        PassdownValueExpr(list, static_cast<tolva_uint16>(i));
    }
    // Asked for after the whole list was offered, since the answer must hold a column for each
    // item taken, and before the list is rewritten, so a null can still leave the projection in
    // place.
    SharedPtr<DSIExtResultSet> result = TakeResult();
    if (result.IsNull())
    {
        return AutoPtr<AETable>();
    }
    AutoPtr<AETable> newTable(new AETable(result));
    // Must run before UpdateProjectList, which replaces taken items, RENAME nodes included, with
    // plain columns; their aliases could not be read afterwards.
    UpdateCorrelationSpecAndRenamedColumns(*list, oldTable, *newTable);
    CarryFallback(oldTable, *newTable);
    // m_itemMap has at most one entry per position, so equal sizes mean that no item was refused.
    // With three items and entries for 0 and 2, the size is 2 and the list is rewritten below.
    if (m_itemMap.size() == list->GetChildCount())
    {
        return newTable;
    }
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        UpdateProjectList(list, static_cast<tolva_uint16>(i), newTable.Get());
    }
    // Swapped in after the rewrite, which still has to resolve references to the old table. The
    // new columns point at newTable, so ownership moves into the projection instead of ending
    // here; the former operand is released with old.
    AutoPtr<AERelationalExpr> old = in_node->ReplaceOperand(AutoPtr<AERelationalExpr>(newTable.Detach()));
    return AutoPtr<AETable>();
}

void DSIExtAbstractProjectionHandler::CarryFallback(AETable* io_oldTable, AETable& io_newTable) const
{
    if ((nullptr == io_oldTable) || (nullptr == io_oldTable->GetFallback()))
    {
        return;
    }
    std::vector<tolva_uint16> sources;
    for (tolva_uint16 i = 0; i < io_newTable.GetColumnCount(); ++i)
    {
        // One output column without a source, such as a computed item, means no fallback is
        // carried. If output 0 carries table column 3 and output 1 carries column 0, sources
        // becomes {3, 0}.
        const auto source = m_outputSources.find(i);
        if (m_outputSources.end() == source)
        {
            return;
        }
        sources.push_back(source->second);
    }
    io_newTable.TakeFallback(*io_oldTable, sources);
}

void DSIExtAbstractProjectionHandler::PassdownValueExpr(AEValueList* in_list, tolva_uint16 in_position)
{
    AEValueExpr* item = in_list->GetNode(in_position);
    // A refused item gets no entry in m_itemMap; that absence is how Passdown and
    // UpdateProjectList know the engine keeps it.
    if (!DSIExtProjectValPassdownVisitor(this).Passdown(item))
    {
        return;
    }
    DSIExtColumnRef ref;
    AEValueExpr* stripped = StripRenames(item);
    // A column the result already carries reuses its output number: with m_columnMap holding 4 to
    // 1, an item reading table column 4 maps to 1 and the counter does not move.
    if (GetTableColRef(stripped, ref) && (ref.m_table.Get() == m_table.Get()) && (0 != m_columnMap.count(ref.m_colIndex)))
    {
        m_itemMap[in_position] = m_columnMap[ref.m_colIndex];
        return;
    }
    m_itemMap[in_position] = m_nextColumn++;
}

void DSIExtAbstractProjectionHandler::UpdateCorrelationSpecAndRenamedColumns(const AEValueList& in_list,
                                                                              AETable* in_oldTable,
                                                                              AETable& io_newTable)
{
    // The table columns in the order of the output columns that carry them.
    std::map<tolva_uint16, tolva_uint16> byOutput;
    // Inverting the map sorts by output column: entries 5 to 1 and 2 to 0 become 0 to 2 and 1 to
    // 5, so tableColumns is {2, 5}.
    for (const auto& entry : m_columnMap)
    {
        byOutput[entry.second] = entry.first;
    }
    std::vector<tolva_uint16> tableColumns;
    for (const auto& entry : byOutput)
    {
        tableColumns.push_back(entry.second);
    }
    if (nullptr != in_oldTable)
    {
        // Equal counts mean that each new column stands for a table column, so the old table's
        // correlation can be carried whole. With computed columns present, just the names are
        // carried, and computed columns keep their own.
        if (io_newTable.GetColumnCount() == tableColumns.size())
        {
            io_newTable.OverrideCorrelationSpec(in_oldTable, tableColumns);
        }
        else if (in_oldTable->HasRenamedColumns())
        {
            std::vector<tolva_wstring> names;
            for (tolva_uint16 i = 0; i < io_newTable.GetColumnCount(); ++i)
            {
                auto carried = byOutput.find(i);
                names.push_back((byOutput.end() == carried) ? ColumnName(io_newTable, i)
                                                            : ColumnName(*in_oldTable, carried->second));
            }
            io_newTable.OverrideColumnNames(names);
        }
    }
    // Select-list aliases are applied last so that they win over names carried from the old table.
    // An empty entry marks a column without an alias and is filled in below: an alias total on
    // column 1 of three gives {"", total, ""} first, then the two gaps take the new table's names.
    std::vector<tolva_wstring> names(io_newTable.GetColumnCount());
    bool renamed = false;
    for (const auto& entry : m_itemMap)
    {
        const AEValueExpr* item = const_cast<AEValueList&>(in_list).GetNode(entry.first);
        if ((AE_NT_VX_RENAME == item->GetNodeType()) && (entry.second < names.size()))
        {
            item->GetName(names[entry.second]);
            renamed = true;
        }
    }
    if (!renamed)
    {
        return;
    }
    for (tolva_uint16 i = 0; i < names.size(); ++i)
    {
        if (names[i].IsEmpty())
        {
            names[i] = ColumnName(io_newTable, i);
        }
    }
    io_newTable.OverrideColumnNames(names);
}

void DSIExtAbstractProjectionHandler::UpdateProjectList(AEValueList* in_list, tolva_uint16 in_position,
                                                        AETable* in_newTable)
{
    auto taken = m_itemMap.find(in_position);
    if (m_itemMap.end() != taken)
    {
        in_list->ReplaceNode(in_position, SharedPtr<AEValueExpr>(new AEColumn(in_newTable, taken->second)));
        return;
    }
    AEValueExpr* item = in_list->GetNode(in_position);
    DSIExtColumnRef ref;
    if (GetTableColRef(item, ref) && (ref.m_table.Get() == m_table.Get()) && (0 != m_columnMap.count(ref.m_colIndex)))
    {
        in_list->ReplaceNode(in_position,
                             SharedPtr<AEValueExpr>(new AEColumn(in_newTable, m_columnMap[ref.m_colIndex])));
        return;
    }
    // Each occurrence is replaced under the parent it was met under: a
    // node shared by two parents (as a rewrite such as NULLIF leaves it)
    // has only one of them as its own.
    std::vector<ColumnOccurrence> occurrences;
    std::set<AENode*> walked;
    // The columns are listed first because replacing them changes the child slots that the walk
    // reads.
    CollectColumns(in_list, item, walked, occurrences);
    for (const ColumnOccurrence& occurrence : occurrences)
    {
        // Columns of other tables, and table columns the result does not carry, stay as they are.
        // With m_columnMap holding 4 to 1, a refused sum of column 4 and a literal keeps its shape
        // but reads column 1 of the new table.
        if (!GetTableColRef(occurrence.m_column, ref) || (ref.m_table.Get() != m_table.Get()) ||
            (0 == m_columnMap.count(ref.m_colIndex)))
        {
            continue;
        }
        AETreeManipulator::ReplaceValueExprIn(*occurrence.m_parent, occurrence.m_column,
                                              AutoPtr<AEValueExpr>(new AEColumn(in_newTable, m_columnMap[ref.m_colIndex])));
    }
}

} // namespace VAZAziruz
} // namespace Tolva
