// An ordered list of shared value expressions (arguments, select lists, IN lists).
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Forwards each call to the items of a list of value expressions. Calls on the whole list walk the
// nodes in list order, and the indexed ones hand back a single item's answer unchanged. The list
// keeps no open state of its own: it is asked of the items each time.
void ETValueList::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitValueList(this);
}

tolva_wstring ETValueList::GetLogString() const
{
    return tolva_wstring("ETValueList");
}

void ETValueList::Open()
{
    for (SharedPtr<ETValueExpr>& node : m_nodes)
    {
        node->Open();
    }
}

void ETValueList::Close()
{
    for (SharedPtr<ETValueExpr>& node : m_nodes)
    {
        node->Close();
    }
}

void ETValueList::Reset()
{
    for (SharedPtr<ETValueExpr>& node : m_nodes)
    {
        node->Reset();
    }
}

bool ETValueList::IsOpen()
{
    for (SharedPtr<ETValueExpr>& node : m_nodes)
    {
        // The first item that is not open settles the answer and later ones are not asked; an
        // empty list falls through to true.
        if (!node->IsOpen())
        {
            return false;
        }
    }
    return true;
}

bool ETValueList::IsOpen(size_t in_index)
{
    return GetItem(in_index)->IsOpen();
}

void ETValueList::UpdateItems()
{
    for (SharedPtr<ETValueExpr>& node : m_nodes)
    {
        node->Update();
    }
}

bool ETValueList::MarkCell(size_t in_index)
{
    return GetItem(in_index)->MarkCell();
}

bool ETValueList::RetrieveData(size_t in_index, ETDataRequest& io_request)
{
    return GetItem(in_index)->RetrieveData(io_request);
}
