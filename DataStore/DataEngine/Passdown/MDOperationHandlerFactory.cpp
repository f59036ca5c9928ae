// The data store's operation-handler factory.
#include "DataStore/DataEngine/Passdown/MDOperationHandlerFactory.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDTable.h"
#include "DataStore/DataEngine/Passdown/MDAggregationHandler.h"
#include "DataStore/DataEngine/Passdown/MDFilterHandler.h"
#include "DataStore/DataEngine/Passdown/MDJoinHandler.h"
#include "DataStore/DataEngine/Passdown/MDProjectionHandler.h"

#include <atomic>

namespace Tolva {
namespace DocODBC {

namespace {

// Decides, for each operation the engine offers, whether the data store builds a handler or
// returns a null pointer, which declines it. Each Create method narrows the offered result set to
// MDBaseTable and may ask the table for more before it allocates. SetParameterSetCount has to come
// before the filters of a pass, because CreateFilterHandler uses both the count and the pass
// number it sets.
const char* const FACTORY_CLASS = "MDOperationHandlerFactory";

// The increment comes before the read, so the first pass is 1 and a table can't be handed 0 as a
// pass. The counter is atomic and shared by every factory, so two factories on different threads
// still draw different numbers.
tolva_uint64 NextPass()
{
    static std::atomic<tolva_uint64> s_passes(0);
    return ++s_passes;
}

} // namespace

MDOperationHandlerFactory::MDOperationHandlerFactory(const MDSettings& in_settings, MDClient& in_client,
                                                     const MDMetadata& in_catalog, Support::ILogger* in_logger)
    : m_settings(in_settings), m_client(in_client), m_catalog(in_catalog), m_logger(in_logger), m_pass(NextPass())
{
    MD_LOG_ENTRANCE(m_logger, FACTORY_CLASS, "MDOperationHandlerFactory");
}

void MDOperationHandlerFactory::SetParameterSetCount(size_t in_paramSetCount)
{
    VAZAziruz::DSIExtOperationHandlerFactory::SetParameterSetCount(in_paramSetCount);
    m_pass = NextPass();
}

Support::AutoPtr<VAZAziruz::IBooleanExprHandler> MDOperationHandlerFactory::CreateFilterHandler(
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table)
{
    MD_LOG_ENTRANCE(m_logger, FACTORY_CLASS, "CreateFilterHandler");
    // The cast gives null both for an empty pointer and for a foreign result set, so one test
    // covers the two. It must stand first in the condition below, which calls the table only when
    // the cast succeeded.
    MDBaseTable* table = dynamic_cast<MDBaseTable*>(in_table.Get());
    // A joined table reads its own pipeline and takes no filter of its own.
    if ((nullptr == table) || !table->StartFilterPassdown(m_pass))
    {
        return Support::AutoPtr<VAZAziruz::IBooleanExprHandler>();
    }
    // Parameters are read from the statement at each execution; one tree
    // serving several parameter sets would need a filter per set.
    VAZAziruz::AEStatement* statement = (GetParameterSetCount() <= 1) ? GetOfferedStatement() : nullptr;
    // A handler is built whatever the count: with 0 or 1 parameter sets it gets the offered
    // statement, with 2 or more a null one.
    return Support::AutoPtr<VAZAziruz::IBooleanExprHandler>(
        new MDFilterHandler(in_table, *table, statement, m_settings.m_enableMixedTypeFilter, m_logger));
}

Support::AutoPtr<VAZAziruz::IAggregationHandler> MDOperationHandlerFactory::CreateAggregationHandler(
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table)
{
    MD_LOG_ENTRANCE(m_logger, FACTORY_CLASS, "CreateAggregationHandler");
    MDBaseTable* table = dynamic_cast<MDBaseTable*>(in_table.Get());
    if ((nullptr == table) || !table->SupportsAggregationPipeline())
    {
        return Support::AutoPtr<VAZAziruz::IAggregationHandler>();
    }
    return Support::AutoPtr<VAZAziruz::IAggregationHandler>(
        new MDAggregationHandler(m_client, m_settings, in_table, m_logger));
}

Support::AutoPtr<VAZAziruz::IBooleanExprHandler> MDOperationHandlerFactory::CreateJoinHandler(
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_left, Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_right,
    VAZAziruz::AEJoinType in_joinType)
{
    MD_LOG_ENTRANCE(m_logger, FACTORY_CLASS, "CreateJoinHandler");
    // One foreign or empty side is enough to decline. The join type isn't looked at here but
    // handed on, with left and right in the order offered.
    if ((nullptr == dynamic_cast<MDBaseTable*>(in_left.Get())) || (nullptr == dynamic_cast<MDBaseTable*>(in_right.Get())))
    {
        return Support::AutoPtr<VAZAziruz::IBooleanExprHandler>();
    }
    return Support::AutoPtr<VAZAziruz::IBooleanExprHandler>(
        new MDJoinHandler(in_left, in_right, in_joinType, m_client, m_catalog, m_settings, m_logger));
}

Support::AutoPtr<VAZAziruz::IProjectionHandler> MDOperationHandlerFactory::CreateProjectionHandler(
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table)
{
    MD_LOG_ENTRANCE(m_logger, FACTORY_CLASS, "CreateProjectionHandler");
    if (nullptr == dynamic_cast<MDBaseTable*>(in_table.Get()))
    {
        return Support::AutoPtr<VAZAziruz::IProjectionHandler>();
    }
    return Support::AutoPtr<VAZAziruz::IProjectionHandler>(new MDProjectionHandler(in_table, m_logger));
}

} // namespace DocODBC
} // namespace Tolva
