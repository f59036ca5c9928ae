// A joined table as the source of a PIVOT or UNPIVOT, read as a derived table.
#include "VAZAziruz/AEBuilder/Relational/AEJoinedClauseSource.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The raw m_derived set here does not own the derived table; io_source does once the constructor
// ends, so the table must stay alive as long as Rebase is called.
AEJoinedClauseSource::AEJoinedClauseSource(AutoPtr<AERelationalExpr>& io_source, AEQSClauseType in_clause,
                                           DSIExtDataEngineContext& in_context)
    : m_derived(nullptr)
{
    TOLVA_ASSERT(!io_source.IsNull());
    // Returning here leaves m_derived null, which is what makes each later Rebase do nothing.
    if (io_source->IsNamed())
    {
        return;
    }
    // The offsets are taken while io_source still is the join; below it is replaced by the derived
    // table, which is itself never a key of m_offsets. Rebasing a subtree twice is therefore
    // harmless.
    Collect(*io_source, 0);
    AutoPtr<AESubQuery> derived(new AESubQuery(io_source, in_context.CreateUniqueIdentifier(), false, in_clause));
    m_derived = derived.Get();
    io_source = AutoPtr<AERelationalExpr>(derived.Detach());
}

void AEJoinedClauseSource::Collect(AERelationalExpr& in_relation, tolva_uint16 in_offset)
{
    if (in_relation.IsNamed())
    {
        m_offsets[in_relation.GetAsNamedRelationalExpr()] = in_offset;
        return;
    }
    switch (in_relation.GetNodeType())
    {
    case AE_NT_RX_JOIN:
    case AE_NT_RX_CROSSJOIN:
    {
        AEBinaryRelationalExpr* join = in_relation.GetAsBinaryRelationalExpr();
        Collect(*join->GetLeftOperand(), in_offset);
        // The right operand starts after all columns of the left. For (A JOIN B) JOIN C with 3, 2
        // and 4 columns, A starts at 0, B at 0 + 3 = 3 and C at 0 + 5 = 5.
        Collect(*join->GetRightOperand(),
                static_cast<tolva_uint16>(in_offset + join->GetLeftOperand()->GetColumnCount()));
        return;
    }
    // A selection keeps its operand's columns in place, so the offset is passed on unchanged.
    case AE_NT_RX_SELECT: Collect(*in_relation.GetAsUnaryRelationalExpr()->GetOperand(), in_offset); return;
    default: return;
    }
}

void AEJoinedClauseSource::Rebase(AENode* in_node) const
{
    if ((nullptr == m_derived) || (nullptr == in_node))
    {
        return;
    }
    AETreeWalker walker(in_node);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = static_cast<AEValueExpr*>(node)->GetAsColumn();
        auto found = m_offsets.find(column->GetNamedRelationalExpr());
        // A column of a relation outside the join, such as one of an enclosing query, has no entry
        // and keeps its relation.
        if (m_offsets.end() != found)
        {
            // With B starting at 3, column number 1 of B becomes number 4 of the derived table.
            const tolva_uint16 number = static_cast<tolva_uint16>(found->second + column->GetColumnNum());
            column->SetNamedRelationalExpr(m_derived);
            column->SetColumnNum(number);
        }
    }
}
