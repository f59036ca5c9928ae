// What the materializer's tests share: the data-engine tests' driver,
// connection and statement, a data engine over in-memory tables, and a query
// executor whose context the execution side reads.
#pragma once

#include "engine_test_support.h"

#include "Support/tests/recording_listener.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"

#include <gtest/gtest.h>

namespace MaterializerTest {

using namespace EngineTest;
using namespace Tolva::VAZAziruz;

// A statement's data engine and an executor with its context; the executor
// holds no statement of its own.
struct MaterializerObjects
{
    MaterializerObjects();
    ~MaterializerObjects();

    DSIExtExecutorContext& Context() { return *m_executor->GetContext(); }
    DSIExtDataEngineContext& EngineContext() { return *m_engine->GetContext(); }

    EngineTestObjects m_objects;
    AutoPtr<EngineTestDataEngine> m_engine;
    AutoPtr<DSIExtQueryExecutor> m_executor;
    SupportTest::RecordingWarningListener m_warnings;
};

} // namespace MaterializerTest
