// Expectations on the engine's exceptions for the node model's tests.
#pragma once

#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace AETreeTest {

// The message key and the parameters of what in_call throws, as UTF-8; the
// key is empty when nothing is thrown.
struct ThrownError
{
    std::string m_key;
    std::vector<std::string> m_params;
    int m_component = 0;
};

ThrownError ThrownBy(const std::function<void()>& in_call);

// The call throws InvalidOperation naming in_operation and the unit.
::testing::AssertionResult ThrowsInvalidOperation(const std::function<void()>& in_call, const std::string& in_operation,
                                                  const std::string& in_unit = std::string());
// The call throws InvalidArgument.
::testing::AssertionResult ThrowsInvalidArgument(const std::function<void()>& in_call);

} // namespace AETreeTest
