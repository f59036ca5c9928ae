/*
 * Builds a row value by running one value builder over the children in order, so that element i of
 * the list comes from child i.
 */
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AERowValueListBuilder::AERowValueListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AEValueList>(in_queryScope)
{
}

void AERowValueListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_ROW_VALUE_LIST == in_node->GetNonTerminalType());
    // Filled as a local and stored only at the end, so an element that throws leaves no half-built
    // row in m_nodePtr.
    AutoPtr<AEValueList> list(new AEValueList());
    AEValueExprBuilder builder(GetQueryScope());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        // A missing child is refused by Build.
        list->AddNode(builder.Build(in_node->GetChild(i)));
    }
    m_nodePtr = list;
}
