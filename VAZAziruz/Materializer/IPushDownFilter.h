// One conjunct offered to a subtree, with the mark that the subtree
// guarantees it for every row it returns.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;

class IPushDownFilter
{
public:
    virtual ~IPushDownFilter() {}

    // Borrowed; part of the algebraic tree.
    virtual AEBooleanExpr* GetFilter() = 0;
    virtual void SetIsPushedDown() = 0;
    virtual bool WasPushedDown() const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
