// Helpers of the data store's in-process tests: settings maps from pairs and
// the key and parameters of the error an action throws.
#pragma once

#include "DriverSupport/Core/DSTypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace MDTest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Tolva::DriverSupport::DSSettingsMap Settings(const Pairs& in_pairs);

struct ThrownError
{
    bool m_thrown = false;
    std::string m_key;
    std::vector<std::string> m_params;
    int m_component = 0;
};

// What in_action throws as an ErrorException; m_thrown false when nothing.
template <typename F>
ThrownError ErrorOf(F in_action)
{
    ThrownError error;
    try
    {
        in_action();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        error.m_thrown = true;
        error.m_key = e.GetMessageKeyOrText().GetAsUTF8();
        error.m_component = e.GetComponentId();
        if (nullptr != e.GetMessageParams())
        {
            for (const Tolva::Support::tolva_wstring& param : *e.GetMessageParams())
            {
                error.m_params.push_back(param.GetAsUTF8());
            }
        }
    }
    return error;
}

} // namespace MDTest
