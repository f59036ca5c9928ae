// One ODBC call packaged for the thread pool. Its container owns it; the
// pool only runs it.
#pragma once

#include "Support/PlatformAbstraction/Threading/ITask.h"
#include "Support/TolvaTypes.h"

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class IODBCTask : public Support::ITask
{
public:
    // The SQL_API number of the call, shared by its narrow and wide forms.
    virtual tolva_uint16 GetODBCFunctionID() const = 0;
    virtual bool IsCompleted() = 0;
    virtual SQLRETURN GetODBCResult() = 0;
    // The task goes to the pool: from now on it may be deleted only once
    // Run has returned, or once the pool gave it back unrun.
    virtual void MarkPosted() = 0;
    virtual void MarkNotPosted() = 0;
};

} // namespace ODBC
} // namespace Tolva
