// Told of every input row that joins the group being assembled, while the
// grouping operand stands on that row.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class ETRowListener
{
public:
    virtual ~ETRowListener() {}

    virtual void OnNewRow() = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
