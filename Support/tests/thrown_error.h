// The one helper of every layer's tests that catches the ErrorException an
// action throws.
#pragma once

#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

namespace SupportTest {

// The ErrorException in_action throws; a test failure when it throws none.
template <typename F>
Tolva::Support::ErrorException ErrorOf(F in_action)
{
    try
    {
        in_action();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        return e;
    }
    ADD_FAILURE() << "no ErrorException";
    return Tolva::Support::ErrorException(Tolva::Support::DIAG_GENERAL_ERROR, 0,
                                          Tolva::Support::tolva_wstring("none"));
}

} // namespace SupportTest
