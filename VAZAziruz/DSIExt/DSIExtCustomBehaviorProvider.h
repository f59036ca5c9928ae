// The factories through which a data store changes how the engine types,
// compares, hashes, sorts and converts values. Each Initialize operation
// installs the engine's default, deleting what was installed before; a data
// store derives and overrides the ones it changes. Before Initialize every
// getter gives null.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace VAZAziruz {

class DSIExtColumnFactory;
class DSIExtHasherFactory;
class DSIExtSortKeyGetterFactory;
class DSIExtSqlDataEngine;
class ICellComparatorFactory;
class ICoercionHandler;
class IFunctorFactory;
class ISupportedConversions;
class IPivotColumnGenerator;
class ISupportedSqlTypeForHashAggregation;

class DSIExtCustomBehaviorProvider
{
public:
    DSIExtCustomBehaviorProvider();
    explicit DSIExtCustomBehaviorProvider(DSI::IConnection& in_connection);
    virtual ~DSIExtCustomBehaviorProvider();

    // Records the engine and installs every factory but the supported
    // conversions, which the data-engine context installs right after.
    void Initialize(DSIExtSqlDataEngine& in_engine);

    ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler.Get(); }
    ICellComparatorFactory* GetCellComparatorFactory() const { return m_cellComparatorFactory.Get(); }
    IFunctorFactory* GetFunctorFactory() const { return m_functorFactory.Get(); }
    DSIExtColumnFactory* GetColumnFactory() const { return m_columnFactory.Get(); }
    ISupportedConversions* GetSupportedConversions() const { return m_supportedConversions.Get(); }
    ISupportedSqlTypeForHashAggregation* GetSupportedSqlTypeForHashAggregation() const
    {
        return m_supportedSqlTypeForHashAggregation.Get();
    }
    DSIExtHasherFactory* GetHasherFactory() { return m_hasherFactory.Get(); }
    // Names the measure columns of PIVOT.
    IPivotColumnGenerator* GetPivotColumnGenerator() const { return m_pivotColumnGenerator.Get(); }
    DSIExtSortKeyGetterFactory* GetSortKeyGetterFactory() { return m_sortKeyGetterFactory.Get(); }

    DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }
    DSI::IConnection* GetConnection() const { return m_connection; }

    virtual void InitializeCellComparatorFactory();
    virtual void InitializeCoercionHandler();
    virtual void InitializeHasherFactory();
    // Over the given engine; the one without arguments passes the engine
    // Initialize recorded, so an override of this one takes effect there.
    virtual void InitializeColumnFactory(DSIExtSqlDataEngine* in_engine);
    virtual void InitializeColumnFactory();
    virtual void InitializeFunctorFactory();
    virtual void InitializeSortKeyGetterFactory();
    virtual void InitializePivotColumnGenerator();
    virtual void InitializeSupportedConversions();
    // Over the connection when there is one.
    virtual void InitializeSupportedSqlTypeForHashAggregation();

protected:
    // Each takes the object over, deleting the one installed before.
    void SetCoercionHandler(ICoercionHandler* in_handler);
    void SetCellComparatorFactory(ICellComparatorFactory* in_factory);
    void SetFunctorFactory(IFunctorFactory* in_factory);
    void SetColumnFactory(DSIExtColumnFactory* in_factory);
    void SetSupportedConversions(ISupportedConversions* in_conversions);
    void SetSupportedSqlTypeForHashAggregation(ISupportedSqlTypeForHashAggregation* in_types);
    void SetHasherFactory(DSIExtHasherFactory* in_factory);
    void SetSortKeyGetterFactory(DSIExtSortKeyGetterFactory* in_factory);
    void SetPivotColumnGenerator(IPivotColumnGenerator* in_generator);

private:
    DSIExtCustomBehaviorProvider(const DSIExtCustomBehaviorProvider&) = delete;
    DSIExtCustomBehaviorProvider& operator=(const DSIExtCustomBehaviorProvider&) = delete;

    // Destroyed in the reverse order: sort keys first, the coercion handler last.
    Support::AutoPtr<ICoercionHandler> m_coercionHandler;
    Support::AutoPtr<ICellComparatorFactory> m_cellComparatorFactory;
    Support::AutoPtr<IFunctorFactory> m_functorFactory;
    Support::AutoPtr<DSIExtColumnFactory> m_columnFactory;
    Support::AutoPtr<ISupportedConversions> m_supportedConversions;
    Support::AutoPtr<ISupportedSqlTypeForHashAggregation> m_supportedSqlTypeForHashAggregation;
    Support::AutoPtr<DSIExtHasherFactory> m_hasherFactory;
    Support::AutoPtr<DSIExtSortKeyGetterFactory> m_sortKeyGetterFactory;
    Support::AutoPtr<IPivotColumnGenerator> m_pivotColumnGenerator;
    DSIExtSqlDataEngine* m_dataEngine;
    DSI::IConnection* m_connection;
};

} // namespace VAZAziruz
} // namespace Tolva
