// The base of every built-in scalar function node: one node kind, visited
// as a scalar function, without children of its own.
#pragma once

#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETScalarFn : public ETValueExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SCALAR_FN; }
    size_t GetChildCount() const override { return 0; }
    // SEInvalidOperationException naming GetChild.
    ETNode* GetChild(size_t in_index) override;
};

// A function without arguments: always open, nothing to close.
class ETNullaryFn : public ETScalarFn
{
public:
    void Open() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
};

} // namespace VAZAziruz
} // namespace Tolva
