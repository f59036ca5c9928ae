// Shared pieces of the platform-service tests: what an ErrorException
// carried, taken apart for comparison.
#pragma once

#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SupportTest {

struct CaughtError
{
    bool m_thrown = false;
    std::string m_key;
    std::vector<std::string> m_params;
};

// Runs in_action and records the ErrorException it throws.
template <typename Action>
CaughtError CatchError(Action in_action)
{
    CaughtError caught;
    try
    {
        in_action();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        caught.m_thrown = true;
        caught.m_key = e.GetMessageKeyOrText().GetAsUTF8();
        for (const auto& param : *e.GetMessageParams())
        {
            caught.m_params.push_back(param.GetAsUTF8());
        }
    }
    return caught;
}

} // namespace SupportTest
