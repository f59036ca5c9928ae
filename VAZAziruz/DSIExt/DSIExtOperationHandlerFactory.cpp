// The factory that creates no handler: every operator stays with the engine.
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IAggregationHandler.h"
#include "VAZAziruz/DSIExt/IBooleanExprHandler.h"
#include "VAZAziruz/DSIExt/IDistinctHandler.h"
#include "VAZAziruz/DSIExt/IExceptHandler.h"
#include "VAZAziruz/DSIExt/IIntersectHandler.h"
#include "VAZAziruz/DSIExt/INativeQueryHandler.h"
#include "VAZAziruz/DSIExt/IPivotHandler.h"
#include "VAZAziruz/DSIExt/IProjectionHandler.h"
#include "VAZAziruz/DSIExt/ISortHandler.h"
#include "VAZAziruz/DSIExt/ITopHandler.h"
#include "VAZAziruz/DSIExt/IUnionHandler.h"
#include "VAZAziruz/DSIExt/IUnpivotHandler.h"

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;
using Support::SharedPtr;

// Keeps the parameter set count for derived factories and answers each creation call with a null
// handler, which leaves the operator to the engine. A data store overrides just the calls for
// operators it can compute, and the rest keep this answer. The count starts at 1 and has to be set
// before an execution that runs with more sets, since handlers can be built to depend on it.
void DSIExtOperationHandlerFactory::SetParameterSetCount(size_t in_paramSetCount)
{
    // Checked before the store, so that a count of 0 is caught here and not later by a derived
    // factory that reads it.
    TOLVA_ASSERT_AS(0 != in_paramSetCount, "in_paramSetCount");
    m_paramSetCount = in_paramSetCount;
}

AutoPtr<IAggregationHandler> DSIExtOperationHandlerFactory::CreateAggregationHandler(SharedPtr<DSIExtResultSet>)
{
    // A null handler is a normal answer and not an error, so the caller has to test for it before
    // use. The share of the table passed in is dropped on return.
    return AutoPtr<IAggregationHandler>();
}

AutoPtr<IBooleanExprHandler> DSIExtOperationHandlerFactory::CreateFilterHandler(SharedPtr<DSIExtResultSet>)
{
    return AutoPtr<IBooleanExprHandler>();
}

// Gives the same handler type as CreateFilterHandler, but gets both tables and the join type, so
// an override can decline some join types by returning null and accept others.
AutoPtr<IBooleanExprHandler> DSIExtOperationHandlerFactory::CreateJoinHandler(SharedPtr<DSIExtResultSet>,
                                                                              SharedPtr<DSIExtResultSet>, AEJoinType)
{
    return AutoPtr<IBooleanExprHandler>();
}

AutoPtr<IUnionHandler> DSIExtOperationHandlerFactory::CreateUnionHandler()
{
    return AutoPtr<IUnionHandler>();
}

AutoPtr<IUnpivotHandler> DSIExtOperationHandlerFactory::CreateUnpivotHandler(SharedPtr<DSIExtResultSet>)
{
    return AutoPtr<IUnpivotHandler>();
}

AutoPtr<IExceptHandler> DSIExtOperationHandlerFactory::CreateExceptHandler()
{
    return AutoPtr<IExceptHandler>();
}

AutoPtr<IIntersectHandler> DSIExtOperationHandlerFactory::CreateIntersectHandler()
{
    return AutoPtr<IIntersectHandler>();
}

AutoPtr<IProjectionHandler> DSIExtOperationHandlerFactory::CreateProjectionHandler(SharedPtr<DSIExtResultSet>)
{
    return AutoPtr<IProjectionHandler>();
}

// Overloads the version that takes a table. In C++ a derived class that overrides just one of the
// two hides the other for calls made through the derived type, though calls through this base
// still reach both.
AutoPtr<IProjectionHandler> DSIExtOperationHandlerFactory::CreateProjectionHandler()
{
    return AutoPtr<IProjectionHandler>();
}

AutoPtr<IPivotHandler> DSIExtOperationHandlerFactory::CreatePivotHandler(SharedPtr<DSIExtResultSet>)
{
    return AutoPtr<IPivotHandler>();
}

AutoPtr<IDistinctHandler> DSIExtOperationHandlerFactory::CreateDistinctHandler()
{
    return AutoPtr<IDistinctHandler>();
}

AutoPtr<INativeQueryHandler> DSIExtOperationHandlerFactory::CreateNativeQueryHandler()
{
    return AutoPtr<INativeQueryHandler>();
}

AutoPtr<ITopHandler> DSIExtOperationHandlerFactory::CreateTopHandler(SharedPtr<DSIExtResultSet>)
{
    return AutoPtr<ITopHandler>();
}

AutoPtr<ISortHandler> DSIExtOperationHandlerFactory::CreateSortHandler(SharedPtr<DSIExtResultSet>)
{
    return AutoPtr<ISortHandler>();
}

} // namespace VAZAziruz
} // namespace Tolva
