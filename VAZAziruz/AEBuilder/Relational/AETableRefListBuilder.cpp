// The builder of a FROM clause.
#include "VAZAziruz/AEBuilder/Relational/AETableRefListBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Relational/AETableRefBuilder.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_TABLE_REF_LIST_UNIT[] = "AEBuilder/Relational/AETableRefListBuilder";

} // namespace

AETableRefListBuilder::AETableRefListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_TABLE_REF_LIST_UNIT);
    }
}

void AETableRefListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // The test for no children also protects the unconditional read of child 0 below.
    if ((PS_NT_TABLE_REFERENCE_LIST != in_node->GetNonTerminalType()) || (0 == in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_TABLE_REF_LIST_UNIT);
    }
    // One builder serves all the items, left to right in the same scope, so the relations of
    // earlier items are already registered when a later one is built.
    AETableRefBuilder itemBuilder(GetQueryScope());
    AutoPtr<AERelationalExpr> result(itemBuilder.Build(GetChildOf(in_node, 0)));
    // A single item skips the loop and is returned without a join; n items give n - 1 cross joins.
    for (size_t i = 1; i < in_node->GetChildCount(); ++i)
    {
        AutoPtr<AERelationalExpr> item(itemBuilder.Build(GetChildOf(in_node, i)));
        // The tree so far becomes the left operand, so the joins nest to the left and keep the
        // order of the FROM clause.
        result = AutoPtr<AERelationalExpr>(new AECrossJoin(result, item));
    }
    m_nodePtr = result;
}
