// The maps from ODBC handle values back to the objects behind them, one per
// kind of object. Validation off: the handle is the object's address and a
// lookup only refuses null. Validation on: handles come from the driver's
// generator and a lookup answers only what its own map registered.
#pragma once

#include "ODBC/Driver/HandleGenerator.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <atomic>

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class HandleMapBase
{
public:
    virtual ~HandleMapBase() {}
};

template <typename T>
class HandleMap : public HandleMapBase
{
public:
    virtual void RemoveHandle(SQLHANDLE in_handle) = 0;
    // Null when the handle names no object of this map.
    virtual T* MapHandle(SQLHANDLE in_handle) const = 0;
    virtual SQLHANDLE DoGenerateHandle(T* in_object) = 0;

    // Registers the object under a new handle and tells it its handle; an
    // object that refuses it is registered no longer.
    SQLHANDLE GenerateHandle(T* in_object)
    {
        const SQLHANDLE handle = DoGenerateHandle(in_object);
        if (UNREGISTERED_HANDLE == handle)
        {
            TOLVA_ABORT("Can't set SQL_INVALID_HANDLE as handle value.");
        }
        try
        {
            static_cast<ObjectWithHandle*>(in_object)->SetHandle(handle);
        }
        catch (...)
        {
            RemoveHandle(handle);
            throw;
        }
        return handle;
    }
};

template <typename T>
class PointerToHandleMap : public HandleMap<T>
{
public:
    void RemoveHandle(SQLHANDLE) override {}
    T* MapHandle(SQLHANDLE in_handle) const override { return static_cast<T*>(in_handle); }
    SQLHANDLE DoGenerateHandle(T* in_object) override { return static_cast<void*>(in_object); }
};

// Lookups take no lock: the slots live in chunks that never move once made,
// and each slot is read with one atomic load, so that checking a handle on
// every call costs about as much as not checking it.
template <typename T>
class GeneratedHandleMap : public HandleMap<T>
{
public:
    explicit GeneratedHandleMap(HandleGenerator& in_generator) : m_generator(in_generator)
    {
        for (auto& chunk : m_directory)
        {
            chunk.store(nullptr, std::memory_order_relaxed);
        }
    }

    ~GeneratedHandleMap() override
    {
        for (auto& chunk : m_directory)
        {
            delete[] chunk.load(std::memory_order_relaxed);
        }
    }

    void RemoveHandle(SQLHANDLE in_handle) override
    {
        const tolva_unsigned_native value = reinterpret_cast<tolva_unsigned_native>(in_handle);
        TOLVA_ASSERT_AS(0 != value, "handleAsIndex");
        {
            CriticalSectionLock lock(m_writeLock);
            std::atomic<T*>* slot = FindSlot(value - 1);
            if (nullptr != slot)
            {
                slot->store(nullptr, std::memory_order_release);
            }
        }
        m_generator.RemoveHandle(in_handle);
    }

    T* MapHandle(SQLHANDLE in_handle) const override
    {
        const tolva_unsigned_native value = reinterpret_cast<tolva_unsigned_native>(in_handle);
        if (0 == value)
        {
            return nullptr;
        }
        std::atomic<T*>* slot = FindSlot(value - 1);
        return (nullptr == slot) ? nullptr : slot->load(std::memory_order_acquire);
    }

    SQLHANDLE DoGenerateHandle(T* in_object) override
    {
        void* const handle = m_generator.GenerateHandle();
        const tolva_unsigned_native index = reinterpret_cast<tolva_unsigned_native>(handle) - 1;
        try
        {
            CriticalSectionLock lock(m_writeLock);
            std::atomic<T*>* slot = MakeSlot(index);
            TOLVA_ASSERT_AS(nullptr == slot->load(std::memory_order_relaxed), "!m_handleMap[handleAsIndex]");
            slot->store(in_object, std::memory_order_release);
        }
        catch (...)
        {
            m_generator.RemoveHandle(handle);
            throw;
        }
        return handle;
    }

private:
    static const tolva_unsigned_native CHUNK_BITS = 12;
    static const tolva_unsigned_native CHUNK_SIZE = static_cast<tolva_unsigned_native>(1) << CHUNK_BITS;
    static const tolva_unsigned_native DIRECTORY_SIZE = 4096;

    std::atomic<T*>* FindSlot(tolva_unsigned_native in_index) const
    {
        const tolva_unsigned_native chunkIndex = in_index >> CHUNK_BITS;
        if (DIRECTORY_SIZE <= chunkIndex)
        {
            return nullptr;
        }
        std::atomic<T*>* chunk = m_directory[chunkIndex].load(std::memory_order_acquire);
        return (nullptr == chunk) ? nullptr : &chunk[in_index & (CHUNK_SIZE - 1)];
    }

    // With the write lock held. Beyond the directory there is no room:
    // HY014, as when the generator runs out.
    std::atomic<T*>* MakeSlot(tolva_unsigned_native in_index)
    {
        const tolva_unsigned_native chunkIndex = in_index >> CHUNK_BITS;
        if (DIRECTORY_SIZE <= chunkIndex)
        {
            TOLVA_THROW(ErrorException(DIAG_TOO_MANY_HANDLES, ODBC_ERROR, tolva_wstring("TooManyHandles"), -1, -1));
        }
        std::atomic<T*>* chunk = m_directory[chunkIndex].load(std::memory_order_relaxed);
        if (nullptr == chunk)
        {
            chunk = new std::atomic<T*>[CHUNK_SIZE];
            for (tolva_unsigned_native slot = 0; slot < CHUNK_SIZE; ++slot)
            {
                chunk[slot].store(nullptr, std::memory_order_relaxed);
            }
            m_directory[chunkIndex].store(chunk, std::memory_order_release);
        }
        return &chunk[in_index & (CHUNK_SIZE - 1)];
    }

    HandleGenerator& m_generator;
    CriticalSection m_writeLock;
    std::atomic<std::atomic<T*>*> m_directory[DIRECTORY_SIZE];
};

} // namespace ODBC
} // namespace Tolva
