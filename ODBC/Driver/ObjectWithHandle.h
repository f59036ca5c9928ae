// The base of every object behind an ODBC handle: the value under which the
// driver's handle maps register it.
#pragma once

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

// SQL_INVALID_HANDLE as a handle value: the object is not registered.
extern SQLHANDLE const UNREGISTERED_HANDLE;

class ObjectWithHandle
{
public:
    ObjectWithHandle() : m_handle(UNREGISTERED_HANDLE) {}
    virtual ~ObjectWithHandle() {}

    SQLHANDLE GetHandle() const { return m_handle; }
    bool IsRegistered() const { return UNREGISTERED_HANDLE != m_handle; }
    // Stores the handle, then OnHandleSet; the unregistered value is refused.
    void SetHandle(SQLHANDLE in_handle);
    // Back to unregistered, once the maps have forgotten the handle.
    void ClearHandle() { m_handle = UNREGISTERED_HANDLE; }

protected:
    virtual void OnHandleSet() {}

private:
    SQLHANDLE m_handle;
};

} // namespace ODBC
} // namespace Tolva
