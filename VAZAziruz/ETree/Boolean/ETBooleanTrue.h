// The condition that always holds. Usable in any state: true before Open,
// open even after Close.
#pragma once

#include "VAZAziruz/ETree/ETBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETBooleanTrue : public ETBooleanExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_BOOLEAN_TRUE; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidOperationException naming GetChild.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETBooleanTrue"); }

    void Open() override {}
    void Close() override {}
    void Reset() override {}
    bool IsOpen() override { return true; }
    ETBoolean Evaluate() override { return ETBoolean(ET_TRUE); }
};

} // namespace VAZAziruz
} // namespace Tolva
