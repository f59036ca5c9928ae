// The factories through which a data store changes how the engine types,
// compares, hashes, sorts and names values. Each Initialize operation
// installs the engine's default; a data store derives and overrides the ones
// it changes. Before Initialize every getter gives null.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace VAZAziruz {

class DSIExtSortKeyGetterFactory;
class DSIExtSqlDataEngine;

class DSIExtCustomBehaviorProvider
{
public:
    DSIExtCustomBehaviorProvider();
    explicit DSIExtCustomBehaviorProvider(DSI::IConnection& in_connection);
    virtual ~DSIExtCustomBehaviorProvider();

    // Records the engine and installs every factory but the supported
    // conversions, which the data-engine context installs right after.
    void Initialize(DSIExtSqlDataEngine& in_engine);

    DSIExtSortKeyGetterFactory* GetSortKeyGetterFactory() { return m_sortKeyGetterFactory.Get(); }

    DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }
    DSI::IConnection* GetConnection() const { return m_connection; }

    virtual void InitializeSortKeyGetterFactory();
    virtual void InitializeSupportedConversions();

protected:
    void SetSortKeyGetterFactory(DSIExtSortKeyGetterFactory* in_factory);

private:
    DSIExtCustomBehaviorProvider(const DSIExtCustomBehaviorProvider&) = delete;
    DSIExtCustomBehaviorProvider& operator=(const DSIExtCustomBehaviorProvider&) = delete;

    Support::AutoPtr<DSIExtSortKeyGetterFactory> m_sortKeyGetterFactory;
    DSIExtSqlDataEngine* m_dataEngine;
    DSI::IConnection* m_connection;
};

} // namespace VAZAziruz
} // namespace Tolva
