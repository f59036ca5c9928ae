// Renders parse trees, or any node of one, as SQL text.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;
class PSRootParseNode;

class ISqlGenerator
{
public:
    virtual ~ISqlGenerator() {}

    // The stored tree's statement.
    virtual Support::tolva_wstring GenerateSqlStatement() = 0;
    virtual void SetRootNode(PSRootParseNode* in_root) = 0;
    // Any node: statements as statements, everything else as it stands in its parent.
    virtual Support::tolva_wstring GenerateSqlFragment(PSParseNode* in_node) = 0;
    virtual Support::tolva_wstring GenerateSqlStatement(PSParseNode* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
