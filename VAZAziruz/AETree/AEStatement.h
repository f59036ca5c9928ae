// The root of one algebraic statement; the tree builder derives the
// statement kinds from it.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class AEStatement
{
public:
    virtual ~AEStatement() {}
};

} // namespace VAZAziruz
} // namespace Tolva
