/*
 * Builds an engine on the fixture's statement and an executor on that engine's context, with its
 * warnings recorded; teardown clears the executor before the engine whose context it was given.
 */
#include "materializer_test_support.h"

#include "VAZAziruz/AETree/Statement/AEStatements.h"

namespace MaterializerTest {

MaterializerObjects::MaterializerObjects() : m_engine(new EngineTestDataEngine(m_objects.m_statement.Get()))
{
    SharedPtr<DSIExtDataEngineContext> context(m_engine->GetContext());
    m_executor = new DSIExtQueryExecutor(AutoPtr<AEStatements>(new AEStatements()), context, nullptr);
    m_executor->GetContext()->SetWarningListener(&m_warnings);
}

MaterializerObjects::~MaterializerObjects()
{
    m_executor.Clear();
    m_engine.Clear();
}

} // namespace MaterializerTest
