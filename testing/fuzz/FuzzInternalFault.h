// Whether an exception a fuzz target caught is one of the driver's internal
// faults (an invalid argument or operation, an invalid parse tree or tree, a
// logic error, a parse that gave no reason) rather than a refusal of the
// input: no such error may reach an application, so a target counts it as a
// failure wherever it catches one.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "testing/fuzz/FuzzCheck.h"

#include <string>

namespace DocodbcFuzz {

inline bool IsInternalFaultKey(const std::string& in_key)
{
    static const char* const keys[] = {"InvalidArgument", "InvalidArgumentParam", "InvalidOperation",
                                       "InvalidParseTree", "LogicError",          "InvalidAET",
                                       "UknownParsingFailure", "LexerScannerInitFail", "ConvLogicError",
                                       "ChilbertNextError"};
    for (const char* key : keys)
    {
        if (in_key == key)
        {
            return true;
        }
    }
    return false;
}

// The exception's key and parameters, for a report.
inline std::string DescribeError(const Tolva::Support::ErrorException& in_error)
{
    std::string text = in_error.GetLocalizableDiagnostic().GetMessageKeyOrMessage().GetAsUTF8();
    if (const auto* parameters = in_error.GetMessageParams())
    {
        for (const Tolva::Support::tolva_wstring& parameter : *parameters)
        {
            text += " | " + parameter.GetAsUTF8();
        }
    }
    return text;
}

inline bool IsInternalFault(const Tolva::Support::ErrorException& in_error)
{
    return IsInternalFaultKey(in_error.GetLocalizableDiagnostic().GetMessageKeyOrMessage().GetAsUTF8());
}

// Ends the run when in_error is an internal fault.
inline void CheckNotInternal(const Tolva::Support::ErrorException& in_error, const std::string& in_detail)
{
    Check(!IsInternalFault(in_error), "an internal fault instead of a refusal", DescribeError(in_error) + "\n" + in_detail);
}

} // namespace DocodbcFuzz
