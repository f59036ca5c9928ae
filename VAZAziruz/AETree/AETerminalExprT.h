// A node without operands over BaseT: no children, and every child index
// throws SEInvalidArgumentException.
#pragma once

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <cstddef>
#include <type_traits>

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
    // A base constructor's tag (an enumerator) passed on; only enumerations
    // match, so that copying a derived node still takes the copy constructor.
    template <typename TagT, typename = std::enable_if_t<std::is_enum<TagT>::value>>
    explicit AETerminalExprT(TagT in_tag) : BaseT(in_tag)
    {
    }
    template <typename TagT, typename = std::enable_if_t<std::is_enum<TagT>::value>>
    AETerminalExprT(const AETerminalExprT& in_other, TagT in_tag) : BaseT(in_other, in_tag)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
