// Range-tested integer casts.
#include "Support/NumberCast.h"

#include "Support/Exceptions/ErrorException.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;

// Writes the failure to the trace first and then throws, so the trace line exists even where a
// caller catches the exception. Both carry the same source value, type names and failed check.
void Impl::ThrowNumberCastException(const char* in_function, int in_line, const char* in_source,
                                    const char* in_sourceName, const char* in_destName, const char* in_file,
                                    const char* in_check)
{
    tolva_trace(1, in_function, in_file, in_line,
                "The cast failed: source value: (%s), source type: (%s), destination type: (%s). Failed Check: (%s).",
                in_source, in_sourceName, in_destName, in_check);
    std::vector<tolva_wstring> parameters;
    parameters.reserve(7);
    // The position of a text in this vector is its parameter number for "NumberCastError", so the
    // order is part of the message's contract. The line number goes through std::to_string because
    // the parameters are texts.
    parameters.push_back(in_source);
    parameters.push_back(in_sourceName);
    parameters.push_back(in_destName);
    parameters.push_back(in_check);
    parameters.push_back(in_function);
    parameters.push_back(tolva_wstring(std::to_string(in_line)));
    parameters.push_back(in_file);
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "NumberCastError", parameters, -1, -1));
}
