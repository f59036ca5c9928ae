// The factories through which a data store changes how the engine types, compares, hashes.
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"

#include "VAZAziruz/DSIExt/DSIExtCellComparatorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCoercionHandler.h"
#include "VAZAziruz/DSIExt/DSIExtColumnFactory.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtHasherFactory.h"
#include "VAZAziruz/DSIExt/DSIExtPivotColumnGenerator.h"
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "VAZAziruz/DSIExt/DSIExtSupportedConversions.h"
#include "VAZAziruz/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Holds the replaceable parts that decide how the engine coerces, compares, hashes and sorts
// values and makes columns. Initialize stores the engine and then runs a series of Initialize
// methods, each of which creates a default object and stores it through the matching Set method. A
// data store can put its own object in place through the same setters. The engine and the
// connection are kept as plain pointers and are not released here.
DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider() : m_dataEngine(nullptr), m_connection(nullptr)
{
}

// The connection is kept by address, so it must outlive its use here. It is handed on when the
// hash-aggregation type support is created; with the default constructor that object receives
// null.
DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider(IConnection& in_connection)
    : m_dataEngine(nullptr), m_connection(&in_connection)
{
}

DSIExtCustomBehaviorProvider::~DSIExtCustomBehaviorProvider()
{
    // Clearing by hand fixes the order of release, which would otherwise follow the order in which
    // the members are declared. The column factory, which borrows the engine, goes before the
    // functor factory, the cell comparator factory and the coercion handler.
    m_pivotColumnGenerator.Clear();
    m_sortKeyGetterFactory.Clear();
    m_hasherFactory.Clear();
    m_supportedSqlTypeForHashAggregation.Clear();
    m_supportedConversions.Clear();
    m_columnFactory.Clear();
    m_functorFactory.Clear();
    m_cellComparatorFactory.Clear();
    m_coercionHandler.Clear();
}

void DSIExtCustomBehaviorProvider::Initialize(DSIExtSqlDataEngine& in_engine)
{
    // Must come first: InitializeColumnFactory without arguments reads this member and would
    // otherwise build a factory with a null engine. The steps below replace objects of the same
    // kinds set earlier, so a store's own objects have to be set after this call or created by the
    // steps themselves.
    m_dataEngine = &in_engine;
    InitializeCoercionHandler();
    InitializeCellComparatorFactory();
    InitializeFunctorFactory();
    InitializeColumnFactory();
    InitializeHasherFactory();
    InitializeSortKeyGetterFactory();
    InitializePivotColumnGenerator();
    InitializeSupportedSqlTypeForHashAggregation();
}

void DSIExtCustomBehaviorProvider::InitializeCellComparatorFactory()
{
    SetCellComparatorFactory(new DSIExtCellComparatorFactory());
}

void DSIExtCustomBehaviorProvider::InitializeCoercionHandler()
{
    SetCoercionHandler(new DSIExtCoercionHandler());
}

void DSIExtCustomBehaviorProvider::InitializeHasherFactory()
{
    SetHasherFactory(new DSIExtHasherFactory());
}

void DSIExtCustomBehaviorProvider::InitializeColumnFactory(DSIExtSqlDataEngine* in_engine)
{
    // The factory borrows the engine it is given, so that engine must stay alive as long as this
    // factory is in use.
    SetColumnFactory(new DSIExtColumnFactory(in_engine));
}

void DSIExtCustomBehaviorProvider::InitializeColumnFactory()
{
    // Uses the engine stored by Initialize, so a call before that passes null, and the factory
    // cannot make columns without an engine.
    InitializeColumnFactory(m_dataEngine);
}

void DSIExtCustomBehaviorProvider::InitializeFunctorFactory()
{
    SetFunctorFactory(new DSIExtFunctorFactory());
}

void DSIExtCustomBehaviorProvider::InitializeSortKeyGetterFactory()
{
    SetSortKeyGetterFactory(new DSIExtSortKeyGetterFactory());
}

void DSIExtCustomBehaviorProvider::InitializePivotColumnGenerator()
{
    SetPivotColumnGenerator(new DSIExtPivotColumnGenerator());
}

void DSIExtCustomBehaviorProvider::InitializeSupportedConversions()
{
    SetSupportedConversions(new DSIExtSupportedConversions());
}

void DSIExtCustomBehaviorProvider::InitializeSupportedSqlTypeForHashAggregation()
{
    // Unlike the other defaults, this one depends on the connection given at construction and not
    // on the engine.
    SetSupportedSqlTypeForHashAggregation(new DSIExtSupportedSqlTypeForHashAggregation(m_connection));
}

void DSIExtCustomBehaviorProvider::SetCoercionHandler(ICoercionHandler* in_handler)
{
    // The default steps pass a newly created object and keep no pointer to it, so the member is
    // its only holder from here on. The same holds for the setters below.
    m_coercionHandler = in_handler;
}

void DSIExtCustomBehaviorProvider::SetCellComparatorFactory(ICellComparatorFactory* in_factory)
{
    m_cellComparatorFactory = in_factory;
}

void DSIExtCustomBehaviorProvider::SetFunctorFactory(IFunctorFactory* in_factory)
{
    m_functorFactory = in_factory;
}

void DSIExtCustomBehaviorProvider::SetColumnFactory(DSIExtColumnFactory* in_factory)
{
    m_columnFactory = in_factory;
}

void DSIExtCustomBehaviorProvider::SetSupportedConversions(ISupportedConversions* in_conversions)
{
    m_supportedConversions = in_conversions;
}

void DSIExtCustomBehaviorProvider::SetSupportedSqlTypeForHashAggregation(ISupportedSqlTypeForHashAggregation* in_types)
{
    m_supportedSqlTypeForHashAggregation = in_types;
}

void DSIExtCustomBehaviorProvider::SetHasherFactory(DSIExtHasherFactory* in_factory)
{
    m_hasherFactory = in_factory;
}

void DSIExtCustomBehaviorProvider::SetSortKeyGetterFactory(DSIExtSortKeyGetterFactory* in_factory)
{
    m_sortKeyGetterFactory = in_factory;
}

void DSIExtCustomBehaviorProvider::SetPivotColumnGenerator(IPivotColumnGenerator* in_generator)
{
    // The assignment takes the place of whatever generator was held before, so pointers to the
    // earlier one should not be kept across this call.
    m_pivotColumnGenerator = in_generator;
}
