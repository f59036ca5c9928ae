// The three operations every environment, connection and statement starts with.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/IMessageSource.h"
#include "Support/IWarningListener.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace DSI {

class IWarningSource
{
public:
    virtual ~IWarningSource() {}

    virtual SharedPtr<IMessageSource> GetMessageSource() = 0;
    virtual IWarningListener* GetWarningListener() = 0;
    // The listener stays the caller's.
    virtual void RegisterWarningListener(IWarningListener* in_warningListener) = 0;
};

} // namespace DSI
} // namespace Tolva
