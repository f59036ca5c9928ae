// Where a data store offers to compute the operators of a statement itself:
// one creation operation per operator kind, each giving a new handler that
// the optimiser uses for one operator and then frees, or null when the data
// store does not do that operator (the engine then computes it). This
// factory creates nothing: a data store overrides what it can do.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

enum AEJoinType : tolva_int32;
class DSIExtResultSet;
class IAggregationHandler;
class IBooleanExprHandler;
class IDistinctHandler;
class IExceptHandler;
class IIntersectHandler;
class INativeQueryHandler;
class AEStatement;
class IPivotHandler;
class IProjectionHandler;
class ISortHandler;
class ITopHandler;
class IUnionHandler;
class IUnpivotHandler;

class DSIExtOperationHandlerFactory
{
public:
    DSIExtOperationHandlerFactory() : m_paramSetCount(1), m_statement(nullptr) {}
    virtual ~DSIExtOperationHandlerFactory() {}

    // The number of parameter sets the coming execution runs with; 0 is a
    // broken invariant.
    virtual void SetParameterSetCount(size_t in_paramSetCount);
    // The statement whose tree is offered, while it is (null otherwise): a
    // handler takes the holders of its parameters' values from it
    // (AEStatement::GetOrCreateParameterData) to read them at each
    // execution. Borrowed.
    void SetOfferedStatement(AEStatement* in_statement) { m_statement = in_statement; }
    AEStatement* GetOfferedStatement() const { return m_statement; }

    // Each table argument is the result set of the data-store table under
    // the operator; the handler keeps its own share of it.
    virtual Support::AutoPtr<IAggregationHandler> CreateAggregationHandler(Support::SharedPtr<DSIExtResultSet> in_table);
    virtual Support::AutoPtr<IBooleanExprHandler> CreateFilterHandler(Support::SharedPtr<DSIExtResultSet> in_table);
    virtual Support::AutoPtr<IBooleanExprHandler> CreateJoinHandler(Support::SharedPtr<DSIExtResultSet> in_left,
                                                                    Support::SharedPtr<DSIExtResultSet> in_right,
                                                                    AEJoinType in_joinType);
    virtual Support::AutoPtr<IUnionHandler> CreateUnionHandler();
    virtual Support::AutoPtr<IUnpivotHandler> CreateUnpivotHandler(Support::SharedPtr<DSIExtResultSet> in_table);
    virtual Support::AutoPtr<IExceptHandler> CreateExceptHandler();
    virtual Support::AutoPtr<IIntersectHandler> CreateIntersectHandler();
    virtual Support::AutoPtr<IProjectionHandler> CreateProjectionHandler(Support::SharedPtr<DSIExtResultSet> in_table);
    // For a projection over the one-row relation of a query without FROM.
    virtual Support::AutoPtr<IProjectionHandler> CreateProjectionHandler();
    virtual Support::AutoPtr<IPivotHandler> CreatePivotHandler(Support::SharedPtr<DSIExtResultSet> in_table);
    virtual Support::AutoPtr<IDistinctHandler> CreateDistinctHandler();
    virtual Support::AutoPtr<INativeQueryHandler> CreateNativeQueryHandler();
    virtual Support::AutoPtr<ITopHandler> CreateTopHandler(Support::SharedPtr<DSIExtResultSet> in_table);
    virtual Support::AutoPtr<ISortHandler> CreateSortHandler(Support::SharedPtr<DSIExtResultSet> in_table);

protected:
    // 1 until SetParameterSetCount is called, then the last count set.
    size_t GetParameterSetCount() const { return m_paramSetCount; }

private:
    size_t m_paramSetCount;
    AEStatement* m_statement;
};

} // namespace VAZAziruz
} // namespace Tolva
