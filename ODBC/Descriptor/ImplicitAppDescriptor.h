// The ARD or APD a statement is created with; it shares the statement's lock.
#pragma once

#include "ODBC/Descriptor/AppDescriptor.h"

namespace Tolva {
namespace ODBC {

class Statement;

class ImplicitAppDescriptor : public AppDescriptor
{
public:
    ImplicitAppDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log, bool in_bookmarks,
                          Statement& in_statement);
};

} // namespace ODBC
} // namespace Tolva
