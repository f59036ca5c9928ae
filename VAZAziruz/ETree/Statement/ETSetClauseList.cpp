// The SET clauses of an UPDATE, in order.
#include "VAZAziruz/ETree/Statement/ETSetClauseList.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void ETSetClauseList::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSetClauseList(this);
}

// If a clause throws, those before it stay open and those after it are not reached; an empty list
// does nothing.
void ETSetClauseList::Open()
{
    for (SharedPtr<ETSetClause>& clause : m_nodes)
    {
        clause->Open();
    }
}

// Closes in the order of opening, not in reverse.
void ETSetClauseList::Close()
{
    for (SharedPtr<ETSetClause>& clause : m_nodes)
    {
        clause->Close();
    }
}
