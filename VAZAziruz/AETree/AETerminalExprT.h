// A node without operands over BaseT: no children, and every child index
// throws SEInvalidArgumentException.
#pragma once

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

template <typename BaseT>
class AETerminalExprT : public BaseT
{
public:
    size_t GetChildCount() const override { return 0; }
    AENode* GetChild(size_t) override { SETHROW_INVALID_ARG("AETree/AETerminalExprT"); }
    const AENode* GetChild(size_t) const override { SETHROW_INVALID_ARG("AETree/AETerminalExprT"); }

protected:
    AETerminalExprT() {}
    AETerminalExprT(const AETerminalExprT& in_other) : BaseT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
