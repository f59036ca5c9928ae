// What a connection owns below it: its statements and the application
// descriptors allocated on it.
#include "ODBC/Connection/Connection.h"

#include "DSI/IConnection.h"
#include "ODBC/Descriptor/ExplicitAppDescriptor.h"
#include "ODBC/Driver/Driver.h"

#include <algorithm>

namespace Tolva {
namespace ODBC {

SQLHANDLE Connection::AllocateExplicitAppDescriptor()
{
    AutoPtr<ExplicitAppDescriptor> descriptor(
        new ExplicitAppDescriptor(m_dsiConnection->GetMessageSource(), m_log, this));
    descriptor->GetDiagManager().SetLocale(m_diagMgr.GetLocale());
    descriptor->GetDiagManager().SetODBCVersion(m_diagMgr.GetODBCVersion());
    Driver* driver = Driver::GetDriverUnchecked();
    const SQLHANDLE handle = driver->RegisterAppDescriptor(descriptor.Get());
    try
    {
        AddExplicitAppDescriptor(descriptor.Get());
    }
    catch (...)
    {
        driver->UnregisterAppDescriptor(handle);
        throw;
    }
    descriptor.Detach();
    return handle;
}

void Connection::AddExplicitAppDescriptor(ExplicitAppDescriptor* in_descriptor)
{
    CriticalSectionLock lock(m_statementsLock);
    m_explicitDescriptors.push_back(in_descriptor);
}

bool Connection::DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor)
{
    ExplicitAppDescriptor* descriptor = nullptr;
    {
        CriticalSectionLock lock(m_statementsLock);
        const auto found = std::find(m_explicitDescriptors.begin(), m_explicitDescriptors.end(), in_descriptor);
        if (m_explicitDescriptors.end() == found)
        {
            return false;
        }
        descriptor = *found;
        m_explicitDescriptors.erase(found);
    }
    // No lookup finds it while it goes.
    Driver::GetDriverUnchecked()->UnregisterAppDescriptor(descriptor->GetHandle());
    delete descriptor;
    return true;
}

void Connection::DeleteAllExplicitAppDescriptors()
{
    std::vector<ExplicitAppDescriptor*> descriptors;
    {
        CriticalSectionLock lock(m_statementsLock);
        descriptors.swap(m_explicitDescriptors);
    }
    for (ExplicitAppDescriptor* descriptor : descriptors)
    {
        Driver::GetDriverUnchecked()->UnregisterAppDescriptor(descriptor->GetHandle());
        delete descriptor;
    }
}

} // namespace ODBC
} // namespace Tolva
