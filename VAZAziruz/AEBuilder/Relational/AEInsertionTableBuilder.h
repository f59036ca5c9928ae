// The builder of the rows of INSERT ... VALUES: one value list per row over
// the target columns the statement names, in an insertion table that
// checks each row's value count against them.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"

namespace Tolva {
namespace DSI {
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class AEInsertionTableBuilder : public AEBuilderBaseT<AEInsertionTable>
{
public:
    // Takes the target columns for the table it builds.
    AEInsertionTableBuilder(Support::SharedPtr<AEQueryScope> in_queryScope,
                            Support::AutoPtr<DSI::IColumns> in_targetColumns);
    ~AEInsertionTableBuilder() override;

    // A PS_NT_TABLE_VALUE_LIST of row value lists.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    Support::AutoPtr<DSI::IColumns> m_targetColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
