// Shared helpers of the value-type tests: what an operation threw.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "helpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SupportTest {

struct Thrown
{
    bool m_threw = false;
    std::string m_key;
    std::vector<std::string> m_params;
    Tolva::Support::DiagState m_state = Tolva::Support::DIAG_GENERAL_ERROR;
    tolva_int32 m_component = -1;

    // "key" or "key(p1,p2)", for compact table checks.
    std::string Text() const
    {
        if (!m_threw)
        {
            return "no throw";
        }
        std::string text = m_key;
        for (size_t i = 0; i < m_params.size(); ++i)
        {
            text += (0 == i ? "(" : ",") + m_params[i];
        }
        return m_params.empty() ? text : text + ")";
    }
};

// Runs in_call and records the ErrorException it throws, if any.
template <typename F>
Thrown Catch(F in_call)
{
    Thrown result;
    try
    {
        in_call();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        result.m_threw = true;
        result.m_key = U8(e.GetMessageKeyOrText());
        for (const tolva_wstring& param : *e.GetMessageParams())
        {
            result.m_params.push_back(U8(param));
        }
        result.m_state = e.GetStateKey();
        result.m_component = e.GetComponentId();
    }
    return result;
}

} // namespace SupportTest
