// Adds a filter condition to the WHERE clause of every query of a parsed statement for each base table it reads.
#include "VAZAziruz/Parser/PSParseTreeDecorator.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeFactory.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"
#include "VAZAziruz/Parser/PSTreeWalker.h"

#include <memory>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Walks the parsed statement and, at each SELECT, gathers the base tables of its FROM part and
// joins one bound copy of the filter per table into its WHERE part. The caller's filter serves
// only as a template and is never inserted itself. New nodes are registered with the root before
// they are linked into the statement, so the root owns them even if a later step throws. The code
// relies on fixed child positions in SELECT, table and column nodes.
bool IsNonTerminalOf(PSParseNode* in_node, PSNonTerminalType in_type)
{
    // The data type is tested first because GetNonTerminalType throws on a leaf.
    return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
}

// A new quoted identifier, registered with the root.
PSParseNode* RegisteredIdentifier(PSRootParseNode& io_root, const tolva_wstring& in_name)
{
    PSParseNode* identifier = new PSIdentifierParseNode(in_name, true);
    io_root.AddParseNode(identifier);
    return identifier;
}

void ReplacePart(PSRootParseNode& io_root, PSParseNode* io_reference, tolva_size_t in_index,
                 const tolva_wstring& in_replacement)
{
    // An empty replacement means the table gives no such part, so whatever the filter holds there
    // stays.
    if (in_replacement.IsEmpty())
    {
        return;
    }
    PSParseNode* part = io_reference->GetChild(in_index);
    switch (part->GetDataType())
    {
        case PS_DT_IDENTIFIER:
            part->SetString(in_replacement);
            return;
        case PS_DT_NULL:
            // The null node stays with the root that the copy is registered with.
            io_reference->SetChild(in_index, RegisteredIdentifier(io_root, in_replacement));
            return;
        default:
            SETHROW_INVALID_ARG("PSParseTreeDecorator");
    }
}

} // namespace

// Keeps the root without owning it, so the root must outlive the decorator.
PSParseTreeDecorator::PSParseTreeDecorator(PSRootParseNode* in_root) : m_root(in_root)
{
    if (nullptr == in_root)
    {
        SETHROW_INVALID_ARG("PSParseTreeDecorator");
    }
}

void PSParseTreeDecorator::InsertFilterOnAllTables(PSNonTerminalParseNode* in_filter)
{
    // Taken over before the null check, so the filter is destroyed on each way out, including a
    // throw from FilterSelect.
    PSFragmentPtr filter(in_filter);
    if (nullptr == in_filter)
    {
        SETHROW_INVALID_ARG("PSParseTreeDecorator");
    }
    PSTreeWalker walker(m_root->GetRootNode());
    while (walker.HasMore())
    {
        PSParseNode* node = walker.GetNext();
        if (IsNonTerminalOf(node, PS_NT_SELECT_STATEMENT))
        {
            FilterSelect(node, in_filter);
        }
    }
}

void PSParseTreeDecorator::InsertFilterOnOneTable(PSNonTerminalParseNode*, const tolva_wstring&,
                                                  const tolva_wstring&, const tolva_wstring&)
{
    SETHROW_INVALID_OPR("PSParseTreeDecorator", "InsertFilterOnOneTable");
}

