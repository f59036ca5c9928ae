// Told that something it waits for has happened.
#pragma once

namespace Tolva {
namespace Support {

class INotifiable
{
public:
    virtual ~INotifiable() {}
    virtual void Notify() = 0;
};

} // namespace Support
} // namespace Tolva
