// The base of the relational nodes over one owned relational operand.
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void AEUnaryRelationalExpr::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR("AETree/Relational/AEUnaryRelationalExpr", "SetDataNeeded");
    }
    operand->SetDataNeeded(in_column, in_needed);
}

void AEUnaryRelationalExpr::MarkColumnsRead(AENode* in_expression)
{
    if (nullptr == in_expression)
    {
        return;
    }
    for (AETreeWalker walker(in_expression); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        const AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
        AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
        if (nullptr != relation)
        {
            relation->SetDataNeeded(column->GetColumnNum(), true);
        }
    }
}