void PSParseTreeDecorator::FilterSelect(PSParseNode* in_select, PSNonTerminalParseNode* in_filter)
{
    // Child 3 is the FROM part and child 4 the WHERE part, so at least five children are needed.
    if (in_select->GetChildCount() < 5)
    {
        SETHROW_INVALID_ARG("PSParseTreeDecorator");
    }
    PSParseNode* from = in_select->GetChild(3);
    if (PS_DT_NULL == from->GetDataType())
    {
        return;
    }
    // The base tables of this query; nested queries are filtered when the outer walk reaches them.
    std::vector<PSParseNode*> tables;
    PSTreeWalker walker(from);
    while (walker.HasMore())
    {
        PSParseNode* node = walker.GetNext();
        if (IsNonTerminalOf(node, PS_NT_SELECT_STATEMENT))
        {
            walker.SkipSubTree();
            continue;
        }
        // A reference whose first child is not a table name is not collected, but the walk still
        // goes on below it.
        if (IsNonTerminalOf(node, PS_NT_TABLE_REFERENCE) && IsNonTerminalOf(node->GetChild(0), PS_NT_TABLE_NAME))
        {
            tables.push_back(node);
        }
    }
    // The WHERE part is read afresh for each table, since the previous pass may have created or
    // changed it. With tables A and B and an existing condition p, the result is f(B) AND (f(A)
    // AND p); without p it is f(B) AND f(A).
    for (PSParseNode* table : tables)
    {
        PSParseNode* where = in_select->GetChild(4);
        if (PS_DT_NULL == where->GetDataType())
        {
            PSParseNode* clause = new PSNonTerminalParseNode(PS_NT_WHERE_CLAUSE);
            m_root->AddParseNode(clause);
            AddBoundCopy(table, in_filter, clause);
            // Linked in only after the copy is bound, so a failure leaves the query without a
            // half-built clause.
            in_select->SetChild(4, clause);
            continue;
        }
        if (0 == where->GetChildCount())
        {
            SETHROW_INVALID_PT("PSParseTreeDecorator");
        }
        PSParseNode* conjunction = new PSNonTerminalParseNode(PS_NT_AND);
        m_root->AddParseNode(conjunction);
        AddBoundCopy(table, in_filter, conjunction);
        // The old condition becomes one operand as a whole, so an OR inside it keeps its grouping.
        conjunction->AddChild(where->GetChild(0));
        where->SetChild(0, conjunction);
    }
}

void PSParseTreeDecorator::AddBoundCopy(PSParseNode* in_tableReference, PSNonTerminalParseNode* in_filter,
                                        PSParseNode* in_receiver)
{
    if ((nullptr == in_tableReference) || (nullptr == in_filter) || (nullptr == in_receiver) ||
        !IsNonTerminalOf(in_tableReference, PS_NT_TABLE_REFERENCE))
    {
        SETHROW_INVALID_ARG("PSParseTreeDecorator");
    }
    // The cast holds because cloning a non-terminal node creates a non-terminal node. Until
    // Detach, the pointer destroys the copy if a check below throws.
    PSFragmentPtr copy(static_cast<PSNonTerminalParseNode*>(in_filter->Clone()));
    PSParseNode* tableName = in_tableReference->GetChild(0);
    PSParseNode* name = tableName->GetChild(1);
    if (PS_DT_NULL == name->GetDataType())
    {
        SETHROW_INVALID_PT("PSParseTreeDecorator");
    }
    tolva_wstring table = name->ToString();
    tolva_wstring catalog(L"");
    tolva_wstring schema(L"");
    PSParseNode* correlation = in_tableReference->GetChild(1);
    // A correlation name hides the table's own name in SQL, so it alone qualifies the columns. For
    // S.T without one, column C becomes S.T.C; for S.T with the name X, it becomes X.C.
    if (PS_DT_NULL == correlation->GetDataType())
    {
        PSParseNode* qualifier = tableName->GetChild(0);
        if (PS_DT_NULL != qualifier->GetChild(0)->GetDataType())
        {
            catalog = qualifier->GetChild(0)->ToString();
        }
        if (PS_DT_NULL != qualifier->GetChild(1)->GetDataType())
        {
            schema = qualifier->GetChild(1)->ToString();
        }
    }
    else
    {
        table = correlation->ToString();
    }
    // Nodes of the copy are handed to the root one by one, so none is lost or freed twice.
    std::vector<PSParseNode*> copied;
    PSTreeWalker walker(copy.Get());
    while (walker.HasMore())
    {
        copied.push_back(walker.GetNext());
    }
    // Detached only once the list of nodes is complete, because from here on the copy no longer
    // frees them.
    PSNonTerminalParseNode* top = copy.Detach();
    for (PSParseNode* node : copied)
    {
        m_root->AddParseNode(node);
    }
    for (PSParseNode* node : copied)
    {
        if (IsNonTerminalOf(node, PS_NT_COLUMN_REFERENCE))
        {
            // Parts 0 to 2 are catalog, schema and table; part 3, the column name, is left as it
            // is.
            ReplacePart(*m_root, node, 0, catalog);
            ReplacePart(*m_root, node, 1, schema);
            ReplacePart(*m_root, node, 2, table);
        }
    }
    in_receiver->AddChild(top);
}
