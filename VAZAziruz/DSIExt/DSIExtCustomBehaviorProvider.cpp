#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"

#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider() : m_dataEngine(nullptr), m_connection(nullptr)
{
}

DSIExtCustomBehaviorProvider::DSIExtCustomBehaviorProvider(IConnection& in_connection)
    : m_dataEngine(nullptr), m_connection(&in_connection)
{
}

DSIExtCustomBehaviorProvider::~DSIExtCustomBehaviorProvider()
{
}

void DSIExtCustomBehaviorProvider::Initialize(DSIExtSqlDataEngine& in_engine)
{
    m_dataEngine = &in_engine;
    InitializeSortKeyGetterFactory();
}

void DSIExtCustomBehaviorProvider::InitializeSortKeyGetterFactory()
{
    SetSortKeyGetterFactory(new DSIExtSortKeyGetterFactory());
}

void DSIExtCustomBehaviorProvider::InitializeSupportedConversions()
{
}

void DSIExtCustomBehaviorProvider::SetSortKeyGetterFactory(DSIExtSortKeyGetterFactory* in_factory)
{
    m_sortKeyGetterFactory = in_factory;
}
