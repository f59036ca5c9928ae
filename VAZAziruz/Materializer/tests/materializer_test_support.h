// What the materializer's tests share: the engine fixture's statement, data
// engine over in-memory tables, executor objects and parameter sets, and the
// state of the last error an execution posted.
#pragma once

#include "engine_test_support.h"

#include "Support/tests/recording_listener.h"

#include <gtest/gtest.h>

namespace MaterializerTest {

using namespace EngineTest;
using namespace Tolva::VAZAziruz;

// The SQLSTATE of the last error posted; empty when none was.
inline std::string LastErrorState(const SupportTest::RecordingWarningListener& in_listener)
{
    for (auto post = in_listener.m_posts.rbegin(); post != in_listener.m_posts.rend(); ++post)
    {
        if (post->m_isError)
        {
            return post->m_sqlState;
        }
    }
    return std::string();
}

} // namespace MaterializerTest
