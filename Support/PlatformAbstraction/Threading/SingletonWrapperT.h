// A process-wide owning pointer; asking for it while it is empty is a
// broken invariant.
#pragma once

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace Support {

template <typename T>
class SingletonWrapperT
{
public:
    static T* GetInstance()
    {
        TOLVA_ASSERT(s_instance);
        return s_instance;
    }

    static bool IsSet() { return nullptr != s_instance; }

    // Installing a new instance deletes the previous one; null empties it.
    static void SetInstance(T* in_instance)
    {
        T* previous = s_instance;
        s_instance = in_instance;
        if (previous != in_instance)
        {
            delete previous;
        }
    }

private:
    static inline T* s_instance = nullptr;
};

} // namespace Support
} // namespace Tolva
