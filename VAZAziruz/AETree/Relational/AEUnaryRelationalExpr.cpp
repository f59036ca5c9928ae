// The base of the relational nodes over one owned relational operand.
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Carries the request for column data down a chain of single-operand nodes, and offers subclasses
// a way to request the columns an expression reads. SetDataNeeded hands position and flag to the
// operand, while SetColumnsReadNeeded addresses the named relation behind each column reference
// directly.
void AEUnaryRelationalExpr::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR("AETree/Relational/AEUnaryRelationalExpr", "SetDataNeeded");
    }
    operand->SetDataNeeded(in_column, in_needed);
}

void AEUnaryRelationalExpr::SetColumnsReadNeeded(AENode* in_expr)
{
    // A stack of roots still to be walked. The value behind a proxy is pushed as a further root:
    // for a + p, where p stands for SUM(b), a is marked first and b when p's value is taken off
    // the stack. Proxies must not lead back to themselves, as visited roots are not remembered.
    std::vector<AENode*> pending(1, in_expr);
    while (!pending.empty())
    {
        AENode* root = pending.back();
        pending.pop_back();
        if (nullptr == root)
        {
            continue;
        }
        for (AETreeWalker walker(root); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
                AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
                if (nullptr != relation)
                {
                    relation->SetDataNeeded(column->GetColumnNum(), true);
                }
            }
            else if (AE_NT_VX_PROXYCOLUMN == node->GetNodeType())
            {
                pending.push_back(node->GetAsValueExpr()->GetAsProxyColumn()->GetRefVal());
            }
        }
    }
}
