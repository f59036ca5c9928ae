// The data store's operation-handler factory: a filter handler for a
// collection or array table and for an aggregation's result, an
// aggregation handler for a grouping over a collection table, a projection
// handler for a select list over any of the data store's result sets, a
// join handler for the join of a table with its own array table; every
// other operation, and a filter over a joined table, is left to the engine.
#pragma once

#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"

namespace Tolva {
namespace DocODBC {

class MDClient;
class MDMetadata;
struct MDSettings;

class MDOperationHandlerFactory : public VAZAziruz::DSIExtOperationHandlerFactory
{
public:
    // The settings, the client and the catalog must outlive the factory.
    MDOperationHandlerFactory(const MDSettings& in_settings, MDClient& in_client, const MDMetadata& in_catalog,
                              Support::ILogger* in_logger);

    // Called before each pass of the optimiser: a new pass begins.
    void SetParameterSetCount(size_t in_paramSetCount) override;
    // Null for a joined table and for a result set that is not the data store's.
    Support::AutoPtr<VAZAziruz::IBooleanExprHandler> CreateFilterHandler(
        Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table) override;
    // Null for an array's virtual table and an ungrouped aggregation result.
    Support::AutoPtr<VAZAziruz::IAggregationHandler> CreateAggregationHandler(
        Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table) override;
    // A handler for any two of the data store's tables; it takes only the
    // join of a table with its own array table.
    Support::AutoPtr<VAZAziruz::IBooleanExprHandler> CreateJoinHandler(
        Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_left, Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_right,
        VAZAziruz::AEJoinType in_joinType) override;
    // Null for a result set that is not the data store's.
    Support::AutoPtr<VAZAziruz::IProjectionHandler> CreateProjectionHandler(
        Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table) override;
    using VAZAziruz::DSIExtOperationHandlerFactory::CreateProjectionHandler;

private:
    const MDSettings& m_settings;
    MDClient& m_client;
    const MDMetadata& m_catalog;
    Support::ILogger* m_logger;
    // The current pass, unique in the process (tables may outlive a factory).
    tolva_uint64 m_pass;
};

} // namespace DocODBC
} // namespace Tolva
