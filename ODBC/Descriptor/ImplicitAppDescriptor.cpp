// The ARD or APD a statement is created with; it shares the statement's lock.
#include "ODBC/Descriptor/ImplicitAppDescriptor.h"

#include "ODBC/Statement/Statement.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

ImplicitAppDescriptor::ImplicitAppDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log,
                                             bool in_bookmarks, Statement& in_statement)
    : AppDescriptor(in_messageSource, in_log, in_statement.GetCriticalSection(), in_statement.GetParentConnection(),
                    in_bookmarks, SQL_DESC_ALLOC_AUTO)
{
}

} // namespace ODBC
} // namespace Tolva
