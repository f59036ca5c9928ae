// An application descriptor the application allocated on a connection.
#include "ODBC/Descriptor/ExplicitAppDescriptor.h"

#include "ODBC/Descriptor/IDescriptorListener.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

ExplicitAppDescriptor::ExplicitAppDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log,
                                             Connection* in_connection)
    : AppDescriptor(in_messageSource, in_log, m_ownLock, in_connection, true, SQL_DESC_ALLOC_USER)
{
}

ExplicitAppDescriptor::~ExplicitAppDescriptor()
{
    // Each listener unregisters itself while it is told, so a copy is walked.
    std::set<IDescriptorListener*> listeners;
    {
        CriticalSectionLock lock(m_ownLock);
        listeners = m_listeners;
    }
    for (IDescriptorListener* listener : listeners)
    {
        try
        {
            listener->DropDescriptor(this);
        }
        catch (...)
        {
            TR4CE(1, "Dropping a freed descriptor from a statement failed.");
        }
    }
}

void ExplicitAppDescriptor::RegisterListener(IDescriptorListener* in_listener)
{
    CriticalSectionLock lock(m_ownLock);
    m_listeners.insert(in_listener);
}

void ExplicitAppDescriptor::UnregisterListener(IDescriptorListener* in_listener)
{
    CriticalSectionLock lock(m_ownLock);
    m_listeners.erase(in_listener);
}

} // namespace ODBC
} // namespace Tolva
