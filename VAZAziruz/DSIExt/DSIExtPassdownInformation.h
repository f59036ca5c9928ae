// What the optimiser asks before it moves a filter below a join; the default
// answers for a data store without pass-down. Its questions come with the
// optimiser.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class DSIExtPassdownInformation
{
public:
    virtual ~DSIExtPassdownInformation() {}
};

} // namespace VAZAziruz
} // namespace Tolva
