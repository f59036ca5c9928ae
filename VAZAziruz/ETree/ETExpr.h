// The expressions of the execution tree (relational, value and boolean):
// what a parent does with them around an execution.
#pragma once

#include "VAZAziruz/ETree/ETNode.h"

namespace Tolva {
namespace VAZAziruz {

class ETExpr : public ETNode
{
public:
    // Releases what the execution held.
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    // Forgets what the previous execution left, so that the tree can run
    // again; passed down to the children.
    virtual void Reset() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
