// Runs a read that must fail and gives the key, component and parameters of its error.
#pragma once

#include "Support/Exceptions/ErrorException.h"

#include <functional>
#include <string>
#include <vector>

namespace SMTestErrors {

// Raise runs the given callable and turns an ErrorException it throws into a RaisedError holding
// UTF-8 copies of the texts, so a test can compare them after the exception is gone. When nothing
// is thrown the defaults stay, with m_raised false.
struct RaisedError
{
    bool m_raised = false;
    std::string m_key;
    int m_component = 0;
    int m_state = 0;
    std::vector<std::string> m_params;
};

inline RaisedError Raise(const std::function<void()>& in_call)
{
    RaisedError raised;
    try
    {
        // An exception of another type is not caught here and reaches the caller.
        in_call();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        raised.m_raised = true;
        raised.m_key = e.GetLocalizableDiagnostic().GetMessageKeyOrMessage().GetAsUTF8();
        raised.m_component = e.GetComponentId();
        raised.m_state = static_cast<int>(e.GetStateKey());
        for (const Tolva::Support::tolva_wstring& param : *e.GetMessageParams())
        {
            raised.m_params.push_back(param.GetAsUTF8());
        }
    }
    return raised;
}

} // namespace SMTestErrors
