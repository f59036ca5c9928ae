/*
 * The rows of a table value list are built one by one in the given query scope and joined with the
 * target columns, received at construction, into one AEInsertionTable.
 */
#include "VAZAziruz/AEBuilder/Relational/AEInsertionTableBuilder.h"

#include "DSI/IColumns.h"
#include "Support/AutoVector.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AEInsertionTableBuilder::AEInsertionTableBuilder(SharedPtr<AEQueryScope> in_queryScope,
                                                 AutoPtr<IColumns> in_targetColumns)
    : AEBuilderBaseT<AEInsertionTable>(in_queryScope), m_targetColumns(in_targetColumns)
{
}

AEInsertionTableBuilder::~AEInsertionTableBuilder()
{
}

void AEInsertionTableBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_TABLE_VALUE_LIST == in_node->GetNonTerminalType());
    AutoVector<AEValueList> rows;
    // Rows keep their written order: VALUES (1, 2), (3, 4) gives two lists of two values.
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        AERowValueListBuilder rowBuilder(GetQueryScope());
        // Detach ends the hold of the returned pointer, so the list is left to the vector of rows.
        rows.push_back(rowBuilder.Build(in_node->GetChild(i)).Detach());
    }
    m_nodePtr = AutoPtr<AEInsertionTable>(new AEInsertionTable(m_targetColumns, rows));
}
