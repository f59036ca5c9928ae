// An application descriptor the application allocated on a connection. It
// has a lock of its own, and tells the statements that use it when it goes.
#pragma once

#include "ODBC/Descriptor/AppDescriptor.h"

#include <set>

namespace Tolva {
namespace ODBC {

// The descriptor's own lock, as a base so that it exists before the
// descriptor base that refers to it.
struct ExplicitAppDescriptorLock
{
    CriticalSection m_ownLock;
};

class ExplicitAppDescriptor : private ExplicitAppDescriptorLock, public AppDescriptor
{
public:
    ExplicitAppDescriptor(SharedPtr<IMessageSource> in_messageSource, ILogger* in_log, Connection* in_connection);
    // Every statement that still uses it falls back to its own descriptor.
    ~ExplicitAppDescriptor() override;

    bool IsExplicit() const override { return true; }
    void RegisterListener(IDescriptorListener* in_listener) override;
    void UnregisterListener(IDescriptorListener* in_listener) override;

private:
    std::set<IDescriptorListener*> m_listeners;
};

} // namespace ODBC
} // namespace Tolva
