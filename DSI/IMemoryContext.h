// What every request for memory carries: the statement's cancel flag, the id
// that groups the requesters of one query, how long it may wait, and the
// budget it is charged to when an operator deals its own memory.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/DSITypes.h"
#include "Support/ThreadSafeSharedObject.h"

namespace Tolva {
namespace DSI {

class IMemoryBudget;

// Names one requester of memory; a query's id is one too.
typedef const void* MemoryToken;

class IMemoryContext : public ThreadSafeSharedObject
{
public:
    // Raised when the statement is cancelled or its call's time-out passes;
    // valid while the context lives.
    virtual const CancelFlag& IsCanceled() const = 0;
    virtual MemoryToken GetQuerySpecificID() const = 0;
    // Milliseconds; 0 for no limit.
    virtual tolva_uint32 GetQueryTimeOut() const = 0;
    // The budget the requests under this context are charged to; null for
    // the process's free memory.
    virtual IMemoryBudget* GetMemoryBudget() const { return nullptr; }
};

} // namespace DSI
} // namespace Tolva
