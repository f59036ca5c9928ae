// Base of shared objects confined to one thread at a time: a plain count.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

template <typename T>
class SharedPtr;

class UnsafeSharedObject
{
protected:
    UnsafeSharedObject() : m_refCount(0) {}
    virtual ~UnsafeSharedObject();

private:
    template <typename T>
    friend class SharedPtr;

    UnsafeSharedObject(const UnsafeSharedObject&) = delete;
    UnsafeSharedObject& operator=(const UnsafeSharedObject&) = delete;

    void Retain() const;
    void Release() const;

    mutable tolva_size_t m_refCount;
};

} // namespace Support
} // namespace Tolva
