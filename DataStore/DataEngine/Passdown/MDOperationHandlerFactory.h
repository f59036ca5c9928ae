// The data store's operation-handler factory: a filter handler for a
// collection table; every other operation, and a filter over an array's
// virtual table or a joined table, is left to the engine.
#pragma once

#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"

namespace Tolva {
namespace DocODBC {

struct MDSettings;

class MDOperationHandlerFactory : public VAZAziruz::DSIExtOperationHandlerFactory
{
public:
    // The settings must outlive the factory.
    MDOperationHandlerFactory(const MDSettings& in_settings, Support::ILogger* in_logger);

    // Null for a table that is not a collection table of the data store.
    Support::AutoPtr<VAZAziruz::IBooleanExprHandler> CreateFilterHandler(
        Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table) override;

private:
    const MDSettings& m_settings;
    Support::ILogger* m_logger;
};

} // namespace DocODBC
} // namespace Tolva
