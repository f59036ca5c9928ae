// The base of every object behind an ODBC handle: the value under which the driver's handle maps register it.
#include "ODBC/Driver/ObjectWithHandle.h"

#include "Support/TolvaAbort.h"

#include <sql.h>

namespace Tolva {
namespace ODBC {

SQLHANDLE const UNREGISTERED_HANDLE = reinterpret_cast<SQLHANDLE>(static_cast<intptr_t>(SQL_INVALID_HANDLE));

void ObjectWithHandle::SetHandle(SQLHANDLE in_handle)
{
    if (UNREGISTERED_HANDLE == in_handle)
    {
        TOLVA_ABORT("Can't set SQL_INVALID_HANDLE as handle value.");
    }
    m_handle = in_handle;
    OnHandleSet();
}

} // namespace ODBC
} // namespace Tolva
