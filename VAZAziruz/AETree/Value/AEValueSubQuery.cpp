// A scalar sub-query used as a value.
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"

#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEUtils.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Lets a sub-query stand where a value is expected, taking its type and column description from
// output column 0. Construction first sets the cache marks, chosen by correlation, and then
// derives the type. UpdateMetadata repeats only the second step, so the marks stay as construction
// left them.
AEValueSubQuery::AEValueSubQuery(AutoPtr<AERelationalExpr> in_operand, bool in_isCorrelated)
    : Block(std::move(in_operand)), m_isCorrelated(in_isCorrelated)
{
    AERelationalExpr& subQuery = *GetOperand();
    // TypeFromFirstColumn reads column 0 without checking the count, so this must hold first.
    TOLVA_ASSERT(subQuery.GetColumnCount() >= 1);
    if (!m_isCorrelated)
    {
        // Evaluated once for the whole statement.
        subQuery.SetCanUseCache(true);
    }
    else
    {
        // Evaluated again for each outer row: only its tables keep their rows.
        for (AETreeWalker walker(&subQuery); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_RX_TABLE == node->GetNodeType())
            {
                node->GetAsRelationalExpr()->SetCanUseCache(true);
            }
        }
    }
    TypeFromFirstColumn();
}

void AEValueSubQuery::TypeFromFirstColumn()
{
    IColumn* first = GetOperand()->GetColumn(0);
    // The node's type is a clone, while the description is copied into the m_colMetadata object it
    // already has.
    m_typeMetadata = AEUtils::CloneMetadata(first->GetMetadata());
    AEUtils::CopyColMetadata(first, m_colMetadata.Get());
}

void AEValueSubQuery::UpdateMetadata(DSIExtDataEngineContext&)
{
    TypeFromFirstColumn();
}

void AEValueSubQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitValueSubQuery(this);
}

AEValueSubQuery* AEValueSubQuery::Clone() const
{
    // The copy constructor copies the base and the flag; it neither marks nor types again.
    return new AEValueSubQuery(*this);
}

tolva_wstring AEValueSubQuery::GetLogString() const
{
    return tolva_wstring("AEValueSubQuery");
}
