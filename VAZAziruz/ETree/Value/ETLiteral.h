// The base of the literal nodes: a value parsed once from the statement's
// text and written into every request. Always open; no children.
#pragma once

#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETLiteral : public ETValueExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_LITERAL; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;

    void Open() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
};

} // namespace VAZAziruz
} // namespace Tolva
